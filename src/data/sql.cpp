#include "data/sql.h"

#include "data/busy_bound.h"
#include "data/db_error.h"

#include <QDir>
#include <QSqlError>
#include <QUrl>

namespace rostela {

void throwDbError(const QSqlError &error)
{
    ErrorList list{mapSqlError(error)};
    connErrors() = list;
    throw DbError(list);
}

namespace {

// The engine's failures that are about the file rather than the statement; the
// user must learn which file it was.
bool isAboutTheFile(const QSqlError &error)
{
    bool ok = false;
    const int primary = error.nativeErrorCode().toInt(&ok) & 0xff;
    if (!ok)
        return false;
    constexpr int Busy = 5, Locked = 6, ReadOnly = 8, IoError = 10, Corrupt = 11, Full = 13, CantOpen = 14,
                  NotADb = 26;
    for (int code : {Busy, Locked, ReadOnly, IoError, Corrupt, Full, CantOpen, NotADb})
        if (primary == code)
            return true;
    return false;
}

QString fileOf(const QSqlDatabase &db)
{
    const QString name = db.databaseName();
    if (name.startsWith(QLatin1String("file:")))
        return QUrl(name).toLocalFile();
    return name;
}

} // namespace

void throwDbError(const QSqlDatabase &db, const QSqlError &error)
{
    const QString file = fileOf(db);
    if (!isAboutTheFile(error) || file.isEmpty() || error.databaseText().contains(file))
        throwDbError(error);
    throwDbError(QSqlError(error.driverText(),
                           error.databaseText() + QStringLiteral(": ") + QDir::toNativeSeparators(file),
                           error.type(), error.nativeErrorCode()));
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
        throwDbError(db, query.lastError());
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values.at(i));
    if (!query.exec())
        throwDbError(db, query.lastError());
    return query;
}

void inTransaction(QSqlDatabase db, const std::function<void()> &work)
{
    // Every wait for a lock in the transaction, up to its commit, shares one bound.
    BusyOperation bound(db);
    connErrors().clear();
    if (!db.transaction())
        throwDbError(db, db.lastError());
    try {
        work();
    } catch (...) {
        db.rollback();
        throw;
    }
    if (!db.commit()) {
        QSqlError error = db.lastError();
        db.rollback();
        throwDbError(db, error);
    }
}

} // namespace rostela
