#include "data/database.h"

#include "data/busy_bound.h"
#include "data/db_error.h"
#include "data/session_times.h"
#include "data/partial_files.h"
#include "data/sql.h"
#include "data/store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>
#include <QUrl>

#include <filesystem>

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

void addAndOpen(const QString &path, const QString &name, int busyTimeoutMs, bool mustExist, bool readOnly = false)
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
    const char *mode = readOnly ? "?mode=ro" : mustExist ? "?mode=rw" : "?mode=rwc";
    db.setDatabaseName(url.toString(QUrl::FullyEncoded) + QLatin1String(mode));
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1%2")
                             .arg(busyTimeoutMs)
                             .arg(readOnly ? QStringLiteral(";QSQLITE_OPEN_READONLY") : QString()));
    if (!db.open()) {
        // The engine does not say which file it could not open; the user needs to know.
        const QSqlError engine = db.lastError();
        const QSqlError error(
            engine.driverText(), withPath(engine.databaseText(), path), engine.type(), engine.nativeErrorCode());
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        throwDbError(error);
    }
    installBusyBound(db, busyTimeoutMs);
}

// The tables every file of this program has had from its first version on.
const char *const kProgramTables[]
    = {"DOSEN", "MATA_KULIAH", "DITAWAR_MK", "JADUAL_DN", "HARI_LIBUR", "JADUAL_MK", "DEFINISI_UMUM", "SESSION_KULIAH"};

bool holdsProgramTables(const QSqlDatabase &db)
{
    QSqlQuery q = runSql(db, QStringLiteral("SELECT upper(name) FROM sqlite_master WHERE type = 'table'"));
    QStringList names;
    while (q.next())
        names << q.value(0).toString();
    for (const char *table : kProgramTables)
        if (!names.contains(QLatin1String(table)))
            return false;
    return true;
}

} // namespace

QString withPath(const QString &description, const QString &path)
{
    return description + QStringLiteral(": ") + QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

void openDatabaseFile(const QString &path, const QString &name, int busyTimeoutMs, DbAccess access, int probeTimeoutMs)
{
    const bool readOnly = access == DbAccess::ReadOnly;
    // A FIFO would keep the engine waiting for a writer forever, a device is no database.
    std::error_code ec;
    const auto status = std::filesystem::status(QFile::encodeName(path).toStdString(), ec);
    if (!ec && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        connErrors().clear();
        throwDbError(QSqlError(QString(), withPath(QStringLiteral("bukan berkas basis data biasa"), path),
                         QSqlError::ConnectionError, QString::number(kErrForeignFile)),
            false);
    }
    addAndOpen(path, name, probeTimeoutMs >= 0 ? probeTimeoutMs : busyTimeoutMs, true, readOnly);
    try {
        try {
            const QSqlDatabase db = QSqlDatabase::database(name, false);
            runSql(db, QStringLiteral("PRAGMA trusted_schema=OFF"));
            // Sorting in memory: a full temporary folder would be reported as this file's trouble.
            runSql(db, QStringLiteral("PRAGMA temp_store=MEMORY"));
            // Opening succeeds on any file; the first read tells whether it is a database,
            // and its tables whether it is one of this program's (whatever its version).
            runSql(db, QStringLiteral("SELECT count(*) FROM sqlite_master"));
            if (!holdsProgramTables(db))
                throwDbError(QSqlError(QString(), QStringLiteral("bukan basis data Rostela"),
                    QSqlError::ConnectionError, QString::number(kErrForeignFile)));
            // Its tables and checks may differ from what this program knows: neither read nor written.
            {
                QSqlQuery version = runSql(db, QStringLiteral("PRAGMA user_version"));
                refuseNewerVersion(version.next() ? version.value(0).toInt() : 0, QString());
            }
            if (!readOnly) {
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
            }
            if (probeTimeoutMs >= 0)
                setBusyBound(db, busyTimeoutMs);
            runSql(db, QStringLiteral("PRAGMA foreign_keys=OFF"));
        } catch (const DbError &e) {
            // Whatever stopped the probe, the user learns which file it was about.
            ErrorList named = e.errors();
            const QString shown = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
            for (ProviderError &entry : named)
                if (!entry.description.contains(shown))
                    entry.description = withPath(entry.description, path);
            connErrors() = named;
            throw DbError(named);
        }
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
        removeBusyBound(db);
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
            runStatement(db, statement);
            statement.clear();
        }
    }
    if (!statement.trimmed().isEmpty())
        runStatement(db, statement);
}

void seedNewDatabase(const QSqlDatabase &db)
{
    for (int i = 0; i < kSessionCount; ++i) {
        const QTime start = QTime::fromString(QLatin1String(kSessionStarts[i]), QStringLiteral("HH:mm"));
        runSql(db, QStringLiteral("INSERT INTO SESSION_KULIAH (SESSION_KE, MULAI, SELESAI) VALUES (?, ?, ?)"),
            {QString::number(i + 1), start.toString(QStringLiteral("HH:mm")),
                start.addSecs(kSessionMinutes * 60).toString(QStringLiteral("HH:mm"))});
    }
    runSql(db, QStringLiteral("INSERT INTO DEFINISI_UMUM (DEF_UMUM1, DEF_UMUM2) VALUES (?, ?)"), {8, 2});
}

void createDatabaseFile(const QString &path, const std::function<void(const QSqlDatabase &)> &fill, bool seed)
{
    if (QFileInfo::exists(path))
        throw AppError(58, QStringLiteral("File already exists: %1").arg(path));
    // The file is built under a name of its own in the same folder and takes its
    // place only when complete, so a run that is killed never leaves a file
    // without tables where the program (or the next run) would find it.
    const QFileInfo target(path);
    // What a killed run of the same name left (the file, its journal) goes first.
    removeStalePartials(path);
    QTemporaryFile partial(partialPrefix(path) + QStringLiteral("XXXXXX"));
    partial.setAutoRemove(false);
    if (!partial.open())
        throw AppError(75,
            QStringLiteral("Cannot create %1: %2")
                .arg(QDir::toNativeSeparators(target.absoluteFilePath()), partial.errorString()));
    const QString building = partial.fileName();
    partial.close();
    const QString name = QStringLiteral("rostela-create");
    try {
        addAndOpen(building, name, kCommandTimeoutMs, true);
        {
            QSqlDatabase db = QSqlDatabase::database(name, false);
            inTransaction(db, [&] {
                runScript(db, schemaSql());
                if (seed)
                    seedNewDatabase(db);
                if (fill)
                    fill(db);
            });
        }
        closeDatabase(name);
        // Never over a file that appeared meanwhile.
        QFile built(building);
        if (!built.rename(path)) {
            if (QFileInfo::exists(path))
                throw AppError(58, QStringLiteral("File already exists: %1").arg(path));
            throw AppError(75,
                QStringLiteral("Cannot create %1: %2")
                    .arg(QDir::toNativeSeparators(target.absoluteFilePath()), built.errorString()));
        }
    } catch (...) {
        closeDatabase(name);
        QFile::remove(building);
        throw;
    }
}

} // namespace rostela
