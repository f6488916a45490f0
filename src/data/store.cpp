/*
 * Turns a database location, given as text or read from rostela.ini, into an open connection to an
 * SQLite file or a PostgreSQL server, and creates new databases of either kind. A StoreLocation
 * carries the choice, and openStore and createStore branch on it: files go to openDatabaseFile and
 * createDatabaseFile, servers through connectServer, which decides when a password may be sent. On
 * a server the version check must come after connecting and before any upgrade. openProgramStore
 * wraps openStore with the password prompt and relies on passwordRefused to tell a refusal from
 * other failures. The rest answers questions about a path or an open store: network file system,
 * schema version, tables and columns.
 */
#include "data/store.h"

#include "data/database.h"
#include "data/db_error.h"
#include "data/server_batch.h"
#include "data/sql.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QSqlError>
#include <QSqlRecord>
#include <QUrl>

#if defined(Q_OS_LINUX)
#include <sys/vfs.h>
#elif defined(Q_OS_WIN)
#include <windows.h>
#endif

// Stays outside the namespace because Q_INIT_RESOURCE declares an external function, which inside
// rostela would name a symbol that does not exist. The call is needed when the resource is linked
// from a static library, where nothing else refers to it.
static void initServerSchemaResource()
{
    Q_INIT_RESOURCE(schema);
}

namespace rostela {

// Sets the path alone, so it relies on the default kind being the file kind.
StoreLocation StoreLocation::file(const QString &path)
{
    StoreLocation s;
    s.path = path;
    return s;
}

// Error messages quote this text, so it leaves out the password; sslrootcert is not written
// either. Reading a server's text back with parseStoreText therefore does not restore those two.
QString StoreLocation::text() const
{
    if (!isServer())
        return path;
    // Encoding keeps separators inside a part from being read as structure. A socket folder /tmp
    // becomes the host %2Ftmp, which parseStoreText does not take for the start of the path.
    const auto part = [](const QString &s) { return QString::fromLatin1(QUrl::toPercentEncoding(s)); };
    QString t = QStringLiteral("postgresql://");
    if (!user.isEmpty())
        t += part(user) + QLatin1Char('@');
    t += part(host);
    if (port > 0)
        t += QLatin1Char(':') + QString::number(port);
    t += QLatin1Char('/') + part(name);
    if (!sslMode.isEmpty())
        t += QStringLiteral("?sslmode=") + part(sslMode);
    return t;
}

QString StoreLocation::describe() const
{
    if (!isServer())
        return QStringLiteral("Berkas basis data: %1")
            .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()));
    QString where = host.isEmpty() ? QStringLiteral("localhost") : host;
    if (port > 0)
        where += QLatin1Char(':') + QString::number(port);
    QString t = QStringLiteral("Server PostgreSQL: basis data %1 di %2").arg(name, where);
    if (!user.isEmpty())
        t += QStringLiteral(", pengguna %1").arg(user);
    return t;
}

// Matching is exact and case-sensitive, and an empty mode is not valid, so callers that allow "not
// given" test for empty first.
bool isSslMode(const QString &mode)
{
    static const QStringList modes {QStringLiteral("disable"), QStringLiteral("allow"), QStringLiteral("prefer"),
        QStringLiteral("require"), QStringLiteral("verify-ca"), QStringLiteral("verify-full")};
    return modes.contains(mode);
}

// Decides whether connectServer may offer a password without its first, passwordless try. A host
// beginning with / or @ is a Unix socket for libpq, so nothing crosses the network; on Windows
// every server gets the cautious treatment.
bool StoreLocation::isLocalServer() const
{
#ifdef Q_OS_WIN
    return false;
#else
    return host.isEmpty() || host.startsWith(QLatin1Char('/')) || host.startsWith(QLatin1Char('@'));
#endif
}

QString StoreLocation::effectiveSslMode() const
{
    if (!sslMode.isEmpty())
        return sslMode;
    // The mode is always passed to libpq explicitly, which would hide PGSSLMODE from it, so the
    // variable is read here. A value that is not a known mode counts as prefer.
    const QString fromEnvironment = qEnvironmentVariable("PGSSLMODE").trimmed();
    return isSslMode(fromEnvironment) ? fromEnvironment : QStringLiteral("prefer");
}

// Text without a scheme is a file path; anything with one must be a complete server URL. On
// failure the result is empty and the reason goes to problem, if given. On success problem is not
// touched, so a caller that tests it must pass it in empty.
std::optional<StoreLocation> parseStoreText(const QString &text, QString *problem)
{
    const auto fail = [problem](const QString &why) -> std::optional<StoreLocation> {
        if (problem)
            *problem = why;
        return std::nullopt;
    };
    if (text.isEmpty())
        return fail(QStringLiteral("no database given"));
    // Requires the two slashes, so that a Windows path such as C:/data/rostela.mdb stays a file.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    if (!scheme.match(text).hasMatch())
        return StoreLocation::file(text);
    const QString form = QStringLiteral("a server database is given as postgresql://user@host:port/name");
    QString rest;
    for (const char *prefix : {"postgresql://", "postgres://"})
        if (text.startsWith(QLatin1String(prefix))) {
            rest = text.mid(int(qstrlen(prefix)));
            break;
        }
    if (rest.isNull())
        return fail(form);
    const auto decoded = [](const QString &part) { return QUrl::fromPercentEncoding(part.toUtf8()); };
    StoreLocation s;
    s.kind = StoreLocation::Kind::Server;
    QString query;
    // The query is cut off first, so that a slash or @ in a parameter, as in
    // sslrootcert=/etc/root.crt, cannot shift the search for the path and the user.
    const int q = int(rest.indexOf(QLatin1Char('?')));
    if (q >= 0) {
        query = rest.mid(q + 1);
        rest.truncate(q);
    }
    // As libpq reads it: user and password end at the last '@' before the path.
    const int slash = int(rest.indexOf(QLatin1Char('/')));
    QString authority = slash >= 0 ? rest.left(slash) : rest;
    const QString path = slash >= 0 ? rest.mid(slash + 1) : QString();
    const int at = int(authority.lastIndexOf(QLatin1Char('@')));
    if (at >= 0) {
        const QString userInfo = authority.left(at);
        authority = authority.mid(at + 1);
        // The first colon ends the user, so a password may hold further ones: in
        // ani:x:y@db:5433/kuliah the user is ani, the password x:y, the host db, the port 5433 and
        // the name kuliah.
        const int colon = int(userInfo.indexOf(QLatin1Char(':')));
        s.user = decoded(colon >= 0 ? userInfo.left(colon) : userInfo);
        if (colon >= 0)
            s.password = decoded(userInfo.mid(colon + 1));
    }
    QString portText;
    // A bracketed host holds colons of its own, so the port is looked for only after the closing
    // bracket, and nothing but a port may follow it.
    if (authority.startsWith(QLatin1Char('['))) {
        const int close = int(authority.indexOf(QLatin1Char(']')));
        if (close < 0)
            return fail(QStringLiteral("an IPv6 address in the URL lacks its closing ]"));
        s.host = authority.mid(1, close - 1);
        const QString after = authority.mid(close + 1);
        if (!after.isEmpty() && !after.startsWith(QLatin1Char(':')))
            return fail(form);
        portText = after.mid(1);
    } else {
        const int colon = int(authority.lastIndexOf(QLatin1Char(':')));
        s.host = decoded(colon >= 0 ? authority.left(colon) : authority);
        if (colon >= 0)
            portText = authority.mid(colon + 1);
    }
    if (s.host.contains(QLatin1Char(',')))
        return fail(QStringLiteral("the URL names one server only"));
    // Only a slash typed as such is refused. The test runs before decoding, so a database name can
    // still contain one written as %2F.
    if (path.contains(QLatin1Char('/')))
        return fail(form);
    s.name = decoded(path);
    if (!query.isEmpty()) {
        // Parameters are applied after the parts before the question mark and in order, so they
        // override those parts, and the last of a repeated key wins. With db:5432/a?port=5433 the
        // port is 5433.
        for (const QString &pair : query.split(QLatin1Char('&'))) {
            const int eq = int(pair.indexOf(QLatin1Char('=')));
            // Refuses a pair without =, one with an empty key, and the empty pair a trailing &
            // leaves. Only the first = divides, so a value may contain more.
            if (eq <= 0)
                return fail(QStringLiteral("the URL's parameters are written key=value&key=value"));
            const QString key = decoded(pair.left(eq));
            const QString value = decoded(pair.mid(eq + 1));
            if (key == QLatin1String("host"))
                s.host = value;
            else if (key == QLatin1String("port"))
                portText = value;
            else if (key == QLatin1String("dbname"))
                s.name = value;
            else if (key == QLatin1String("user"))
                s.user = value;
            else if (key == QLatin1String("password"))
                s.password = value;
            else if (key == QLatin1String("sslmode"))
                s.sslMode = value;
            else if (key == QLatin1String("sslrootcert"))
                s.sslRootCert = value;
            else
                return fail(QStringLiteral("the URL parameter %1 is not known (host, port, dbname, user, "
                                           "sslmode, sslrootcert)")
                        .arg(key.left(40)));
        }
    }
    // Checked after the query, so that a port from either place passes the same range test. An
    // empty text, as in "db:/name", keeps the default port.
    if (!portText.isEmpty()) {
        bool ok = false;
        s.port = portText.toInt(&ok);
        if (!ok || s.port < 1 || s.port > 65535)
            return fail(QStringLiteral("the port must be a number from 1 to 65535"));
    }
    if (s.name.isEmpty())
        return fail(form);
    if (!s.sslMode.isEmpty() && !isSslMode(s.sslMode))
        return fail(QStringLiteral("sslmode must be disable, allow, prefer, require, verify-ca or verify-full"));
    return s;
}

// Without the ini file, or with an empty or sqlite driver, the answer is rostela.mdb in the
// folder. A faulty server entry also returns that file but fills problem, so the caller must look
// at problem before opening the result, or it would work on the file instead of the intended
// server. problem is not cleared on success. No password is read from the ini.
StoreLocation configuredStore(const QString &folder, QString *problem)
{
    const StoreLocation file = StoreLocation::file(folder + QStringLiteral("/rostela.mdb"));
    const QString ini = folder + QStringLiteral("/rostela.ini");
    if (!QFileInfo::exists(ini))
        return file;
    QSettings settings(ini, QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("database"));
    const QString driver = settings.value(QStringLiteral("driver")).toString().trimmed().toLower();
    if (driver.isEmpty() || driver == QLatin1String("sqlite"))
        return file;
    const auto fail = [&](const QString &why) {
        if (problem)
            *problem = QDir::toNativeSeparators(ini) + QStringLiteral(": ") + why;
        return file;
    };
    // The driver was lowercased above, so PostgreSQL in any spelling of case is accepted; sslmode
    // below is not lowercased and must match exactly.
    if (driver != QLatin1String("postgresql"))
        return fail(QStringLiteral("driver=%1 is not known (postgresql or sqlite)").arg(driver));
    StoreLocation s;
    s.kind = StoreLocation::Kind::Server;
    s.host = settings.value(QStringLiteral("host")).toString().trimmed();
    s.name = settings.value(QStringLiteral("name")).toString().trimmed();
    s.user = settings.value(QStringLiteral("user")).toString().trimmed();
    s.sslMode = settings.value(QStringLiteral("sslmode")).toString().trimmed();
    s.sslRootCert = settings.value(QStringLiteral("sslrootcert")).toString().trimmed();
    if (!s.sslMode.isEmpty() && !isSslMode(s.sslMode))
        return fail(QStringLiteral("sslmode=%1 is not known (disable, allow, prefer, require, verify-ca, verify-full)")
                        .arg(s.sslMode));
    const QString port = settings.value(QStringLiteral("port")).toString().trimmed();
    if (!port.isEmpty()) {
        bool ok = false;
        s.port = port.toInt(&ok);
        if (!ok || s.port < 1 || s.port > 65535)
            return fail(QStringLiteral("port=%1 is not a port number").arg(port));
    }
    if (s.name.isEmpty())
        return fail(QStringLiteral("name= (the database) is missing"));
    return s;
}

bool isServerStore(const QSqlDatabase &db)
{
    return db.driverName() == QLatin1String("QPSQL");
}

namespace {

// A value in a libpq connection string.
QString connValue(const QString &value)
{
    QString v = value;
    v.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + v + QLatin1Char('\'');
}

// Never makes an attempt carry no password from any source, so that the server's answer shows
// whether it wants one.
enum class PasswordUse { Allowed, Never };

// Replaces any connection of the same name, and on failure removes the new one before throwing, so
// the caller has nothing to close. An empty password argument falls back to the one in the store.
void addAndOpenServer(const StoreLocation &store, const QString &name, const QString &password, const QString &sslMode,
    PasswordUse use)
{
    connErrors().clear();
    if (QSqlDatabase::contains(name))
        closeDatabase(name);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    if (!db.isValid()) {
        // Qt wants no handle left on a connection when it is removed, so the local one is emptied
        // first.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        throw DbError(-1, QStringLiteral("The PostgreSQL driver of Qt is not installed (libqt6sql6-psql)"));
    }
    db.setHostName(store.host);
    db.setPort(store.port);
    db.setDatabaseName(store.name);
    db.setUserName(store.user);
    // Keep-alive probes find a server that is gone while the connection idles.
    QStringList options {QStringLiteral("connect_timeout=10"), QStringLiteral("application_name=rostela"),
        QStringLiteral("keepalives=1"), QStringLiteral("keepalives_idle=30"), QStringLiteral("keepalives_interval=10"),
        QStringLiteral("keepalives_count=3"), QStringLiteral("sslmode=") + sslMode};
    if (!store.sslRootCert.isEmpty())
        options << QStringLiteral("sslrootcert=") + connValue(store.sslRootCert);
    // The explicit empty password keeps libpq from taking PGPASSWORD, but libpq still consults the
    // password file when the password is empty. Hence passfile names a path where no file is
    // expected.
    if (use == PasswordUse::Never) {
        // Neither a password given here, nor PGPASSWORD, nor the password file.
        options << QStringLiteral("password=''")
                << QStringLiteral("passfile=") + connValue(QDir::tempPath() + QStringLiteral("/.rostela-none/none"));
    } else {
        db.setPassword(password.isEmpty() ? store.password : password);
    }
    db.setConnectOptions(options.join(QLatin1Char(';')));
    if (!db.open()) {
        // Copied before the handle is emptied, because the error is read from the connection that
        // is about to go.
        const QSqlError engine = db.lastError();
        // One line, naming the database and never the password.
        QString text = engine.databaseText().simplified();
        if (!store.password.isEmpty())
            text.replace(store.password, QStringLiteral("***"));
        const QSqlError error(engine.driverText(), text + QStringLiteral(" (") + store.text() + QLatin1Char(')'),
            engine.type(), engine.nativeErrorCode());
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        throwDbError(error, true);
    }
}

// Recognised by libpq's wording when sslmode=require meets a server without TLS.
bool refusedForWantOfTls(const DbError &error)
{
    for (const ProviderError &e : error.errors())
        if (e.description.contains(QLatin1String("does not support SSL")))
            return true;
    return false;
}

// Adds and opens connection `name` to the server database; throws DbError, the
// connection removed again, when the driver is missing or the server refuses.
// A password never crosses the network unencrypted unless sslmode=disable says
// so: where TLS is only preferred, the first try offers no password at all, and a
// server that wants one gets it only over TLS.
void connectServer(const StoreLocation &store, const QString &name, const QString &password)
{
    // The connection options are joined with semicolons, so one inside the path would break the
    // value apart, even though connValue quotes it.
    if (store.sslRootCert.contains(QLatin1Char(';')))
        throw AppError(5, QStringLiteral("sslrootcert must not contain ';': %1").arg(store.sslRootCert));
    const QString mode = store.effectiveSslMode();
    // The other modes need no first try: require and the verify modes insist on TLS anyway, and
    // disable is the user's consent to clear text. With no sslmode set, PGSSLMODE unset and a
    // remote host, the mode is prefer and both tries apply.
    const bool guarded = !store.isLocalServer() && (mode == QLatin1String("prefer") || mode == QLatin1String("allow"));
    if (!guarded) {
        addAndOpenServer(store, name, password, mode, PasswordUse::Allowed);
        return;
    }
    try {
        addAndOpenServer(store, name, QString(), mode, PasswordUse::Never);
        return;
    } catch (const DbError &e) {
        // Only a refusal for want of a password leads to the second try; an unreachable server
        // fails at once instead of being waited for twice.
        if (!passwordRefused(e))
            throw;
    }
    try {
        addAndOpenServer(store, name, password, QStringLiteral("require"), PasswordUse::Allowed);
    } catch (const DbError &e) {
        if (!refusedForWantOfTls(e))
            throw;
        // The code is 28000 and the text avoids the phrases passwordRefused looks for, so
        // openProgramStore does not ask for a password that could not be sent anyway.
        const ErrorList list {{0,
            QStringLiteral("The server %1 wants a password but offers no encrypted connection (TLS); the password "
                           "is not sent in clear text. Set up TLS on the server, or write sslmode=disable "
                           "to send it unencrypted.")
                .arg(store.text()),
            QStringLiteral("28000")}};
        connErrors() = list;
        throw DbError(list);
    }
}

// Script N takes the schema from version N-1 to N, as the loop in upgradeServer applies them.
QString serverUpgradeSql(int version)
{
    initServerSchemaResource();
    QFile file(QStringLiteral(":/rostela/upgrade_pg_%1.sql").arg(version));
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(53, QStringLiteral("upgrade_pg_%1.sql is missing from the program").arg(version));
    return QString::fromUtf8(file.readAll());
}

// Brings a database of an earlier version up to this program's, in one
// transaction. Two programs starting at once upgrade it once: the second waits
// for the first's lock and then finds nothing left to do.
void upgradeServer(const QSqlDatabase &db)
{
    inTransaction(db, [&] {
        // The lock belongs to the transaction and goes with its commit or rollback, so it needs no
        // release here.
        runSql(db, QStringLiteral("SELECT pg_advisory_xact_lock(?, ?)"), {0x524F, 2});
        // Read again under the lock, since the version openServer saw may have been upgraded by
        // another program meanwhile.
        const int current = storeSchemaVersion(db);
        if (current < 1)
            throw AppError(13, QStringLiteral("schema version %1 is not one of this program's").arg(current));
        // At version 2 with kSchemaVersion 4, scripts 3 and 4 run in that order; at the current
        // version, none. One failing script undoes the earlier ones as well, because all share the
        // transaction.
        for (int next = current + 1; next <= kSchemaVersion; ++next)
            runScript(db, serverUpgradeSql(next));
    });
}

void openServer(const StoreLocation &store, const QString &name, const QString &password, DbAccess access)
{
    // Stays outside the try block, as a failed connectServer has already removed its connection.
    connectServer(store, name, password);
    try {
        // The handle is local to the try block, so it is gone before the handler closes the
        // connection. The false keeps Qt from opening the connection by itself.
        const QSqlDatabase db = QSqlDatabase::database(name, false);
        // The session's settings and the schema's version in one wait for the server.
        // Not a Rostela database when the version function is missing.
        int version = 0;
        {
            ServerBatch batch(db);
            batch.add(Statement {serverSessionSql(), serverSessionValues()});
            batch.add(Statement {QStringLiteral("SELECT rostela_schema_version()"), {}});
            // Answers come in the order the statements were added: the first next() passes over
            // the settings' row, the second reaches the version.
            batch.next();
            RowReader answer = batch.next();
            version = answer.next() ? int(answer.integer(0)) : 0;
            batch.finish();
        }
        // Must precede the branch below: for a newer database the upgrade loop would have nothing
        // to do, and the program would go on with a schema it does not know.
        refuseNewerVersion(version, store.text());
        // Read-only access does not upgrade, so such a connection may stand at an older schema
        // version than kSchemaVersion.
        if (access == DbAccess::ReadOnly)
            runSql(db, QStringLiteral("SELECT set_config('default_transaction_read_only', 'on', false)"));
        else if (version < kSchemaVersion)
            upgradeServer(db);
    } catch (...) {
        // The list is saved so that closing the connection cannot replace the failure the caller
        // is to report.
        ErrorList keep = connErrors();
        closeDatabase(name);
        connErrors() = keep;
        throw;
    }
}

} // namespace

// The password matters only to a server and the probe time-out only to a file; each is ignored for
// the other kind.
void openStore(
    const StoreLocation &store, const QString &name, const QString &password, DbAccess access, int probeTimeoutMs)
{
    if (store.isServer())
        openServer(store, name, password, access);
    else
        openDatabaseFile(store.path, name, kCommandTimeoutMs, access, probeTimeoutMs);
}

// Tries once without asking, which is enough for a file, a server that wants no password, or one
// whose password came with the store or the environment. Only a refused password leads to the
// prompt; other failures, and a missing prompt, pass straight to the caller.
void openProgramStore(const StoreLocation &store, const PasswordPrompt &prompt)
{
    const QString name = QString::fromLatin1(kConnName);
    // The start hears of a file another program is writing at once, not after the whole time-out.
    try {
        openStore(store, name, QString(), DbAccess::ReadWrite, kStartProbeTimeoutMs);
        return;
    } catch (const DbError &e) {
        if (!store.isServer() || !prompt || !passwordRefused(e))
            throw;
    }
    // Allows three answers. Three wrong ones call the prompt with false, true, true, the flag
    // saying that the last answer was refused, and then the third refusal is thrown.
    for (int attempt = 0;; ++attempt) {
        const std::optional<QString> password = prompt(store, attempt > 0);
        // A cancelled prompt ends with the server's last refusal, or with a made-up one of the
        // same code if the list has been emptied.
        if (!password)
            throw DbError(connErrors().isEmpty()
                    ? ErrorList {{0, QStringLiteral("No password given"), QStringLiteral("28P01")}}
                    : connErrors());
        try {
            openStore(store, name, *password);
            return;
        } catch (const DbError &e) {
            if (!passwordRefused(e) || attempt >= 2)
                throw;
        }
    }
}

// A failure while connecting may carry no SQLSTATE, so the message text is tested besides the code
// 28P01. "no password supplied" is libpq's own complaint when the server asks and none was given.
bool passwordRefused(const DbError &error)
{
    for (const ProviderError &e : error.errors()) {
        if (e.code == QLatin1String("28P01") || e.description.contains(QLatin1String("password authentication failed"))
            || e.description.contains(QLatin1String("no password supplied")))
            return true;
    }
    return false;
}

QString serverSchemaSql()
{
    initServerSchemaResource();
    QFile file(QStringLiteral(":/rostela/schema_pg.sql"));
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(53, QStringLiteral("schema_pg.sql is missing from the program"));
    return QString::fromUtf8(file.readAll());
}

// On a server the database itself must already exist and be empty; only its tables are made. There
// is no prompt, so a password has to come with the store or the environment. The temporary
// connection is closed on success and on failure.
void createStore(const StoreLocation &store, const std::function<void(const QSqlDatabase &)> &fill, bool seed)
{
    if (!store.isServer()) {
        createDatabaseFile(store.path, fill, seed);
        return;
    }
    const QString name = QStringLiteral("rostela-create");
    connectServer(store, name, QString());
    try {
        const QSqlDatabase db = QSqlDatabase::database(name, false);
        prepareServerSession(db);
        // The emptiness test, schema, seed and fill share one transaction. PostgreSQL rolls back
        // table creation too, so a failure in fill leaves the database empty and the call can be
        // repeated.
        inTransaction(db, [&] {
            // Another program's tables, or a Rostela database already set up, stay untouched.
            QSqlQuery tables = runSql(db,
                QStringLiteral("SELECT count(*) FROM pg_catalog.pg_tables"
                               " WHERE schemaname = current_schema()"));
            if (tables.next() && tables.value(0).toLongLong() > 0)
                throw AppError(58,
                    QStringLiteral("The database %1 already holds tables; "
                                   "it must be empty")
                        .arg(store.text()));
            // Drops the finished count query before the script uses the same connection.
            tables = QSqlQuery();
            runScript(db, serverSchemaSql());
            if (seed)
                seedNewDatabase(db);
            // Runs after the seeding, so it can build on the seeded rows; an empty function is
            // allowed.
            if (fill)
                fill(db);
        });
    } catch (...) {
        closeDatabase(name);
        throw;
    }
    closeDatabase(name);
}

namespace {
// While set, this answer replaces the check in onNetworkFileSystem for every path; an empty
// optional brings the real check back.
std::optional<bool> &networkAnswer()
{
    static std::optional<bool> answer;
    return answer;
}
} // namespace

void setNetworkFileSystemAnswer(std::optional<bool> answer)
{
    networkAnswer() = answer;
}

bool onNetworkFileSystem(const QString &path)
{
    if (networkAnswer())
        return *networkAnswer();
    // The folder is examined rather than the file, which may not exist yet.
    const QString folder = QFileInfo(path).absolutePath();
#if defined(Q_OS_LINUX)
    struct statfs info { };
    // If the folder cannot be examined, for instance because it does not exist, it counts as
    // local.
    if (statfs(QFile::encodeName(folder).constData(), &info) != 0)
        return false;
    return isNetworkFileSystemType(quint64(info.f_type));
#elif defined(Q_OS_WIN)
    const QString root = QDir::toNativeSeparators(QFileInfo(folder).absoluteFilePath());
    // A path that starts with two backslashes names a network share directly; a share mapped to a
    // letter is found by the drive type. For D:\data the root passed on is D:\.
    if (root.startsWith(QLatin1String("\\\\")))
        return true;
    const std::wstring drive = root.left(3).toStdWString();
    return GetDriveTypeW(drive.c_str()) == DRIVE_REMOTE;
#else
    Q_UNUSED(folder);
    return false;
#endif
}

bool isNetworkFileSystemType(quint64 type)
{
    switch (type) {
    case 0x6969:     // NFS
    case 0x517B:     // SMB
    case 0xFF534D42: // CIFS
    case 0xFE534D42: // SMB2
        return true;
    default:
        return false;
    }
}

// Equal and older versions pass, since upgrading is the caller's concern. The error is put in
// connErrors() as well as thrown, as throwDbError does, so both ways of reading it agree.
void refuseNewerVersion(int version, const QString &store)
{
    if (version <= kSchemaVersion)
        return;
    const QString text = QStringLiteral("dibuat oleh versi program yang lebih baru (versi skema %1, program ini %2)")
                             .arg(version)
                             .arg(kSchemaVersion);
    const ErrorList list {
        {kErrNewerStore, store.isEmpty() ? text : text + QStringLiteral(" (") + store + QLatin1Char(')'), {}}};
    connErrors() = list;
    throw DbError(list);
}

// An SQLite file in which user_version was never set reports 0. On a server without the version
// function the query fails, and a DbError is thrown instead.
int storeSchemaVersion(const QSqlDatabase &db)
{
    QSqlQuery q = runSql(db,
        isServerStore(db) ? QStringLiteral("SELECT rostela_schema_version()") : QStringLiteral("PRAGMA user_version"));
    return q.next() ? q.value(0).toInt() : 0;
}

QStringList storeTables()
{
    return {QStringLiteral("DOSEN"), QStringLiteral("MATA_KULIAH"), QStringLiteral("DITAWAR_MK"),
        QStringLiteral("JADUAL_MK"), QStringLiteral("JADUAL_DN"), QStringLiteral("HARI_LIBUR"),
        QStringLiteral("DEFINISI_UMUM"), QStringLiteral("SESSION_KULIAH"), QStringLiteral("PROSES_JADUAL"),
        QStringLiteral("RUANG"), QStringLiteral("RUANG_OFF"), QStringLiteral("JADUAL_RUANG"),
        QStringLiteral("JADUAL_KUNCI"), QStringLiteral("VERSI_JADUAL"), QStringLiteral("VERSI_JADUAL_MK")};
}

QStringList tableColumns(const QSqlDatabase &db, const QString &table)
{
    // A table name cannot be bound as a value and is pasted into the statement, so anything but a
    // plain identifier is refused first.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!plain.match(table).hasMatch())
        throw AppError(3265, QStringLiteral("Not a table name: ") + table);
    // The condition is never true, so no row is read, yet the result still describes the columns.
    const QSqlRecord rec
        = runSql(db, QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE 1 = 0")).record();
    QStringList columns;
    for (int i = 0; i < rec.count(); ++i) {
        if (!isRowIdentityColumn(rec.fieldName(i)))
            columns << rec.fieldName(i).toUpper();
    }
    return columns;
}

bool isRowIdentityColumn(const QString &column)
{
    return column.compare(QLatin1String("rowid"), Qt::CaseInsensitive) == 0;
}

} // namespace rostela
