// Opening the database file: only an existing, writable SQLite file gives a
// connection; every other file is reported and left exactly as it was.
#include "data/busy_bound.h"
#include "data/database.h"
#include "data/db_error.h"
#include "data/error_text.h"
#include "data/program_folder.h"
#include "data/sql.h"
#include "scripted_messages.h"
#include "shell/mdi_main_menu.h"
#include "temp_database.h"
#include "ui/form_registry.h"
#include "ui/status_line.h"

#include <QCloseEvent>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QMdiSubWindow>
#include <QTest>

#include <unistd.h>

using namespace rostela;

namespace {
// An empty result stands for a file that cannot be opened. An existing file of zero bytes still
// hashes to 32 bytes, so a missing file that gets created between two digests shows up as a
// change.
QByteArray digest(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}
} // namespace

class TestConnection : public QObject {
    Q_OBJECT
private slots:
    void startUp_data();
    void startUp();
    void readOnlyFileIsRefused();
    void lockedFileIsReported();
    void closingTheMainWindowClosesTheConnection();
    void waitsInOneTransactionShareOneBound();
    void failuresAboutTheFileNameIt_data();
    void failuresAboutTheFileNameIt();
};

// Ten statements that each meet another program's lock, in one transaction: the
// time-out bounds the transaction, not each statement (which would be ten times it).
void TestConnection::waitsInOneTransactionShareOneBound()
{
    TempDatabase db;
    QSqlDatabase conn = Conn_DB();
    setBusyBound(conn, 300);
    QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other");
    other.setDatabaseName(db.path());
    QVERIFY(other.open());
    // The lock is taken by a second connection to the same file, because SQLite does not make a
    // connection wait for its own locks.
    runSql(other, "BEGIN EXCLUSIVE");
    runSql(other, "INSERT INTO HARI_LIBUR VALUES ('2004', '2004-01-01')");
    int refused = 0;
    QElapsedTimer clock;
    clock.start();
    {
        // Lives for the whole loop, so the ten statements draw on one 300 ms allowance. The block
        // ends it before the separate transaction below starts.
        const BusyOperation bound(conn);
        for (int i = 0; i < 10; ++i) {
            try {
                runSql(conn, "SELECT count(*) FROM HARI_LIBUR");
            } catch (const DbError &e) {
                // 5 is SQLite's busy code. A failure with another number leaves the count below 10
                // and so fails the test later.
                refused += e.number() == 5 ? 1 : 0;
            }
        }
    }
    // Read before the transaction below, whose own wait must not be added to the measured time.
    const qint64 waited = clock.elapsed();
    // A transaction takes its write lock first: it waits once and is refused whole.
    int refusedWhole = 0;
    try {
        inTransaction(conn, [&] { runSql(conn, "SELECT count(*) FROM HARI_LIBUR"); });
    } catch (const DbError &e) {
        refusedWhole = e.number();
    }
    runSql(other, "ROLLBACK");
    other.close();
    // The handle must let go of the connection before the name is removed, or Qt warns that the
    // connection is still in use.
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase("other");
    // The results are checked only after the clean-up, because a failing QCOMPARE returns at once
    // and would leave the second connection and its lock behind.
    QCOMPARE(refused, 10);
    QCOMPARE(refusedWhole, 5);
    // At least one full wait of 300 ms must have passed, but less than 1500 ms. Ten statements
    // each waiting on their own would take about 3000 ms.
    QVERIFY2(waited >= 300 && waited < 10 * 300 / 2, qPrintable(QString::number(waited)));
}

void TestConnection::failuresAboutTheFileNameIt_data()
{
    QTest::addColumn<QString>("failure");
    // Holds the report without the path, which is known only once the temporary database exists.
    // The test appends it for the rows where the file is to be named.
    QTest::addColumn<QString>("report");
    QTest::newRow("disk full") << "full"
                               << "nomor ado error : 13\r\nketerangan : database or disk is full: ";
    QTest::newRow("locked by another program") << "locked"
                                               << "nomor ado error : 5\r\nketerangan : database is locked: ";
    QTest::newRow("a statement's own fault names no file")
        << "syntax"
        << "nomor ado error : 1\r\nketerangan : no such table: NOWHERE";
}

void TestConnection::failuresAboutTheFileNameIt()
{
    QFETCH(QString, failure);
    QFETCH(QString, report);
    TempDatabase db;
    QSqlDatabase conn = Conn_DB();
    QString sql = "SELECT count(*) FROM HARI_LIBUR";
    QVariantList values;
    if (failure == "full") {
        // Capping the file at its present number of pages leaves no room to grow, so storing an
        // address of 100000 characters fails with SQLite's code 13, disk full, without filling a
        // real disk.
        const int pages = db.scalar("PRAGMA page_count").toInt();
        runSql(conn, QString("PRAGMA max_page_count = %1").arg(pages));
        sql = "INSERT INTO DOSEN (KODE_DN, NAMA_DN, ALAMAT_DN) VALUES ('9', 'X', ?)";
        values << QString(100000, QChar('a'));
    } else if (failure == "syntax") {
        sql = "SELECT * FROM NOWHERE";
    }
    QSqlDatabase other;
    if (failure == "locked") {
        // A short bound keeps this row quick, as the statement is bound to run into the lock.
        setBusyBound(conn, 50);
        other = QSqlDatabase::addDatabase("QSQLITE", "other");
        other.setDatabaseName(db.path());
        QVERIFY(other.open());
        runSql(other, "BEGIN EXCLUSIVE");
        runSql(other, "INSERT INTO HARI_LIBUR VALUES ('2004', '2004-01-01')");
    }
    QString shown;
    try {
        runSql(conn, sql, values);
        QFAIL("the statement ran");
    } catch (const DbError &) {
        // The text is taken right here, before the clean-up below runs further statements.
        shown = adoErrorsText(connErrors());
    }
    // Only the "locked" row gave this handle a connection; a default-constructed one is not valid
    // and needs no clean-up.
    if (other.isValid()) {
        runSql(other, "ROLLBACK");
        other.close();
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase("other");
    }
    QVERIFY2(shown.startsWith(report), qPrintable(shown));
    // The prefix check above would also pass with extra text after it. Here the whole text is
    // compared: the path must follow for a full or locked file, and nothing may follow for the
    // missing table.
    if (failure != "syntax")
        QCOMPARE(shown, report + QDir::toNativeSeparators(db.path()));
    else
        QCOMPARE(shown, report);
}

void TestConnection::startUp_data()
{
    // Besides "none" and "valid", the words "foreign" and "version0" also select a prepared
    // database. Other content is written to the file as it stands, so a raw row must not use one
    // of these words.
    QTest::addColumn<QString>("content"); // "none", "valid" or raw bytes of the file
    QTest::addColumn<QString>("report");  // the start of the one box shown, empty for none
    QTest::addColumn<QString>("panel");
    QTest::newRow("missing file") << "none"
                                  << "Berkas basis data tidak ditemukan. Program tidak membuat basis data sendiri: "
                                     "salin berkas rostela.mdb (atau cadangannya) ke folder program, atau buat basis "
                                     "data kosong dengan perintah \"rostela-db init\", lalu jalankan program lagi.\r\n"
                                     "Berkas: "
                                  << "";
    QTest::newRow("valid database") << "valid"
                                    << ""
                                    << "Connected...";
    // The file does not begin with SQLite's own header, so the engine itself refuses it with code
    // 26. The two rows after this one get the same number but the program's own wording, since
    // SQLite can open those files.
    QTest::newRow("old Jet file") << QString("\1") + QString(255, QChar('\0')) + "Standard Jet DB"
            + QString(1000, QChar('x'))
                                  << "nomor ado error : 26\r\nketerangan : file is not a database: "
                                  << "";
    // SQLite opens these as empty databases; they hold nothing of the program's.
    QTest::newRow("empty file") << ""
                                << "nomor ado error : 26\r\nketerangan : bukan basis data Rostela: "
                                << "";
    QTest::newRow("other program's database") << "foreign"
                                              << "nomor ado error : 26\r\nketerangan : bukan basis data Rostela: "
                                              << "";
    // The tables decide, never the version number alone.
    QTest::newRow("the tables, version 0") << "version0"
                                           << ""
                                           << "Connected...";
}

void TestConnection::startUp()
{
    QFETCH(QString, content);
    QFETCH(QString, report);
    QFETCH(QString, panel);
    ScriptedMessages boxes;
    QTemporaryDir dir;
    setProgramFolder(dir.path());
    // Asked for only after the program folder is set, so that the path lies in the temporary
    // folder.
    const QString path = databasePath();
    if (content == "valid" || content == "version0") {
        createDatabaseFile(path);
        if (content == "version0") {
            QSqlDatabase raw = QSqlDatabase::addDatabase("QSQLITE", "raw");
            raw.setDatabaseName(path);
            QVERIFY(raw.open());
            // Only the version number is reset; the tables stay as createDatabaseFile made them,
            // and the start must still succeed.
            runSql(raw, "PRAGMA user_version = 0");
            raw.close();
            raw = QSqlDatabase();
            QSqlDatabase::removeDatabase("raw");
        }
    } else if (content == "foreign") {
        QSqlDatabase raw = QSqlDatabase::addDatabase("QSQLITE", "raw");
        raw.setDatabaseName(path);
        QVERIFY(raw.open());
        runSql(raw, "CREATE TABLE notes (body TEXT)");
        // Shares a table name with the program but has a single column x, so finding a table
        // called DOSEN is not enough to accept the file.
        runSql(raw, "CREATE TABLE DOSEN (x)");
        raw.close();
        raw = QSqlDatabase();
        QSqlDatabase::removeDatabase("raw");
    } else if (content != "none") {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Latin-1 turns each character into one byte, including the zero characters of the Jet
        // row. Empty content leaves a file of zero bytes.
        f.write(content.toLatin1());
    }
    // Taken once the preparing connections are closed, so that later differences come from the
    // program's start alone.
    const QByteArray before = digest(path);

    {
        // The constructor already tries to connect, so the panel and the box can be checked as
        // soon as it returns.
        MDIfrmMainMenu main;
        QCOMPARE(main.statusPanel(4)->text(), panel);
        // The panel text doubles as the expected state: "Connected..." goes with an open
        // connection, an empty panel with none.
        QCOMPARE(Conn_DB().isOpen(), !panel.isEmpty());
        if (report.isEmpty()) {
            QCOMPARE(boxes.count(), 0);
        } else {
            QCOMPARE(boxes.count(), 1);
            QVERIFY2(boxes.last().text.startsWith(report), qPrintable(boxes.last().text));
            // Every report says which file it is about.
            QVERIFY2(boxes.last().text.endsWith(QDir::toNativeSeparators(path)), qPrintable(boxes.last().text));
            QCOMPARE(boxes.last().title, QString("Rostela Management"));
            // The windows that need the database stay closed, each saying why in the same words.
            main.runCommand(MainCommand::Dosen);
            main.runCommand(MainCommand::KuliahBaru);
            // One box from the start and one for each of the two refused commands.
            QCOMPARE(boxes.count(), 3);
            QVERIFY2(boxes.last().text.startsWith(QStringLiteral("Basis data belum terbuka")), qPrintable(boxes.last().text));
            QVERIFY(boxes.last().text.endsWith(QDir::toNativeSeparators(path)));
            QVERIFY(main.findChildren<QMdiSubWindow *>().isEmpty());
        }
        main.close();
    }
    // The window is closed and destroyed by now, so the digest covers the start, the refused
    // commands and the shutdown.
    QCOMPARE(digest(path), before);
    QCOMPARE(QFile::exists(path), content != "none");
    // The folder setting outlives this row, so it is reset before the temporary folder disappears.
    setProgramFolder(QString());
}

void TestConnection::readOnlyFileIsRefused()
{
    QTemporaryDir dir;
    // QTemporaryDir gives access to its owner alone. The probe may run as another user, who must
    // be able to enter the folder and read the file, yet not write there.
    QFile::setPermissions(dir.path(),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther
            | QFileDevice::ExeOther | QFileDevice::ReadGroup | QFileDevice::ExeGroup);
    const QString path = dir.path() + "/rostela.mdb";
    createDatabaseFile(path);
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    const QByteArray before = digest(path);

    // Root writes to any file; the probe runs as an ordinary user as the staff would.
    QProcess probe;
    // Dropping the supplementary groups as well leaves the probe with only the rights that the
    // file grants to others.
    if (geteuid() == 0)
        probe.start("setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups", CONNECTION_PROBE, path});
    else
        probe.start(CONNECTION_PROBE, {path});
    QVERIFY(probe.waitForFinished(30000));
    // The probe returns 0 whether the file opened or was refused, and 2 for a wrong number of
    // arguments. The printed text below is what tells a refusal from a success.
    QCOMPARE(probe.exitCode(), 0);
    QCOMPARE(QString::fromLocal8Bit(probe.readAllStandardOutput()),
        QString("nomor ado error : 8\r\nketerangan : attempt to write a readonly database: ") + path);
    QCOMPARE(digest(path), before);
}

void TestConnection::lockedFileIsReported()
{
    TempDatabase db(false);
    // Another program holds the file in a write transaction.
    {
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other");
        other.setDatabaseName(db.path());
        QVERIFY(other.open());
        runSql(other, "BEGIN EXCLUSIVE");
        runSql(other, "INSERT INTO HARI_LIBUR VALUES ('2004', '2004-01-01')");
        try {
            // The connection is given the program's own name, so the check of Conn_DB() below
            // looks at the very connection that failed to open.
            openDatabaseFile(db.path(), QString::fromLatin1(kConnName), 100);
            QFAIL("a locked file opened");
        } catch (const DbError &e) {
            QCOMPARE(e.number(), 5);
            QCOMPARE(adoErrorsText(connErrors()),
                QString("nomor ado error : 5\r\nketerangan : database is locked: ") + db.path());
        }
        QVERIFY(!Conn_DB().isOpen());
        // The program's start reports the lock, naming the file, and stays without a connection.
        {
            ScriptedMessages boxes;
            setProgramFolder(db.folder());
            // With false the constructor makes no attempt to connect, as the count of zero boxes
            // confirms. The report must then come from connectAtStart().
            MDIfrmMainMenu main(nullptr, false);
            QCOMPARE(boxes.count(), 0);
            main.connectAtStart();
            QCOMPARE(boxes.texts(),
                QStringList(QString("nomor ado error : 5\r\nketerangan : database is locked: ")
                    + QDir::toNativeSeparators(db.path())));
            QCOMPARE(main.statusPanel(4)->text(), QString());
            QVERIFY(!Conn_DB().isOpen());
            main.close();
        }
        runSql(other, "ROLLBACK");
        other.close();
    }
    // Placed after the block so that the handle has gone out of scope before the connection's name
    // is removed.
    QSqlDatabase::removeDatabase("other");
    // With the lock gone the same file opens normally. The count of 0 shows that the other
    // connection's row was rolled back.
    openDatabaseFile(db.path());
    QVERIFY(Conn_DB().isOpen());
    QCOMPARE(db.scalar("SELECT count(*) FROM HARI_LIBUR").toInt(), 0);
}

namespace {
// A child that notes whether the connection was still there when it closed.
class ClosingProbe : public QWidget {
public:
    // Static, so that the results can still be read after the widget itself has been deleted.
    static inline int closed = 0;
    static inline bool connectionOpenThen = false;

protected:
    void closeEvent(QCloseEvent *event) override
    {
        ++closed;
        connectionOpenThen = Conn_DB().isOpen();
        QWidget::closeEvent(event);
    }
};
} // namespace

void TestConnection::closingTheMainWindowClosesTheConnection()
{
    ScriptedMessages boxes;
    TempDatabase db(false);
    // Created on the heap so that the state can be checked between closing the window and deleting
    // it.
    auto *main = new MDIfrmMainMenu;
    main->show();
    QVERIFY(Conn_DB().isOpen());
    QPointer<ClosingProbe> child = FormRegistry::open<ClosingProbe>();
    // A form with queries of its own on the connection: they must be gone before it closes.
    main->mnuDef_Um->trigger();
    QVERIFY(FormRegistry::findByName("Frm_Definisi"));
    // Qt gives this warning when a connection is removed while queries still use it. Here it
    // becomes a test failure, which catches a form that outlives the connection.
    QTest::failOnWarning(QRegularExpression("still in use"));
    ClosingProbe::closed = 0;
    QVERIFY(main->close());
    // The children close first, running their own steps, then the connection goes.
    QCOMPARE(ClosingProbe::closed, 1);
    QVERIFY(ClosingProbe::connectionOpenThen);
    // Not valid is stronger than not open: the connection has been removed, not just closed.
    QVERIFY(!Conn_DB().isValid());
    QCOMPARE(boxes.count(), 0);
    delete main;
    QVERIFY(child.isNull());
}

QTEST_MAIN(TestConnection)
#include "test_connection.moc"
