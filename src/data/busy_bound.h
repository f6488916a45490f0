#pragma once
// How long work on an SQLite file waits for another program's lock. The engine's
// own time-out starts afresh at every lock a statement meets, so a long piece of
// work could wait many times over; here one bound holds for a whole transaction.
#include <QSqlDatabase>

namespace rostela {

// Installs the bound on an open SQLite connection (other stores are left alone):
// a wait for a lock gives up after `timeoutMs`.
void installBusyBound(const QSqlDatabase &db, int timeoutMs);
// Changes the bound of a connection that has one.
void setBusyBound(const QSqlDatabase &db, int timeoutMs);
// Forgets the connection's bound; called before the connection closes.
void removeBusyBound(const QSqlDatabase &db);

// While one lives, every wait on `db` shares one deadline, the bound from its start.
class BusyOperation {
public:
    explicit BusyOperation(const QSqlDatabase &db);
    ~BusyOperation();
    BusyOperation(const BusyOperation &) = delete;
    BusyOperation &operator=(const BusyOperation &) = delete;

private:
    void *m_state = nullptr;
    bool m_outer = false;
};

} // namespace rostela
