// Choosing the store, and what several users on one server database must not lose.
#include "data/database.h"
#include "data/db_error.h"
#include "data/error_text.h"
#include "data/sql.h"
#include "data/server_watch.h"
#include "data/store.h"
#include "generate/generation_run.h"
#include "fake_server.h"
#include "temp_database.h"
#include "test_server.h"

#include <QAtomicInt>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QUuid>

#include <csignal>
#include <sys/types.h>

using namespace rostela;

class TestStore : public QObject {
    Q_OBJECT
private slots:
    void storeTexts_data();
    void storeTexts();
    void settingsFile_data();
    void settingsFile();
    void networkFileSystems_data();
    void networkFileSystems();
    void serverErrors_data();
    void serverErrors();
    void lostConnectionIsReportedAndTheNextActionReconnects();
    void connectionDroppedMidRunWritesNothing();
    void secondRunWaitsForTheFirst();
    void secondRunIsRefusedAfterTheTimeOut();
    void serverDatabaseWithoutTablesIsRefused();
    void readOnlyServerConnectionWritesNothing();
    void passwordAskedWhenThePasswordFileHasNone();
    void passwordFromThePasswordFile();
    void urlsReadAsLibpqReadsThem_data();
    void urlsReadAsLibpqReadsThem();
    void noPasswordInClearTextToTheNetwork_data();
    void noPasswordInClearTextToTheNetwork();
    void stoppedServerEndsTheCommandWithinItsBound();
    void newerServerDatabaseIsRefused();
};

void TestStore::storeTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("server");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("user");
    QTest::addColumn<bool>("valid");
    QTest::newRow("file") << "/data/rostela.mdb" << false << "" << 5432 << ""
                          << "" << true;
    QTest::newRow("full url") << "postgresql://staff@db.example.ac.id:5433/rostela" << true << "db.example.ac.id"
                              << 5433 << "rostela"
                              << "staff" << true;
    QTest::newRow("short scheme, defaults") << "postgres://db/jadwal" << true << "db" << 5432 << "jadwal"
                                            << "" << true;
    QTest::newRow("socket folder encoded")
        << "postgresql://staff@%2Frun%2Fpostgresql/rostela" << true << "/run/postgresql" << 5432 << "rostela"
        << "staff" << true;
    QTest::newRow("socket folder as host=")
        << "postgresql://staff@:5433/rostela?host=/tmp/pg" << true << "/tmp/pg" << 5433 << "rostela"
        << "staff" << true;
    QTest::newRow("no database name") << "postgresql://staff@db:5432/" << true << "" << 0 << ""
                                      << "" << false;
    QTest::newRow("port out of range") << "postgresql://db:70000/rostela" << true << "" << 0 << ""
                                       << "" << false;
    QTest::newRow("other scheme") << "mysql://db/rostela" << true << "" << 0 << ""
                                  << "" << false;
}

void TestStore::storeTexts()
{
    QFETCH(QString, text);
    QFETCH(bool, server);
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(QString, name);
    QFETCH(QString, user);
    QFETCH(bool, valid);
    QString problem;
    const std::optional<StoreLocation> store = parseStoreText(text, &problem);
    QCOMPARE(store.has_value(), valid);
    if (!valid) {
        QVERIFY(!problem.isEmpty());
        return;
    }
    QCOMPARE(store->isServer(), server);
    if (!server) {
        QCOMPARE(store->path, text);
        return;
    }
    QCOMPARE(store->host, host);
    QCOMPARE(store->port, port);
    QCOMPARE(store->name, name);
    QCOMPARE(store->user, user);
    // Written back, the text names the same database.
    const std::optional<StoreLocation> again = parseStoreText(store->text());
    QVERIFY(again);
    QCOMPARE(again->host, host);
    QCOMPARE(again->name, name);
    QCOMPARE(again->user, user);
}

void TestStore::settingsFile_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<bool>("server");
    QTest::addColumn<QString>("described");
    QTest::addColumn<bool>("problem");
    QTest::newRow("no settings file") << QByteArray() << false << "rostela.mdb" << false;
    QTest::newRow("sqlite named") << QByteArray("[database]\ndriver=sqlite\n") << false << "rostela.mdb" << false;
    QTest::newRow("server") << QByteArray("[database]\ndriver=postgresql\nhost=db.fakultas\nport=5433\nname=rostela\n"
                                          "user=staf\n")
                            << true << "Server PostgreSQL: basis data rostela di db.fakultas:5433, pengguna staf"
                            << false;
    // A password written into the file is never read: only libpq's password file or the dialog.
    QTest::newRow("password in the file ignored")
        << QByteArray("[database]\ndriver=postgresql\nhost=db\nname=rostela\npassword=rahasia\n") << true
        << "Server PostgreSQL: basis data rostela di db:5432" << false;
    QTest::newRow("unknown driver") << QByteArray("[database]\ndriver=oracle\n") << false << "rostela.mdb" << true;
    QTest::newRow("server without a database name")
        << QByteArray("[database]\ndriver=postgresql\nhost=db\n") << false << "rostela.mdb" << true;
}

void TestStore::settingsFile()
{
    QFETCH(QByteArray, ini);
    QFETCH(bool, server);
    QFETCH(QString, described);
    QFETCH(bool, problem);
    QTemporaryDir dir;
    if (!ini.isEmpty()) {
        QFile f(dir.filePath(QStringLiteral("rostela.ini")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(ini);
    }
    QString why;
    const StoreLocation store = configuredStore(dir.path(), &why);
    QCOMPARE(store.isServer(), server);
    QCOMPARE(!why.isEmpty(), problem);
    if (problem)
        QVERIFY2(why.contains(QLatin1String("rostela.ini")), qPrintable(why));
    QVERIFY2(store.describe().endsWith(described), qPrintable(store.describe()));
    QVERIFY(!store.describe().contains(QLatin1String("rahasia")));
    if (!server)
        QCOMPARE(store.path, dir.filePath(QStringLiteral("rostela.mdb")));
}

void TestStore::networkFileSystems_data()
{
    QTest::addColumn<quint64>("type");
    QTest::addColumn<bool>("network");
    QTest::newRow("NFS") << quint64(0x6969) << true;
    QTest::newRow("SMB") << quint64(0x517B) << true;
    QTest::newRow("CIFS") << quint64(0xFF534D42) << true;
    QTest::newRow("SMB2") << quint64(0xFE534D42) << true;
    QTest::newRow("ext4") << quint64(0xEF53) << false;
    QTest::newRow("tmpfs") << quint64(0x01021994) << false;
    QTest::newRow("btrfs") << quint64(0x9123683E) << false;
}

void TestStore::networkFileSystems()
{
    QFETCH(quint64, type);
    QFETCH(bool, network);
    QCOMPARE(isNetworkFileSystemType(type), network);
    // Where the tests run is a local disk.
    QTemporaryDir dir;
    QVERIFY(!onNetworkFileSystem(dir.filePath(QStringLiteral("rostela.mdb"))));
}

void TestStore::serverErrors_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("shown");
    QTest::newRow("duplicate key") << "23505"
                                   << "ERROR:  duplicate key value violates unique constraint \"dosen_pkey\"\n(23505)"
                                   << 2627 << " Kode dosen sudah ada!!!\r\n";
    QTest::newRow("length check")
        << "23514"
        << "ERROR:  new row for relation \"mata_kuliah\" violates check constraint \"len_NAMA_MK\"" << 8152
        << " pajang data melebihi batas!!!\r\n";
    QTest::newRow("value too long for its type")
        << "22001"
        << "ERROR:  value too long for type character varying(6)" << 8152 << " pajang data melebihi batas!!!\r\n";
    QTest::newRow("statement cancelled") << "57014"
                                         << "ERROR:  canceling statement due to statement timeout" << 3621
                                         << " perintah dibatalkan!!!\r\n";
    QTest::newRow("kind check in the users' words, its state kept")
        << "23514"
        << "ERROR:  new row for relation \"dosen\" violates check constraint \"kind_KODE_DN\"" << 0
        << "nomor ado error : 23514\r\nketerangan : Kode dosen harus diisi dan hanya berisi angka.";
    QTest::newRow("missing table keeps its state")
        << "42P01"
        << "ERROR:  relation \"dosen\" does not exist\n(42P01)" << 0
        << "nomor ado error : 42P01\r\nketerangan : relation \"dosen\" does not exist";
}

void TestStore::serverErrors()
{
    QFETCH(QString, state);
    QFETCH(QString, text);
    QFETCH(int, number);
    QFETCH(QString, shown);
    const ProviderError e = mapSqlError(
        QSqlError(QStringLiteral("QPSQL: Unable to create query"), text, QSqlError::StatementError, state), true);
    QCOMPARE(e.number, number);
    QCOMPARE(adoErrorsText({e}), shown);
}

namespace {

qint64 backendOf(const QSqlDatabase &db)
{
    QSqlQuery q = runSql(db, QStringLiteral("SELECT pg_backend_pid()"));
    return q.next() ? q.value(0).toLongLong() : 0;
}

void addTwoTerms(const TempDatabase &db)
{
    db.addLecturer(QStringLiteral("1"), QStringLiteral("Budi"));
    db.addLecturer(QStringLiteral("2"), QStringLiteral("Sari"));
    db.addCourse(QStringLiteral("101"), QStringLiteral("Kalkulus"), QStringLiteral("3"), QStringLiteral("1"));
    db.addCourse(QStringLiteral("201"), QStringLiteral("Basis Data"), QStringLiteral("2"), QStringLiteral("3"));
    db.addOffer(QStringLiteral("101"), QStringLiteral("2004"), QStringLiteral("0"), QStringLiteral("1"));
    db.addOffer(QStringLiteral("201"), QStringLiteral("2004"), QStringLiteral("0"), QStringLiteral("2"));
    db.addOffer(QStringLiteral("201"), QStringLiteral("2004"), QStringLiteral("1"), QStringLiteral("2"));
}

RunRequest oddTerm()
{
    return RunRequest {QStringLiteral(" 2004"), QStringLiteral("0"), QDate(2004, 9, 4), QDate(2005, 1, 29)};
}

QStringList asRows(const QList<JadualRow> &rows)
{
    QStringList out;
    for (const JadualRow &r : rows)
        out << QStringLiteral("%1|%2|%3|%4")
                   .arg(r.kodeTawar, r.tanggal.toString(Qt::ISODate))
                   .arg(r.session)
                   .arg(r.pertemuan);
    return out;
}

const char *const kTimetable = "SELECT KODE_TAWAR, TANGGAL, SESSION_KE, PERTEMUAN_KE FROM JADUAL_MK ORDER BY rowid";

// Another program's run of the other term: it holds the timetable's lock, then
// replaces the timetable with one row of its own and commits. Its own connection,
// plain queries only (the program's error list belongs to the main thread).
class OtherRunThread : public QThread {
public:
    OtherRunThread(StoreLocation store, int holdMs) : m_store(std::move(store)), m_holdMs(holdMs) { }
    QAtomicInt locked {0};
    QString failure;

protected:
    void run() override
    {
        const QString name = QStringLiteral("other-run");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
            db.setHostName(m_store.host);
            db.setPort(m_store.port);
            db.setUserName(m_store.user);
            db.setDatabaseName(m_store.name);
            if (!db.open()) {
                failure = db.lastError().text();
                locked = 1;
                return;
            }
            QSqlQuery q(db);
            const bool ok = db.transaction() && q.exec(QStringLiteral("SELECT pg_advisory_xact_lock(21071, 1)"));
            locked = 1;
            if (!ok) {
                failure = q.lastError().text();
            } else {
                QThread::msleep(m_holdMs);
                if (!q.exec(QStringLiteral("DELETE FROM JADUAL_MK"))
                    || !q.exec(QStringLiteral("INSERT INTO JADUAL_MK VALUES ('20120041', '2005-03-05', '4', 1)"))
                    || !db.commit())
                    failure = q.lastError().text() + db.lastError().text();
            }
            q = QSqlQuery();
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }

private:
    StoreLocation m_store;
    int m_holdMs;
};

} // namespace

void TestStore::lostConnectionIsReportedAndTheNextActionReconnects()
{
    TempDatabase db(true, true);
    db.addLecturer(QStringLiteral("1"), QStringLiteral("Budi"));
    const qint64 backend = backendOf(db.db());
    db.open(QStringLiteral("admin"));
    runSql(QSqlDatabase::database(QStringLiteral("admin"), false), QStringLiteral("SELECT pg_terminate_backend(?)"),
        {backend});
    closeDatabase(QStringLiteral("admin"));

    // The action that finds the connection gone reports it ...
    try {
        runSql(db.db(), QStringLiteral("SELECT NAMA_DN FROM DOSEN"));
        QFAIL("a query ran on a connection the server had closed");
    } catch (const DbError &e) {
        QVERIFY(!connErrors().isEmpty());
        QVERIFY2(!e.errors().first().code.isEmpty(), qPrintable(e.description()));
    }
    // ... and the next one works on a new connection.
    QSqlQuery q = runSql(db.db(), QStringLiteral("SELECT NAMA_DN FROM DOSEN"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("Budi"));
    QVERIFY(backendOf(db.db()) != backend);
}

void TestStore::connectionDroppedMidRunWritesNothing()
{
    TempDatabase db(true, true);
    addTwoTerms(db);
    db.exec(QStringLiteral("INSERT INTO JADUAL_MK VALUES ('77720031', '2003-09-06', '4', 1)"));
    // The server goes away while the run writes its third meeting.
    db.exec(QStringLiteral("CREATE FUNCTION drop_me() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                           "IF NEW.PERTEMUAN_KE = 3 THEN PERFORM pg_terminate_backend(pg_backend_pid()); END IF; "
                           "RETURN NEW; END $$"));
    db.exec(
        QStringLiteral("CREATE TRIGGER drop_me BEFORE INSERT ON JADUAL_MK FOR EACH ROW EXECUTE FUNCTION drop_me()"));

    QVERIFY_THROWS_EXCEPTION(DbError, runGeneration(db.db(), oddTerm()));
    // Reconnected, the timetable is the one before the run.
    QCOMPARE(db.rows(QLatin1String(kTimetable)), QStringList {QStringLiteral("77720031|2003-09-06|4|1")});
}

void TestStore::secondRunWaitsForTheFirst()
{
    TempDatabase db(true, true);
    addTwoTerms(db);
    OtherRunThread other(db.store(), 400);
    other.start();
    while (!other.locked)
        QThread::msleep(5);

    const RunResult run = runGeneration(db.db(), oddTerm());
    other.wait();
    QCOMPARE(other.failure, QString());
    QVERIFY(run.done);
    // The run waited for the other one and then replaced its own term whole; the
    // other run's GENAP row is another term's and stays.
    QCOMPARE(
        db.rows(QLatin1String(kTimetable)), QStringList {QStringLiteral("20120041|2005-03-05|4|1")} + asRows(run.rows));
    QVERIFY(!run.rows.isEmpty());
}

void TestStore::secondRunIsRefusedAfterTheTimeOut()
{
    TempDatabase db(false, true);
    db.open(QStringLiteral("Conn_DB"), 200); // a command time-out of 0.2 s
    addTwoTerms(db);
    OtherRunThread other(db.store(), 1500);
    other.start();
    while (!other.locked)
        QThread::msleep(5);

    const RunResult run = runGeneration(db.db(), oddTerm());
    QVERIFY(!run.done);
    QCOMPARE(run.messages, QStringList {QString::fromUtf8(kMsgOtherRun)});
    other.wait();
    QCOMPARE(other.failure, QString());
    // The other run's timetable stands, whole.
    QCOMPARE(db.rows(QLatin1String(kTimetable)), QStringList {QStringLiteral("20120041|2005-03-05|4|1")});
}

void TestStore::serverDatabaseWithoutTablesIsRefused()
{
    const StoreLocation empty = TestServer::instance().createDatabase(true);
    try {
        openStore(empty, QStringLiteral("empty"));
        QFAIL("an empty database was taken for the program's");
    } catch (const DbError &e) {
        QVERIFY(!e.errors().first().code.isEmpty());
    }
    QVERIFY(!QSqlDatabase::contains(QStringLiteral("empty")));
    TestServer::instance().dropDatabase(empty);
}

// What only reads (the tool's export and check) opens the server database read-only.
void TestStore::readOnlyServerConnectionWritesNothing()
{
    TempDatabase db(true, true);
    db.addLecturer(QStringLiteral("1"), QStringLiteral("Budi"));
    openStore(db.store(), QStringLiteral("reader"), QString(), DbAccess::ReadOnly);
    const QSqlDatabase reader = QSqlDatabase::database(QStringLiteral("reader"), false);
    QSqlQuery q = runSql(reader, QStringLiteral("SELECT NAMA_DN FROM DOSEN"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("Budi"));
    q = QSqlQuery();
    try {
        runSql(reader, QStringLiteral("DELETE FROM DOSEN"));
        QFAIL("a read-only connection deleted rows");
    } catch (const DbError &e) {
        QCOMPARE(e.errors().first().code, QStringLiteral("25006"));
    }
    closeDatabase(QStringLiteral("reader"));
    QCOMPARE(db.rows(QStringLiteral("SELECT NAMA_DN FROM DOSEN")), QStringList {QStringLiteral("Budi")});
}

void TestStore::passwordAskedWhenThePasswordFileHasNone()
{
    TempDatabase db(false, true);
    const QString password = QUuid::createUuid().toString(QUuid::Id128);
    const StoreLocation login = TestServer::instance().createLogin(db.store().name, password);
    qputenv("PGPASSFILE", QFile::encodeName(db.folder() + QStringLiteral("/none")));

    QList<bool> asked;
    QStringList users;
    // A wrong password asks again; the right one opens.
    openProgramStore(login, [&](const StoreLocation &store, bool again) -> std::optional<QString> {
        asked << again;
        users << store.user;
        return asked.size() == 1 ? QStringLiteral("wrong") : password;
    });
    QCOMPARE(asked, (QList<bool> {false, true}));
    QCOMPARE(users, (QStringList {login.user, login.user}));
    QVERIFY(Conn_DB().isOpen());
    closeDatabase();

    // Cancelled: not opened, and the report says why.
    asked.clear();
    try {
        openProgramStore(login, [&](const StoreLocation &, bool again) -> std::optional<QString> {
            asked << again;
            return std::nullopt;
        });
        QFAIL("opened without a password");
    } catch (const DbError &e) {
        QVERIFY(passwordRefused(e));
        QVERIFY2(!adoErrorsText(e.errors()).contains(password), "the report shows the password");
    }
    QCOMPARE(asked, QList<bool> {false});
    QVERIFY(!Conn_DB().isOpen());
    qunsetenv("PGPASSFILE");
}

void TestStore::passwordFromThePasswordFile()
{
    TempDatabase db(false, true);
    const QString password = QUuid::createUuid().toString(QUuid::Id128);
    const StoreLocation login = TestServer::instance().createLogin(db.store().name, password);
    const QString file = db.folder() + QStringLiteral("/pgpass");
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("*:*:%1:%2:%3\n").arg(login.name, login.user, password).toUtf8());
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    qputenv("PGPASSFILE", QFile::encodeName(file));
    bool asked = false;
    openProgramStore(login, [&](const StoreLocation &, bool) -> std::optional<QString> {
        asked = true;
        return std::nullopt;
    });
    QVERIFY(!asked);
    QVERIFY(Conn_DB().isOpen());
    QCOMPARE(runSql(Conn_DB(), QStringLiteral("SELECT current_user")).next(), true);
    closeDatabase();
    qunsetenv("PGPASSFILE");
}

void TestStore::urlsReadAsLibpqReadsThem_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("sslmode");
    QTest::addColumn<bool>("valid");
    QTest::newRow("password after the user") << "postgresql://staf:pw@host/db" << "staf" << "pw" << "host" << 5432 << ""
                                             << true;
    QTest::newRow("encoded password with @ and :")
        << "postgresql://staf:p%40ss%3Aw@db.fakultas:5433/rostela" << "staf" << "p@ss:w" << "db.fakultas" << 5433
        << "" << true;
    QTest::newRow("an @ in the password itself") << "postgresql://staf:a@b@host/db" << "staf" << "a@b" << "host"
                                                 << 5432 << "" << true;
    QTest::newRow("sslmode and root certificate")
        << "postgresql://staf@host/db?sslmode=verify-full&sslrootcert=%2Fetc%2Fca.pem" << "staf" << "" << "host"
        << 5432 << "verify-full" << true;
    QTest::newRow("IPv6 address") << "postgresql://staf@[2001:db8::1]:6543/db" << "staf" << ""
                                  << "2001:db8::1" << 6543 << "" << true;
    QTest::newRow("everything as parameters")
        << "postgresql:///db?host=db.fakultas&port=5434&user=staf&password=pw&sslmode=require" << "staf" << "pw"
        << "db.fakultas" << 5434 << "require" << true;
    QTest::newRow("unknown sslmode") << "postgresql://staf:pw@host/db?sslmode=always" << "" << "pw" << "" << 0 << ""
                                     << false;
    QTest::newRow("unknown parameter") << "postgresql://staf:pw@host/db?passwd=pw" << "" << "pw" << "" << 0 << ""
                                       << false;
    QTest::newRow("two servers") << "postgresql://staf:pw@a,b/db" << "" << "pw" << "" << 0 << "" << false;
}

void TestStore::urlsReadAsLibpqReadsThem()
{
    QFETCH(QString, text);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(QString, sslmode);
    QFETCH(bool, valid);
    QString problem;
    const std::optional<StoreLocation> store = parseStoreText(text, &problem);
    QCOMPARE(store.has_value(), valid);
    if (!valid) {
        QVERIFY(!problem.isEmpty());
        QVERIFY2(!problem.contains(QLatin1String("pw")), qPrintable(problem));
        return;
    }
    QCOMPARE(store->user, user);
    QCOMPARE(store->password, password);
    QCOMPARE(store->host, host);
    QCOMPARE(store->port, port);
    QCOMPARE(store->sslMode, sslmode);
    // What the program shows of the store never holds the password.
    if (!password.isEmpty()) {
        QVERIFY2(!store->text().contains(password), qPrintable(store->text()));
        QVERIFY2(!store->describe().contains(password), qPrintable(store->describe()));
    }
}

void TestStore::noPasswordInClearTextToTheNetwork_data()
{
    QTest::addColumn<QString>("sslmode");
    QTest::addColumn<bool>("fromPasswordFile");
    QTest::addColumn<bool>("sent");
    QTest::newRow("libpq's default, password given") << "" << false << false;
    QTest::newRow("prefer, password from the password file") << "prefer" << true << false;
    QTest::newRow("allow") << "allow" << false << false;
    QTest::newRow("require") << "require" << true << false;
    // Written out on purpose: then it goes, which also shows the fake server hears a password.
    QTest::newRow("disable, written explicitly") << "disable" << false << true;
}

void TestStore::noPasswordInClearTextToTheNetwork()
{
    QFETCH(QString, sslmode);
    QFETCH(bool, fromPasswordFile);
    QFETCH(bool, sent);
    const QString password = QStringLiteral("Geheim%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(12));
    FakeServer server;
    StoreLocation store;
    store.kind = StoreLocation::Kind::Server;
    store.host = QStringLiteral("127.0.0.1");
    store.port = server.port();
    store.name = QStringLiteral("rostela");
    store.user = QStringLiteral("staf");
    store.sslMode = sslmode;
    QTemporaryDir dir;
    const QString passFile = dir.filePath(QStringLiteral("pgpass"));
    {
        QFile f(passFile);
        QVERIFY(f.open(QIODevice::WriteOnly));
        if (fromPasswordFile)
            f.write(QStringLiteral("*:*:*:staf:%1\n").arg(password).toUtf8());
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    qputenv("PGPASSFILE", QFile::encodeName(passFile));
    try {
        openStore(store, QStringLiteral("fake"), fromPasswordFile ? QString() : password);
        QFAIL("the fake server let the program in");
    } catch (const DbError &e) {
        QVERIFY2(!e.description().contains(password), qPrintable(e.description()));
        QVERIFY2(!e.description().contains(QLatin1Char('\n')), qPrintable(e.description()));
        if (!sent && sslmode != QLatin1String("require"))
            QVERIFY2(e.description().contains(QLatin1String("sslmode=disable")), qPrintable(e.description()));
    }
    qunsetenv("PGPASSFILE");
    QVERIFY(!QSqlDatabase::contains(QStringLiteral("fake")));
    QCOMPARE(server.gotPassword(), sent);
    QCOMPARE(server.received().contains(password.toUtf8()), sent);
}

void TestStore::stoppedServerEndsTheCommandWithinItsBound()
{
    TempDatabase db(true, true);
    db.addLecturer(QStringLiteral("1"), QStringLiteral("Budi"));
    const qint64 backend = backendOf(db.db());
    QVERIFY(backend > 0);
    setServerAnswerBound(1500);
    // A stopped process still has its connection acknowledged by the kernel: only
    // the program's own bound ends the wait.
    QCOMPARE(::kill(pid_t(backend), SIGSTOP), 0);
    QString message;
    try {
        runSql(db.db(), QStringLiteral("SELECT NAMA_DN FROM DOSEN"));
    } catch (const DbError &e) {
        message = e.description();
    }
    ::kill(pid_t(backend), SIGCONT);
    setServerAnswerBound(0);
    QVERIFY2(message.contains(QLatin1String("did not answer within 2 seconds")), qPrintable(message));
    QVERIFY(!message.contains(QLatin1Char('\n')));
    // The next action works on a new connection.
    QSqlQuery q = runSql(db.db(), QStringLiteral("SELECT NAMA_DN FROM DOSEN"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("Budi"));
    QVERIFY(backendOf(db.db()) != backend);
}

void TestStore::newerServerDatabaseIsRefused()
{
    TempDatabase db(true, true);
    db.exec(QStringLiteral("CREATE OR REPLACE FUNCTION rostela_schema_version() RETURNS integer LANGUAGE sql "
                           "STABLE AS $$ SELECT %1 $$")
                .arg(kSchemaVersion + 1));
    closeDatabase();
    for (const DbAccess access : {DbAccess::ReadWrite, DbAccess::ReadOnly}) {
        try {
            openStore(db.store(), QStringLiteral("newer"), QString(), access);
            QFAIL("a database of a newer version was opened");
        } catch (const DbError &e) {
            QVERIFY2(e.description().contains(QLatin1String("dibuat oleh versi program yang lebih baru")),
                qPrintable(e.description()));
        }
        QVERIFY(!QSqlDatabase::contains(QStringLiteral("newer")));
    }
}

QTEST_GUILESS_MAIN(TestStore)
#include "test_store.moc"
