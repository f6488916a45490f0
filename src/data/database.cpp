#include "data/database.h"

#include "data/db_error.h"
#include "data/session_times.h"
#include "data/sql.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QUrl>

// The schema lives in a static library's resource, which must be registered by hand.
static void initSchemaResource()
{
    Q_INIT_RESOURCE(schema);
}

namespace rostela {

QSqlDatabase Conn_DB()
{
    return QSqlDatabase::database(QString::fromLatin1(kConnName), false);
}

QString upgradeSql(int version);

namespace {

void addAndOpen(const QString &path, const QString &name, int busyTimeoutMs, bool mustExist)
{
    connErrors().clear();
    if (QSqlDatabase::contains(name))
        closeDatabase(name);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    if (!db.isValid()) {
        QSqlDatabase::removeDatabase(name);
        throw DbError(-1, QStringLiteral("The SQLite driver of Qt is not installed"));
    }
    // mode=rw opens an existing file only; a missing file is an error, never a new empty database.
    QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    db.setDatabaseName(url.toString(QUrl::FullyEncoded) + (mustExist ? "?mode=rw" : "?mode=rwc"));
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs));
    if (!db.open()) {
        // The engine does not say which file it could not open; the user needs to know.
        const QSqlError engine = db.lastError();
        const QSqlError error(engine.driverText(),
                              engine.databaseText() + QStringLiteral(": ")
                                  + QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()),
                              engine.type(), engine.nativeErrorCode());
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        throwDbError(error);
    }
}

} // namespace

void openDatabaseFile(const QString &path, const QString &name, int busyTimeoutMs)
{
    addAndOpen(path, name, busyTimeoutMs, true);
    try {
        const QSqlDatabase db = QSqlDatabase::database(name, false);
        runSql(db, QStringLiteral("PRAGMA trusted_schema=OFF"));
        // Opening succeeds on any file; the first read tells whether it is a database,
        // and an immediate transaction whether it can be written and is not locked.
        runSql(db, QStringLiteral("SELECT count(*) FROM sqlite_master"));
        // A write-protected file opens read-only without complaint: only a write
        // shows it. The header is rewritten with its own value and rolled back,
        // unless the file is of an earlier version: then the upgrade is the write.
        runSql(db, QStringLiteral("BEGIN IMMEDIATE"));
        try {
            QSqlQuery version = runSql(db, QStringLiteral("PRAGMA user_version"));
            const int current = version.next() ? version.value(0).toInt() : 0;
            version = QSqlQuery();
            if (current >= 1 && current < kSchemaVersion) {
                for (int next = current + 1; next <= kSchemaVersion; ++next)
                    runScript(db, upgradeSql(next));
                runSql(db, QStringLiteral("COMMIT"));
            } else {
                runSql(db, QStringLiteral("PRAGMA user_version = %1").arg(current));
                runSql(db, QStringLiteral("ROLLBACK"));
            }
        } catch (...) {
            ErrorList keep = connErrors();
            QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
            connErrors() = keep;
            throw;
        }
        runSql(db, QStringLiteral("PRAGMA foreign_keys=OFF"));
    } catch (...) {
        ErrorList keep = connErrors();
        closeDatabase(name);
        connErrors() = keep;
        throw;
    }
}

void closeDatabase(const QString &name)
{
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

QString schemaSql()
{
    initSchemaResource();
    QFile file(QStringLiteral(":/rostela/schema.sql"));
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(53, QStringLiteral("schema.sql is missing from the program"));
    return QString::fromUtf8(file.readAll());
}

QString upgradeSql(int version)
{
    initSchemaResource();
    QFile file(QStringLiteral(":/rostela/upgrade_%1.sql").arg(version));
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(53, QStringLiteral("upgrade_%1.sql is missing from the program").arg(version));
    return QString::fromUtf8(file.readAll());
}

void runScript(const QSqlDatabase &db, const QString &sql)
{
    QString statement;
    const QStringList lines = sql.split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1String("--")) || trimmed.isEmpty())
            continue;
        statement += line + QLatin1Char('\n');
        if (trimmed.endsWith(QLatin1Char(';'))) {
            runSql(db, statement);
            statement.clear();
        }
    }
    if (!statement.trimmed().isEmpty())
        runSql(db, statement);
}

void createDatabaseFile(const QString &path, const std::function<void(const QSqlDatabase &)> &fill)
{
    if (QFileInfo::exists(path))
        throw AppError(58, QStringLiteral("File already exists: %1").arg(path));
    const QString name = QStringLiteral("rostela-create");
    addAndOpen(path, name, kCommandTimeoutMs, false);
    try {
        {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        inTransaction(db, [&] {
            runScript(db, schemaSql());
            for (int i = 0; i < kSessionCount; ++i) {
                const QTime start = QTime::fromString(QLatin1String(kSessionStarts[i]), QStringLiteral("HH:mm"));
                runSql(db, QStringLiteral("INSERT INTO SESSION_KULIAH (SESSION_KE, MULAI, SELESAI) VALUES (?, ?, ?)"),
                       {QString::number(i + 1), start.toString(QStringLiteral("HH:mm")),
                        start.addSecs(kSessionMinutes * 60).toString(QStringLiteral("HH:mm"))});
            }
            runSql(db, QStringLiteral("INSERT INTO DEFINISI_UMUM (DEF_UMUM1, DEF_UMUM2) VALUES (?, ?)"), {8, 2});
            if (fill)
                fill(db);
        });
        }
        closeDatabase(name);
    } catch (...) {
        closeDatabase(name);
        QFile::remove(path);
        throw;
    }
}

} // namespace rostela
