#pragma once
// What the code that talks to a server store through libpq itself shares: the
// connection under Qt's driver, and the server's errors in the driver's form.
#include <QSqlDatabase>
#include <QSqlError>

typedef struct pg_conn PGconn;
typedef struct pg_result PGresult;

namespace rostela {

// libpq's connection of an open server connection; null for a file or a closed one.
PGconn *serverConnection(const QSqlDatabase &db);
// The same for work that starts now: a lost connection is opened again first, and
// one that cannot be used throws DbError.
PGconn *usableServerConnection(const QSqlDatabase &db);
// The error as the driver itself would give it: the server's message with its SQLSTATE.
// Without a result, the connection's own message.
QSqlError serverError(PGconn *conn, PGresult *result, const char *problem);

} // namespace rostela
