#pragma once
// The database file: opening the shared connection and creating a new file.
#include <QSqlDatabase>
#include <QString>

#include <functional>

namespace rostela {

inline constexpr const char *kConnName = "Conn_DB";
inline constexpr int kCommandTimeoutMs = 30000;
inline constexpr int kSchemaVersion = 3;

// The shared connection (may be invalid or closed).
QSqlDatabase Conn_DB();

// How long the program's start waits for a file that another program is writing:
// the user hears of the lock at once instead of after the full time-out.
inline constexpr int kStartProbeTimeoutMs = 2000;

enum class DbAccess { ReadWrite, ReadOnly };

// Native number of a file that holds no tables of this program.
inline constexpr int kErrForeignFile = 26;

// Opens `path` as connection `name` without ever creating the file, and proves it
// is a database of this program before returning; read-write access also proves
// that it can be written (waiting at most `probeTimeoutMs` for another writer,
// the whole `busyTimeoutMs` when negative). Read-only access takes no write lock
// at all. Throws DbError (the error list filled, the file's path named) on any
// failure; the connection is then removed again and the file is not modified.
// With read-write access a file of an earlier schema version is upgraded in
// place first, in one transaction that adds what the version lacks and touches no row.
void openDatabaseFile(const QString &path, const QString &name = QString::fromLatin1(kConnName),
    int busyTimeoutMs = kCommandTimeoutMs, DbAccess access = DbAccess::ReadWrite, int probeTimeoutMs = -1);

// `description` followed by the file's full path, as the reports name a file.
QString withPath(const QString &description, const QString &path);

// Closes and removes connection `name` if it exists.
void closeDatabase(const QString &name = QString::fromLatin1(kConnName));

// The schema text compiled into the program.
QString schemaSql();

// Creates a new database file at `path` with the schema, the seven sessions and
// the definitions row, then runs `fill` (if given) in the same transaction.
// Refuses an existing file. On any failure the file is removed again.
// Throws DbError or AppError.
// Without `seed` the tables stay empty (a copy brings its own sessions and definitions).
void createDatabaseFile(
    const QString &path, const std::function<void(const QSqlDatabase &)> &fill = {}, bool seed = true);

// The seven sessions and the definitions row every new database starts with.
void seedNewDatabase(const QSqlDatabase &db);

// Runs every statement of `sql` (separated by ';' at line ends) on `db`.
void runScript(const QSqlDatabase &db, const QString &sql);

} // namespace rostela
