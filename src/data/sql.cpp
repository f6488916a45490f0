#include "data/sql.h"

#include "data/db_error.h"

#include <QSqlError>

namespace rostela {

void throwDbError(const QSqlError &error)
{
    ErrorList list{mapSqlError(error)};
    connErrors() = list;
    throw DbError(list);
}

QSqlQuery runSql(const QSqlDatabase &db, const QString &sql, const QVariantList &values, bool forwardOnly)
{
    connErrors().clear();
    if (!db.isOpen())
        throwDbError(QSqlError(QStringLiteral("Connection is not open"),
                               QStringLiteral("Connection is not open"), QSqlError::ConnectionError,
                               QStringLiteral("21")));
    QSqlQuery query(db);
    query.setForwardOnly(forwardOnly);
    if (!query.prepare(sql))
        throwDbError(query.lastError());
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values.at(i));
    if (!query.exec())
        throwDbError(query.lastError());
    return query;
}

void inTransaction(QSqlDatabase db, const std::function<void()> &work)
{
    connErrors().clear();
    if (!db.transaction())
        throwDbError(db.lastError());
    try {
        work();
    } catch (...) {
        db.rollback();
        throw;
    }
    if (!db.commit()) {
        QSqlError error = db.lastError();
        db.rollback();
        throwDbError(error);
    }
}

} // namespace rostela
