#pragma once
// The one way queries reach the database: every value bound, every failure a DbError.
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>
#include <QVariantList>
#include <functional>

namespace rostela {

// Prepares `sql`, binds `values` in order, executes it. Clears the connection's
// error list first; on failure fills it and throws DbError. A query a model will
// hold must be scrollable: `forwardOnly` false.
QSqlQuery runSql(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {}, bool forwardOnly = true);

// Runs a statement that takes no values and cannot be prepared on a server
// (CREATE, ALTER, ...). Never for a statement with values from outside.
void runStatement(const QSqlDatabase &db, const QString &sql);

// Runs `work` inside one transaction; commits when it returns, rolls back when it throws.
// On a file the write lock is taken at the start: two programs that read first and
// write then would otherwise meet in a deadlock that SQLite ends at once, without
// waiting for the other's commit.
// Called within another transaction of the same connection, `work` joins that one.
void inTransaction(QSqlDatabase db, const std::function<void()> &work);

// While one lives, the queries on `db` read one snapshot of the store: every query
// of a document sees the same committed state, whatever others commit meanwhile.
// Inside another snapshot or a transaction on the same connection it does nothing. Only for work
// that reads; throws DbError when the snapshot cannot be taken.
class ReadSnapshot {
public:
    explicit ReadSnapshot(const QSqlDatabase &db);
    ~ReadSnapshot();
    ReadSnapshot(const ReadSnapshot &) = delete;
    ReadSnapshot &operator=(const ReadSnapshot &) = delete;

private:
    QSqlDatabase m_db;
    bool m_outer = false;
};

// Records a failure of work on `db` (or of a query on it) in the error list and
// throws. Where the failure is about the file (locked, full, not a database, ...)
// its description names the file; a server connection that is gone is closed, so
// that the next use reconnects.
[[noreturn]] void throwDbError(const QSqlDatabase &db, const QSqlError &error);
// The same without a connection at hand: `server` tells the engine.
[[noreturn]] void throwDbError(const QSqlError &error, bool server);
// The shared connection's engine decides.
[[noreturn]] void throwDbError(const QSqlError &error);

// Opens again a server connection that was lost; throws DbError when the server
// cannot be reached. A connection that is open, or a file's, is left as it is.
void ensureConnected(QSqlDatabase db);

// The settings every server connection works with (the command time-out).
void prepareServerSession(const QSqlDatabase &db);
// The statement that makes them, with its values, for a caller that sends it along with others.
QString serverSessionSql();
QVariantList serverSessionValues();

} // namespace rostela
