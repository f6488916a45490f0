/*
 * Gives code that calls libpq directly the PGconn under Qt's PostgreSQL driver, and turns libpq
 * failures into QSqlError. usableServerConnection() adds reconnecting and throwing to
 * serverConnection(), which only looks and returns null.
 */
#include "data/server_pq.h"

#include "data/sql.h"

#include <QSqlDriver>
#include <QVariant>

#include <libpq-fe.h>

namespace rostela {

PGconn *serverConnection(const QSqlDatabase &db)
{
    if (!db.isValid() || !db.isOpen() || !db.driver() || db.driverName() != QLatin1String("QPSQL"))
        return nullptr;
    const QVariant handle = db.driver()->handle();
    // Qt names the type by libpq's struct tag or by its typedef, depending on its version.
    if (!handle.isValid()
        || (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
        return nullptr;
    // The variant stores the pointer itself, so its data is read as a pointer to PGconn*. The
    // connection stays the driver's and must not be finished by callers.
    return *static_cast<PGconn *const *>(handle.data());
}

PGconn *usableServerConnection(const QSqlDatabase &db)
{
    ensureConnected(db);
    PGconn *conn = serverConnection(db);
    if (!conn)
        throwDbError(db,
            QSqlError(QStringLiteral("Connection is not open"), QStringLiteral("Connection is not open"),
                QSqlError::ConnectionError, QString()));
    return conn;
}

QSqlError serverError(PGconn *conn, PGresult *result, const char *problem)
{
    const char *state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const QString code = state ? QString::fromLatin1(state) : QString();
    QString text = QString::fromUtf8(result ? PQresultErrorMessage(result) : PQerrorMessage(conn));
    // A unique violation, for instance, gets (23505) at the end of its text.
    if (!code.isEmpty())
        text += QStringLiteral("(%1)").arg(code);
    return QSqlError(QString::fromLatin1(problem), text, QSqlError::StatementError, code);
}

} // namespace rostela
