#include "data/sql.h"

#include "data/database.h"
#include "data/db_error.h"

#include <QSet>
#include <QSqlError>

namespace rostela {

namespace {

// Server connections closed because the server went away; they reopen on their next use.
QSet<QString> &lostConnections()
{
    static QSet<QString> names;
    return names;
}

bool isServer(const QSqlDatabase &db)
{
    return db.driverName() == QLatin1String("QPSQL");
}

} // namespace

void throwDbError(const QSqlError &error, bool server)
{
    ErrorList list{mapSqlError(error, server)};
    connErrors() = list;
    throw DbError(list);
}

void throwDbError(const QSqlError &error)
{
    throwDbError(error, isServer(Conn_DB()));
}

void throwDbError(const QSqlError &error, const QSqlDatabase &db)
{
    const bool server = isServer(db);
    if (server && connectionLost(error)) {
        // Whatever the transaction had done is gone with the connection on the server.
        QSqlDatabase handle = db;
        if (handle.isOpen())
            handle.close();
        lostConnections().insert(db.connectionName());
    }
    throwDbError(error, server);
}

void prepareServerSession(const QSqlDatabase &db)
{
    // set_config, not SET: a prepared statement cannot be a SET.
    runSql(db, QStringLiteral("SELECT set_config('statement_timeout', ?, false)"), {QString::number(kCommandTimeoutMs)});
    runSql(db, QStringLiteral("SELECT set_config('client_min_messages', 'warning', false)"));
}

void ensureConnected(QSqlDatabase db)
{
    if (db.isOpen() || !lostConnections().contains(db.connectionName()))
        return;
    if (!db.open())
        throwDbError(db.lastError(), true);
    lostConnections().remove(db.connectionName());
    prepareServerSession(db);
}

QSqlQuery runSql(const QSqlDatabase &db, const QString &sql, const QVariantList &values, bool forwardOnly)
{
    connErrors().clear();
    ensureConnected(db);
    if (!db.isOpen())
        throwDbError(QSqlError(QStringLiteral("Connection is not open"),
                               QStringLiteral("Connection is not open"), QSqlError::ConnectionError,
                               QStringLiteral("21")),
                     false);
    QSqlQuery query(db);
    // A server sends a forward-only result row by row, and any other statement on the
    // connection (even a finished query's clean-up) cuts it short; its results are read whole.
    query.setForwardOnly(forwardOnly && !isServer(db));
    if (!query.prepare(sql))
        throwDbError(query.lastError(), db);
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values.at(i));
    if (!query.exec())
        throwDbError(query.lastError(), db);
    return query;
}

void runStatement(const QSqlDatabase &db, const QString &sql)
{
    connErrors().clear();
    ensureConnected(db);
    QSqlQuery query(db);
    if (!query.exec(sql))
        throwDbError(query.lastError(), db);
}

void inTransaction(QSqlDatabase db, const std::function<void()> &work)
{
    connErrors().clear();
    ensureConnected(db);
    if (!db.transaction())
        throwDbError(db.lastError(), db);
    try {
        work();
    } catch (...) {
        if (db.isOpen())
            db.rollback();
        throw;
    }
    if (!db.commit()) {
        QSqlError error = db.lastError();
        if (db.isOpen())
            db.rollback();
        throwDbError(error, db);
    }
}

} // namespace rostela
