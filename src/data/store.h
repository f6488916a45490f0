#pragma once
// Where the data lives: the file rostela.mdb beside the program, or a database
// on a PostgreSQL server named in rostela.ini. Both stores hold the same tables
// and are reached by the same queries.
#include "data/database.h"

#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <optional>

namespace rostela {

struct StoreLocation {
    enum class Kind { File, Server };
    Kind kind = Kind::File;
    QString path; // the file
    // The server: host is a name, an address or (starting with '/') the folder of
    // the server's Unix socket; name is the database.
    QString host;
    int port = 5432;
    QString name;
    QString user;
    // libpq's sslmode (empty: libpq's default, prefer) and the certificate file that
    // signs the server's certificate, for verify-ca and verify-full.
    QString sslMode;
    QString sslRootCert;
    // A password written into a URL, used for the connection and never shown.
    QString password;

    bool isServer() const { return kind == Kind::Server; }
    // A server reached through its Unix socket on this computer; any network
    // address (the loopback too, where any local user may listen) is not.
    bool isLocalServer() const;
    // sslMode, else PGSSLMODE, else prefer.
    QString effectiveSslMode() const;
    static StoreLocation file(const QString &path);
    // The file path, or postgresql://user@host:port/name (never the password).
    QString text() const;
    // What the status bar's tooltip says about the store in use.
    QString describe() const;
};

// A file path, or a server as a libpq URL:
// postgresql://[user[:password]@][host][:port][/name][?host=&port=&dbname=&user=&password=&sslmode=&sslrootcert=]
// (a socket folder goes percent-encoded or as ?host=/folder). Empty with `problem`
// set when the text names no store; the problem never repeats a password.
std::optional<StoreLocation> parseStoreText(const QString &text, QString *problem = nullptr);

// The store the program uses: [database] in <folder>/rostela.ini (driver=postgresql,
// host, port, name, user, sslmode, sslrootcert), else the file rostela.mdb in <folder>. `problem` is set
// when the settings file names a driver or values the program does not know.
StoreLocation configuredStore(const QString &folder, QString *problem = nullptr);

// True for a connection to a server database.
bool isServerStore(const QSqlDatabase &db);

// The sslmode values libpq knows.
bool isSslMode(const QString &mode);

// Opens `store` as connection `name` and proves it is a Rostela database. A file
// is opened as openDatabaseFile() does (with `access` and `probeTimeoutMs`); a
// server connection gets the command time-out as its statement time-out, is
// upgraded when it is of an earlier version and opened for writing, and refuses
// every write when opened read-only. `password` is used for this connection only
// (empty: libpq's password file or none). Throws DbError; the connection is then removed.
void openStore(const StoreLocation &store, const QString &name, const QString &password = QString(),
    DbAccess access = DbAccess::ReadWrite, int probeTimeoutMs = -1);

// Asked for the password of a server database; nothing when the user cancels.
using PasswordPrompt = std::function<std::optional<QString>(const StoreLocation &store, bool again)>;

// Opens `store` as Conn_DB. When the server wants a password that libpq's password
// file does not give, `prompt` is asked (a refused password asks again, three times
// at most). The password lives in the connection only, for reconnecting.
void openProgramStore(const StoreLocation &store, const PasswordPrompt &prompt);

// True when the server refused the connection for want of a (right) password.
bool passwordRefused(const class DbError &error);

// Creates the Rostela tables with the seven sessions and the definitions row,
// then runs `fill` in the same transaction. A file must not exist yet; a server
// database must exist and hold no tables. Throws DbError or AppError; on failure
// nothing is left behind.
void createStore(
    const StoreLocation &store, const std::function<void(const QSqlDatabase &)> &fill = {}, bool seed = true);

// The schema version the database holds (0 for none).
int storeSchemaVersion(const QSqlDatabase &db);

// Native number of a store written by a newer version of the program.
inline constexpr int kErrNewerStore = 27;
// Throws DbError (kErrNewerStore, "dibuat oleh versi program yang lebih baru", the
// store named) when `version` is above the program's own.
void refuseNewerVersion(int version, const QString &store);

// True for a file on a network file system (NFS, SMB/CIFS), where file locks
// are not to be trusted.
bool onNetworkFileSystem(const QString &path);
bool isNetworkFileSystemType(quint64 statfsType);
// Tests answer onNetworkFileSystem() themselves; nothing restores the real check.
void setNetworkFileSystemAnswer(std::optional<bool> answer);

// The schema text of the server store.
QString serverSchemaSql();

// The tables of a Rostela database in the order the schema creates them.
QStringList storeTables();

// The table's columns in their order, without the server's row identity.
QStringList tableColumns(const QSqlDatabase &db, const QString &table);
bool isRowIdentityColumn(const QString &column);

} // namespace rostela
