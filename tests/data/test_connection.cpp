// Opening the database file: only an existing, writable SQLite file gives a
// connection; every other file is reported and left exactly as it was.
#include "ui/form_registry.h"
#include "shell/mdi_main_menu.h"
#include "ui/status_line.h"
#include "data/database.h"
#include "data/db_error.h"
#include "data/error_text.h"
#include "data/program_folder.h"
#include "data/sql.h"
#include "scripted_messages.h"
#include "temp_database.h"

#include <QCloseEvent>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace rostela;

namespace {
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
};

void TestConnection::startUp_data()
{
    QTest::addColumn<QString>("content"); // "none", "valid" or raw bytes of the file
    QTest::addColumn<QString>("report");  // the start of the one box shown, empty for none
    QTest::addColumn<QString>("panel");
    QTest::newRow("missing file") << "none" << "nomor ado error : 14\r\nketerangan : unable to open database file: "
                                  << "";
    QTest::newRow("valid database") << "valid" << "" << "Connected...";
    QTest::newRow("old Jet file") << QString("\1") + QString(255, QChar('\0')) + "Standard Jet DB" + QString(1000, QChar('x'))
                                  << "nomor ado error : 26\r\nketerangan : file is not a database" << "";
    QTest::newRow("empty file") << "" << "" << "Connected...";
}

void TestConnection::startUp()
{
    QFETCH(QString, content);
    QFETCH(QString, report);
    QFETCH(QString, panel);
    ScriptedMessages boxes;
    QTemporaryDir dir;
    setProgramFolder(dir.path());
    const QString path = databasePath();
    if (content == "valid") {
        createDatabaseFile(path);
    } else if (content != "none") {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content.toLatin1());
    }
    const QByteArray before = digest(path);

    {
        MDIfrmMainMenu main;
        QCOMPARE(main.statusPanel(4)->text(), panel);
        QCOMPARE(Conn_DB().isOpen(), !panel.isEmpty());
        if (report.isEmpty()) {
            QCOMPARE(boxes.count(), 0);
        } else {
            QCOMPARE(boxes.count(), 1);
            QVERIFY2(boxes.last().text.startsWith(report), qPrintable(boxes.last().text));
            if (content == "none") // which file is missing
                QVERIFY2(boxes.last().text.endsWith(QDir::toNativeSeparators(path)), qPrintable(boxes.last().text));
            QCOMPARE(boxes.last().title, QString("Rostela Management"));
        }
        main.close();
    }
    QCOMPARE(digest(path), before);
    QCOMPARE(QFile::exists(path), content != "none");
    setProgramFolder(QString());
}

void TestConnection::readOnlyFileIsRefused()
{
    QTemporaryDir dir;
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                          | QFileDevice::ReadOther | QFileDevice::ExeOther | QFileDevice::ReadGroup
                                          | QFileDevice::ExeGroup);
    const QString path = dir.path() + "/rostela.mdb";
    createDatabaseFile(path);
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    const QByteArray before = digest(path);

    // Root writes to any file; the probe runs as an ordinary user as the staff would.
    QProcess probe;
    if (geteuid() == 0)
        probe.start("setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups", CONNECTION_PROBE, path});
    else
        probe.start(CONNECTION_PROBE, {path});
    QVERIFY(probe.waitForFinished(30000));
    QCOMPARE(probe.exitCode(), 0);
    QCOMPARE(QString::fromLocal8Bit(probe.readAllStandardOutput()),
             QString("nomor ado error : 8\r\nketerangan : attempt to write a readonly database"));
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
            openDatabaseFile(db.path(), QString::fromLatin1(kConnName), 100);
            QFAIL("a locked file opened");
        } catch (const DbError &e) {
            QCOMPARE(e.number(), 5);
            QCOMPARE(adoErrorsText(connErrors()), QString("nomor ado error : 5\r\nketerangan : database is locked"));
        }
        QVERIFY(!Conn_DB().isOpen());
        runSql(other, "ROLLBACK");
        other.close();
    }
    QSqlDatabase::removeDatabase("other");
    openDatabaseFile(db.path());
    QVERIFY(Conn_DB().isOpen());
    QCOMPARE(db.scalar("SELECT count(*) FROM HARI_LIBUR").toInt(), 0);
}

namespace {
// A child that notes whether the connection was still there when it closed.
class ClosingProbe : public QWidget {
public:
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
    auto *main = new MDIfrmMainMenu;
    main->show();
    QVERIFY(Conn_DB().isOpen());
    QPointer<ClosingProbe> child = FormRegistry::open<ClosingProbe>();
    // A form with queries of its own on the connection: they must be gone before it closes.
    main->mnuDef_Um->trigger();
    QVERIFY(FormRegistry::findByName("Frm_Definisi"));
    QTest::failOnWarning(QRegularExpression("still in use"));
    ClosingProbe::closed = 0;
    QVERIFY(main->close());
    // The children close first, running their own steps, then the connection goes.
    QCOMPARE(ClosingProbe::closed, 1);
    QVERIFY(ClosingProbe::connectionOpenThen);
    QVERIFY(!Conn_DB().isValid());
    QCOMPARE(boxes.count(), 0);
    delete main;
    QVERIFY(child.isNull());
}

QTEST_MAIN(TestConnection)
#include "test_connection.moc"
