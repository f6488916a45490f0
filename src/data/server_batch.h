#pragma once
// Statements for a server store sent one after another without waiting for each
// answer (libpq's pipeline mode), in the connection's transaction at hand: the
// server works through them while the program reads the answers that have come.
// Each statement otherwise costs the driver three waits for the server (prepare,
// execute, deallocate) and the server idles while the program reads its rows.
#include "data/row_reader.h"

#include <QSqlDatabase>

#include <memory>

typedef struct pg_conn PGconn;

namespace rostela {

class ServerCall;

class ServerBatch {
public:
    // Throws DbError when the connection cannot be used.
    explicit ServerBatch(const QSqlDatabase &db);
    // Answers not read are dropped, and the connection serves single statements again.
    ~ServerBatch();
    ServerBatch(const ServerBatch &) = delete;
    ServerBatch &operator=(const ServerBatch &) = delete;

    // Sends the statement at once (with ? for each of its values).
    void add(const Statement &statement);
    // The answer of the earliest statement not read yet. Throws DbError when the
    // server refused it; the statements after it are then not run.
    RowReader next();
    // Once every answer is read: ends the batch, as the destructor does.
    void finish();

private:
    void end();

    QSqlDatabase m_db;
    PGconn *m_conn = nullptr;
    std::unique_ptr<ServerCall> m_call;
    int m_pending = 0;
    bool m_open = false;
};

} // namespace rostela
