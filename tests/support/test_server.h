#pragma once
// A throw-away PostgreSQL server for the tests of one executable: started on
// first use in a temporary folder (as the postgres user when the tests run as
// root, since the server refuses root), reached through a Unix socket in that
// folder only, stopped when the executable ends. A test that cannot get its
// server fails; it never skips.
#include "data/store.h"

#include <QString>

class QProcess;

// True when the tests of this run use the server store (ROSTELA_TEST_STORE=postgresql).
bool testUsesServer();

class TestServer {
public:
    // The one server of this process, started on first call; aborts the
    // executable with the reason when the server cannot start.
    static TestServer &instance();

    // A new database holding the schema, the sessions and the definitions row
    // (copied from a template, so it is quick); or an empty one without tables.
    rostela::StoreLocation createDatabase(bool empty = false);
    void dropDatabase(const rostela::StoreLocation &store);
    // A login that must give `password` (letters and digits), for `database`.
    rostela::StoreLocation createLogin(const QString &database, const QString &password);

    rostela::StoreLocation location(const QString &database) const;
    QString socketFolder() const { return m_folder; }

    ~TestServer();

private:
    TestServer();
    void start();
    void adminExec(const QString &sql);

    QString m_folder;
    QString m_binDir;
    QProcess *m_process = nullptr;
    int m_next = 0;
};
