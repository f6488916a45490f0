/*
 * A private PostgreSQL server is run in a temporary folder, reached through a Unix socket there,
 * and databases and logins are handed out from it. The first call of instance() does the whole
 * setup: it creates the cluster, starts the server, tries an admin connection until it opens, and
 * fills a template database with the schema. That connection then stays open, and all later
 * administration runs over it. A setup step that fails ends the test program. When the application
 * object goes, the connection is closed, the server stopped and the folder removed, in that order.
 */
#include "test_server.h"

#include "data/database.h"
#include "data/db_error.h"
#include "data/sql.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QThread>
#include <QVersionNumber>

#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdlib>

using namespace rostela;

namespace {

constexpr const char *kUser = "rostela_test";
constexpr int kPort = 5432; // only names the socket file in our own folder
constexpr const char *kAdmin = "rostela-test-admin";

// qFatal() ends the process without running destructors, so a folder already made stays behind for
// removeLeftovers() in a later run.
[[noreturn]] void cannotStart(const QString &why)
{
    qFatal("The test server cannot start: %s", qPrintable(why));
}

QString findBinDir()
{
    const QString given = qEnvironmentVariable("ROSTELA_PG_BINDIR");
    if (!given.isEmpty())
        return given;
    QVersionNumber best;
    QString bestDir;
    const QDir root(QStringLiteral("/usr/lib/postgresql"));
    for (const QString &version : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString dir = root.filePath(version + QStringLiteral("/bin"));
        const QVersionNumber v = QVersionNumber::fromString(version);
        // Versions are compared as numbers, so 16 beats 9, which a comparison of text would
        // reverse. A folder whose name does not start with a number gives a null version and is
        // never chosen.
        if (QFile::exists(dir + QStringLiteral("/postgres")) && v > best) {
            best = v;
            bestDir = dir;
        }
    }
    if (!bestDir.isEmpty())
        return bestDir;
    const QString onPath = QStandardPaths::findExecutable(QStringLiteral("postgres"));
    return onPath.isEmpty() ? QString() : QFileInfo(onPath).absolutePath();
}

// The server refuses to run as root; the tests then hand it to the postgres user.
struct RunAs {
    // The ids below count only when this is true.
    bool change = false;
    uid_t uid = 0;
    gid_t gid = 0;
};

RunAs serverUser()
{
    RunAs as;
    if (::geteuid() != 0)
        return as;
    const struct passwd *pw = ::getpwnam("postgres");
    if (!pw)
        cannotStart(QStringLiteral("running as root, and there is no postgres user to run the server as"));
    as.change = true;
    as.uid = pw->pw_uid;
    as.gid = pw->pw_gid;
    return as;
}

void prepareChild(QProcess &process, const RunAs &as)
{
    // This runs in the child between fork and exec. Groups and group id must change before the
    // user id, since without root they can no longer be changed. The death signal is set last
    // because Linux clears it whenever the effective ids change.
    process.setChildProcessModifier([as] {
        if (as.change) {
            if (::setgroups(0, nullptr) != 0 || ::setgid(as.gid) != 0 || ::setuid(as.uid) != 0)
                ::_exit(126);
        }
        // A test that dies takes its server with it.
        ::prctl(PR_SET_PDEATHSIG, SIGQUIT);
    });
}

// A test that crashed left its folder behind (its server went with it): such
// folders, with no server running in them and not just being made, are removed.
void removeLeftovers()
{
    const QDir temp(QDir::tempPath());
    // Ten minutes' grace protects a folder another test program has just made and in which no pid
    // file exists yet.
    const QDateTime old = QDateTime::currentDateTime().addSecs(-600);
    for (const QFileInfo &folder :
        temp.entryInfoList({QStringLiteral("rostela-pg-*")}, QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (folder.lastModified() > old)
            continue;
        QFile pidFile(folder.filePath() + QStringLiteral("/data/postmaster.pid"));
        if (pidFile.open(QIODevice::ReadOnly)) {
            // The first line of postmaster.pid holds the server's process id. Signal 0 delivers
            // nothing and only asks whether the process exists; if it does, the folder is kept.
            const qint64 pid = pidFile.readLine().trimmed().toLongLong();
            if (pid > 0 && ::kill(pid_t(pid), 0) == 0)
                continue;
        }
        QDir(folder.filePath()).removeRecursively();
    }
}

TestServer *&serverPointer()
{
    // A plain pointer leaves the moment of destruction to stopServer(), while Qt still works, and
    // not to the end of static objects.
    static TestServer *server = nullptr;
    return server;
}

void stopServer()
{
    delete serverPointer();
    serverPointer() = nullptr;
}

} // namespace

bool testUsesServer()
{
    return qEnvironmentVariable("ROSTELA_TEST_STORE").compare(QLatin1String("postgresql"), Qt::CaseInsensitive) == 0;
}

TestServer &TestServer::instance()
{
    if (!serverPointer()) {
        serverPointer() = new TestServer;
        // The routine runs when the QCoreApplication is destroyed. It is registered only after the
        // constructor has succeeded, and there is no lock, so the first call must not come from
        // two threads at once.
        qAddPostRoutine(stopServer);
    }
    return *serverPointer();
}

TestServer::TestServer()
{
    start();
}

void TestServer::start()
{
    removeLeftovers();
    m_binDir = findBinDir();
    if (m_binDir.isEmpty())
        cannotStart(QStringLiteral("no PostgreSQL server programs (Debian package postgresql)"));
    const RunAs as = serverUser();

    QByteArray folder = QDir::tempPath().toLocal8Bit() + "/rostela-pg-XXXXXX";
    // mkdtemp() writes the chosen name over the X's in place and makes the folder accessible to
    // its owner only, which is why a server run as another user needs the chown below.
    if (!::mkdtemp(folder.data()))
        cannotStart(QStringLiteral("no temporary folder"));
    m_folder = QString::fromLocal8Bit(folder);
    if (as.change && ::chown(folder.constData(), as.uid, as.gid) != 0)
        cannotStart(QStringLiteral("cannot hand %1 to the postgres user").arg(m_folder));

    const QString data = m_folder + QStringLiteral("/data");
    {
        QProcess initdb;
        prepareChild(initdb, as);
        initdb.setWorkingDirectory(m_folder);
        initdb.setProcessChannelMode(QProcess::MergedChannels);
        // --no-locale gives the C locale, so sorting does not depend on the machine. Skipping the
        // sync saves time on data that is thrown away.
        initdb.start(m_binDir + QStringLiteral("/initdb"),
            {QStringLiteral("-D"), data, QStringLiteral("-U"), QString::fromLatin1(kUser),
                QStringLiteral("--auth=trust"), QStringLiteral("-E"), QStringLiteral("UTF8"),
                QStringLiteral("--no-locale"), QStringLiteral("--no-sync")});
        // The exit status is checked as well, because the exit code means nothing after a crash.
        if (!initdb.waitForFinished(120000) || initdb.exitStatus() != QProcess::NormalExit || initdb.exitCode() != 0)
            cannotStart(QStringLiteral("initdb failed: ") + QString::fromLocal8Bit(initdb.readAll()));
    }
    {
        // The tests' own login needs no password; every other login does, as on a real server.
        QFile hba(data + QStringLiteral("/pg_hba.conf"));
        if (!hba.open(QIODevice::WriteOnly | QIODevice::Truncate))
            cannotStart(QStringLiteral("cannot write pg_hba.conf"));
        // The first matching line decides, so the line for the tests' login must stand before the
        // general one. There are only "local" lines, for socket connections.
        hba.write("local all " + QByteArray(kUser) + " trust\nlocal all all scram-sha-256\n");
    }

    auto *server = new QProcess;
    prepareChild(*server, as);
    server->setWorkingDirectory(m_folder);
    server->setProcessChannelMode(QProcess::MergedChannels);
    server->setStandardOutputFile(m_folder + QStringLiteral("/server.log"));
    // With listen_addresses empty there is no TCP port at all, so several test programs can use
    // the same number in their own folders. The durability settings are off for speed, as nothing
    // here has to survive a crash.
    server->start(m_binDir + QStringLiteral("/postgres"),
        {QStringLiteral("-D"), data, QStringLiteral("-p"), QString::number(kPort), QStringLiteral("-c"),
            QStringLiteral("listen_addresses="), QStringLiteral("-c"),
            QStringLiteral("unix_socket_directories=") + m_folder, QStringLiteral("-c"), QStringLiteral("fsync=off"),
            QStringLiteral("-c"), QStringLiteral("synchronous_commit=off"), QStringLiteral("-c"),
            QStringLiteral("full_page_writes=off"), QStringLiteral("-c"), QStringLiteral("max_connections=60")});
    if (!server->waitForStarted(30000))
        cannotStart(QStringLiteral("postgres did not start: ") + server->errorString());
    m_process = server;

    QElapsedTimer waited;
    waited.start();
    // A started process does not yet accept connections, so opening is tried every 50 ms. The
    // inner block makes the handle go out of scope before removeDatabase(), which must not be
    // called while one is in use. On success the connection stays registered for adminExec().
    for (;;) {
        {
            QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QString::fromLatin1(kAdmin));
            // A host that begins with a slash is taken by libpq as the folder of the Unix socket.
            admin.setHostName(m_folder);
            admin.setPort(kPort);
            admin.setUserName(QString::fromLatin1(kUser));
            admin.setDatabaseName(QStringLiteral("postgres"));
            if (admin.open())
                break;
        }
        QSqlDatabase::removeDatabase(QString::fromLatin1(kAdmin));
        // A server that has died ends the wait at once; one that still runs gets a minute. Its log
        // goes into the message.
        if (server->state() != QProcess::Running || waited.elapsed() > 60000) {
            QFile log(m_folder + QStringLiteral("/server.log"));
            log.open(QIODevice::ReadOnly);
            cannotStart(
                QStringLiteral("the server did not accept connections: ") + QString::fromLocal8Bit(log.readAll()));
        }
        QThread::msleep(50);
    }

    // The schema is built once, and each test database is a copy. PostgreSQL refuses to copy a
    // template to which another session is connected, so nothing may hold a connection to this
    // one.
    adminExec(QStringLiteral("CREATE DATABASE rostela_template"));
    try {
        createStore(location(QStringLiteral("rostela_template")));
    } catch (const std::exception &e) {
        cannotStart(QStringLiteral("the template database: ") + QString::fromLocal8Bit(e.what()));
    }
}

TestServer::~TestServer()
{
    {
        // The second argument, false, keeps a closed connection from being opened just to be
        // closed again.
        QSqlDatabase admin = QSqlDatabase::database(QString::fromLatin1(kAdmin), false);
        admin.close();
    }
    QSqlDatabase::removeDatabase(QString::fromLatin1(kAdmin));
    if (m_process) {
        // Fast shutdown: connections still open are ended.
        if (m_process->state() == QProcess::Running)
            ::kill(pid_t(m_process->processId()), SIGINT);
        if (!m_process->waitForFinished(20000)) {
            // A server that has not ended after 20 seconds is killed, so that the folder is not
            // removed under a running process.
            m_process->kill();
            m_process->waitForFinished();
        }
        delete m_process;
    }
    if (!m_folder.isEmpty())
        QDir(m_folder).removeRecursively();
}

void TestServer::adminExec(const QString &sql)
{
    // The text runs as it stands, without bound values, so callers must build it from names they
    // made or checked themselves.
    QSqlQuery q(QSqlDatabase::database(QString::fromLatin1(kAdmin), false));
    if (!q.exec(sql))
        qFatal("The test server refused %s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
}

StoreLocation TestServer::location(const QString &database) const
{
    StoreLocation s;
    s.kind = StoreLocation::Kind::Server;
    s.host = m_folder;
    s.port = kPort;
    s.user = QString::fromLatin1(kUser);
    s.name = database;
    return s;
}

StoreLocation TestServer::createDatabase(bool empty)
{
    // Names are made here from a counter, never from outside.
    const QString name = QStringLiteral("t%1").arg(++m_next);
    // The counter is shared with createLogin(), so names may run t1, staff2, t3. An empty database
    // comes from template0, PostgreSQL's own pristine template, and has no Rostela schema.
    adminExec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2")
                  .arg(name, empty ? QStringLiteral("template0") : QStringLiteral("rostela_template")));
    return location(name);
}

StoreLocation TestServer::createLogin(const QString &database, const QString &password)
{
    // Name and password are made by the tests (letters and digits), never taken from outside.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9]+$"));
    // The password is pasted between quotes in the SQL, so anything but letters and digits ends
    // the program here.
    if (!plain.match(password).hasMatch())
        qFatal("a test password of letters and digits only");
    const QString login = QStringLiteral("staff%1").arg(++m_next);
    adminExec(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'").arg(login, password));
    StoreLocation s = location(database);
    // Only the login goes into the location, so the caller must keep the password. Roles belong to
    // the whole server: dropDatabase() leaves them, and they go with the folder.
    s.user = login;
    return s;
}

void TestServer::dropDatabase(const StoreLocation &store)
{
    static const QRegularExpression ours(QStringLiteral("^t[0-9]+$"));
    // Only names that createDatabase() gives out are dropped; others, such as rostela_template,
    // are passed over silently.
    if (!ours.match(store.name).hasMatch())
        return;
    // FORCE ends sessions a test has left open, which would otherwise make the drop fail.
    adminExec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(store.name));
}
