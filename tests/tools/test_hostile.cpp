// Crafted stores and hostile command lines: what the tool leaves in the files and
// the store, and the one line it says. Runs on a file, and (ROSTELA_TEST_STORE=
// postgresql) on a server database for the cases that are about the store.
#include "data/database.h"
#include "data/db_error.h"
#include "data/sql.h"
#include "data/store.h"
#include "generate/generation_run.h"
#include "output/xlsx_export.h"
#include "temp_database.h"
#include "test_server.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSemaphore>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <sys/stat.h>
#include <unistd.h>

using namespace rostela;

namespace {

// Runs the command line tool as a child process against prepared stores and checks its exit code,
// its error text, the files it leaves and the rows in the store. Each row of cases_data() names a
// fixture and the arguments; cases() builds that fixture, closes its connection, reads the
// timetable with storeRows(), runs the tool and compares. Closing first matters, because the tool
// and storeRows() use connections of their own. Two further tests work inside this process with
// two connections on one store: one on a read snapshot, one on overlapping transactions.
struct Run {
    int exitCode = -1;
    QString err;
    QByteArray out;
};

// A prefix is a program with its own arguments that starts the tool in turn, such as prlimit; the
// tool's path and arguments are added after it. Without a prefix the tool is started directly. No
// shell is involved, so a line break inside an argument arrives unchanged.
Run runTool(const QStringList &args, const QStringList &prefix = {}, bool withoutRuntimeFolder = false)
{
    QProcess process;
    if (withoutRuntimeFolder) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        // The platform setting goes as well, so the tool cannot inherit a choice made for the test
        // run and has to manage by itself.
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        process.setProcessEnvironment(env);
    }
    if (prefix.isEmpty())
        process.start(QStringLiteral(ROSTELA_DB_TOOL), args);
    else
        process.start(prefix.first(), prefix.mid(1) + QStringList {QStringLiteral(ROSTELA_DB_TOOL)} + args);
    // A tool that hangs is killed after two minutes and waited for, so its exit status is settled
    // before it is read. A killed process does not count as a normal exit and gives -1.
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
    }
    Run run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    run.out = process.readAllStandardOutput();
    return run;
}

// A lecturer with one course in the odd term of 2004 and two meetings of it.
void addTeaching(const TempDatabase &db, const QString &kodeDn, const QString &nama, int n)
{
    // n must differ between calls, since it makes the course number: 1 gives 101 and 60 gives 160.
    // The timetable rows below rebuild the offer's code from it, as 10120040.
    const QString course = QString::number(100 + n);
    db.addLecturer(kodeDn, nama);
    db.addCourse(course, QStringLiteral("Mata Kuliah %1").arg(n), QStringLiteral("2"), QStringLiteral("1"));
    db.addOffer(course, QStringLiteral("2004"), QStringLiteral("0"), kodeDn);
    // Both rows have the same date and PERTEMUAN_KE 1, in the neighbouring sessions 4 and 5.
    for (const char *session : {"4", "5"})
        db.exec(QStringLiteral("INSERT INTO JADUAL_MK (KODE_TAWAR, TANGGAL, SESSION_KE, PERTEMUAN_KE) VALUES (?, ?, ?, 1)"),
            {course + QStringLiteral("20040"), QStringLiteral("2004-09-04"), QLatin1String(session)});
    // A fixture calls this function up to 60 times for the same term. The NOT EXISTS keeps it to
    // one run record.
    db.exec(QStringLiteral("INSERT INTO PROSES_JADUAL (TAHUN, SEMESTER, AWAL_KULIAH, AKHIR_KULIAH, WAKTU_PROSES) "
                           "SELECT '2004', '0', '2004-09-04', '2005-01-30', '2004-08-01 10:00:00' WHERE NOT EXISTS "
                           "(SELECT 1 FROM PROSES_JADUAL WHERE TAHUN = '2004' AND SEMESTER = '0')"));
}

// Lets the store take codes its checks refuse, as a login that owns the schema could.
void dropCodeChecks(const TempDatabase &db)
{
    // A lecturer code is written to DOSEN and again to DITAWAR_MK with the offer, so both
    // constraints have to go, or the second insert would be refused.
    if (db.isServer()) {
        db.exec(QStringLiteral("ALTER TABLE DOSEN DROP CONSTRAINT \"kind_KODE_DN\""));
        db.exec(QStringLiteral("ALTER TABLE DITAWAR_MK DROP CONSTRAINT \"kind_KODE_DN\""));
    } else {
        // This setting belongs to the connection and is not stored in the file. It must be made
        // before the rows are added, on the same connection, and it is gone once that is closed.
        db.exec(QStringLiteral("PRAGMA ignore_check_constraints = ON"));
    }
}

void makeNewer(const TempDatabase &db)
{
    // A server keeps its schema version as the result of a function, a file keeps it in
    // user_version. Call this after the rows are in, since from then on the store counts as newer
    // than the program.
    if (db.isServer())
        db.exec(QStringLiteral("CREATE OR REPLACE FUNCTION rostela_schema_version() RETURNS integer LANGUAGE sql "
                               "STABLE AS $$ SELECT %1 $$")
                    .arg(kSchemaVersion + 96));
    else
        db.exec(QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion + 96));
}

// Hidden entries, special files and folders are listed too, so whatever the tool creates in the
// wrong place shows up. Sorting is needed because the iterator promises no order.
QStringList filesUnder(const QString &folder)
{
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::Dirs | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (it.hasNext())
        found << QDir(folder).relativeFilePath(it.next());
    found.sort();
    return found;
}

// A file that cannot be opened reads as empty. The callers look for certain content, so a missing
// file still fails their checks.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The text of every sheet of a workbook, read back with unzip.
QByteArray workbookStrings(const QString &path)
{
    // With -p unzip writes the content of the members to its output and creates no files. It
    // resolves the * itself. Shared strings and sheets are both read because a cell's text may
    // stand in either.
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), path, QStringLiteral("xl/sharedStrings.xml"),
                                             QStringLiteral("xl/worksheets/*.xml")});
    unzip.waitForFinished(60000);
    return unzip.readAllStandardOutput();
}

// Ordered by its three columns, so comparing before and after does not depend on how the store
// arranges its rows.
const QString kTimetable = QStringLiteral("SELECT KODE_TAWAR, TANGGAL, SESSION_KE FROM JADUAL_MK ORDER BY 1, 2, 3");

// The rows of a query on a plain connection of its own, past the program's checks.
QStringList storeRows(const StoreLocation &store, const QString &sql)
{
    QStringList out;
    {
        // The connection and its query live in an inner block, because Qt wants their objects gone
        // before removeDatabase() is called for that name.
        QSqlDatabase db = QSqlDatabase::addDatabase(
            store.isServer() ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE"), QStringLiteral("plain"));
        if (store.isServer()) {
            db.setHostName(store.host);
            db.setPort(store.port);
            db.setUserName(store.user);
            db.setDatabaseName(store.name);
        } else {
            db.setDatabaseName(store.path);
        }
        // An error becomes a row of its own, so a failed read shows up as text in the comparison
        // and not as an empty table.
        if (!db.open())
            out << QStringLiteral("ERROR ") + db.lastError().text();
        QSqlQuery q(db);
        if (db.isOpen() && !q.exec(sql))
            out << QStringLiteral("ERROR ") + q.lastError().text();
        while (q.next()) {
            QStringList cols;
            for (int i = 0; i < q.record().count(); ++i)
                cols << q.value(i).toString();
            out << cols.join(QLatin1Char('|'));
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("plain"));
    return out;
}

// A pid no process has: one that has just ended.
qint64 endedPid()
{
    QProcess p;
    p.start(QStringLiteral("true"), QStringList());
    p.waitForFinished();
    return p.processId() > 0 ? p.processId() : 999999;
}

} // namespace

class TestHostile : public QObject {
    Q_OBJECT
private slots:
    void cases_data();
    void cases();
    void documentsReadOneStateOfTheStore();
    void twoRunsOnOneFileWaitForEachOther();
};

void TestHostile::cases_data()
{
    QTest::addColumn<QString>("fixture");
    // @db and @out are placeholders, since the store and the temporary folder do not exist until
    // cases() runs and fills them in.
    QTest::addColumn<QStringList>("args");
    // A value of -1 accepts any exit code above 0, for rows where the message counts and the exact
    // code does not.
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message"); // a part of the one line on stderr; empty: stderr is empty
    const QStringList calendars {"export", "@db", "--view", "teaching", "--format", "ics", "--output", "@out/cal"};
    const QStringList generate {"generate", "@db", "--year", "2004", "--semester", "GANJIL", "--first", "2004-09-04",
        "--last", "2005-01-30"};
    QTest::newRow("codes that climb out of the folder") << "traversal" << calendars << 0 << "";
    QTest::newRow("a link planted under a calendar's name") << "link" << calendars << 0 << "";
    QTest::newRow("a name of 100 kB, calendars") << "long name" << calendars << 0 << "";
    QTest::newRow("a name of 100 kB, workbook")
        << "long name" << QStringList {"export", "@db", "--view", "lecturer", "--format", "xlsx", "--output", "@out/b.xlsx"}
        << 0 << "";
    QTest::newRow("more lecturers than open files") << "many lecturers" << calendars << 0 << "";
    // The message must name the calendar that could not be written, so the user knows which name
    // is blocked.
    QTest::newRow("a folder under one calendar's name") << "folder in the way" << calendars << 1 << "2-Budi.ics";
    // Each command has to refuse a newer store by itself. generate and export get their other
    // arguments, so that it is not a missing option that stops them.
    for (const char *command : {"terms", "check", "export", "generate"}) {
        QStringList args {QLatin1String(command), "@db"};
        if (args.first() == QLatin1String("generate"))
            args = generate;
        if (args.first() == QLatin1String("export"))
            args << "--view"
                 << "course";
        QTest::newRow(qPrintable(QStringLiteral("newer store, %1").arg(QLatin1String(command))))
            << "newer" << args << -1 << "dibuat oleh versi program yang lebih baru";
    }
    // 0001-01-06 falls on a Saturday in the calendar QDate uses, and the term is long enough, so
    // the range of dates is the one thing left to refuse.
    QTest::newRow("first day in the year 1")
        << "term" << QStringList {"generate", "@db", "--year", "2004", "--semester", "GANJIL", "--first", "0001-01-06", "--last", "0001-06-30"}
        << 1 << QString::fromUtf8(kMsgDateOutOfRange);
    // The same limit on the other path: --method fit takes the fitted generation, which needs the
    // check just as much.
    QTest::newRow("last day in 9999, fitted")
        << "term"
        << QStringList {"generate", "@db", "--year", "2004", "--semester", "GANJIL", "--first", "2004-09-04", "--last",
               "9999-12-31", "--method", "fit"}
        << 1 << QString::fromUtf8(kMsgDateOutOfRange);
    for (const char *command : {"generate", "check", "export"}) {
        QStringList args = generate;
        args[0] = QLatin1String(command);
        // Index 3 is the value after --year. Cutting the list to six entries further down keeps
        // the command, the store, the year and the semester, and drops --first and --last, which
        // are for generate.
        args[3] = QStringLiteral("2004\n");
        if (args.first() != QLatin1String("generate"))
            args = args.mid(0, 6);
        if (args.first() == QLatin1String("export"))
            args << "--view"
                 << "course";
        QTest::newRow(qPrintable(QStringLiteral("a year with a line break, %1").arg(QLatin1String(command))))
            << "term" << args << 2 << "--year";
    }
    // The rows from here on run with a file store only. Two of them even name a database file of
    // their own in the output folder.
    if (testUsesServer())
        return;
    // On Linux each write to /dev/full fails for lack of space, so the tool meets a full disk
    // without one being filled.
    QTest::newRow("a PDF to a full device")
        << "term" << QStringList {"export", "@db", "--view", "course", "--format", "pdf", "--output", "/dev/full"} << 1
        << "/dev/full: No space left on device";
    // An empty message means that stderr must stay empty, so a warning about the missing runtime
    // folder fails this row even though the PDF is written.
    QTest::newRow("a PDF without a runtime folder")
        << "quiet pdf" << QStringList {"export", "@db", "--view", "course", "--format", "pdf", "--output", "@out/j.pdf"}
        << 0 << "";
    QTest::newRow("a FIFO as the database") << "fifo" << QStringList {"terms", "@out/fifo.mdb"} << 1
                                            << "bukan berkas basis data biasa";
    QTest::newRow("what a killed init left") << "leftovers" << QStringList {"init", "@out/new.mdb"} << 0 << "";
}

void TestHostile::cases()
{
    QFETCH(QString, fixture);
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    TempDatabase db;
    QTemporaryDir root;
    // The output folder lies inside the temporary root, and calendars go one level deeper to
    // out/cal. A name that climbs two levels lands in the root, where filesUnder() finds it and
    // the cleanup removes it.
    const QString out = root.filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(out + QStringLiteral("/cal")));
    QStringList prefix;
    const qint64 dead = endedPid();

    if (fixture == QLatin1String("traversal")) {
        dropCodeChecks(db);
        // Three ways to leave the folder or hide in it: a relative path, which from out/cal would
        // reach OUTSIDE1 in the root, an absolute path, and a leading dot together with slashes in
        // the name.
        addTeaching(db, QStringLiteral("../../OUTSIDE1"), QStringLiteral("Ani"), 1);
        addTeaching(db, root.filePath(QStringLiteral("OUTSIDE2")), QStringLiteral("Budi"), 2);
        addTeaching(db, QStringLiteral(".hidden"), QStringLiteral("/etc/x"), 3);
    } else if (fixture == QLatin1String("link")) {
        addTeaching(db, QStringLiteral("1"), QStringLiteral("Ani"), 1);
        QFile victim(root.filePath(QStringLiteral("victim.txt")));
        QVERIFY(victim.open(QIODevice::WriteOnly));
        victim.write("keep");
        victim.close();
        // The link has the very name Ani's calendar gets, 1-Ani.ics. Writing through it would
        // overwrite the victim file.
        QVERIFY(QFile::link(victim.fileName(), out + QStringLiteral("/cal/1-Ani.ics")));
    } else if (fixture == QLatin1String("long name")) {
        // This letter takes two bytes in UTF-8, so the name has 100000 characters and 200000
        // bytes. Cutting by characters alone would still leave a file name over the limit of 255
        // bytes.
        addTeaching(db, QStringLiteral("1"), QString(100000, QChar(0x00E9)), 1);
    } else if (fixture == QLatin1String("many lecturers")) {
        for (int i = 1; i <= 60; ++i)
            addTeaching(db, QString::number(i), QStringLiteral("Dosen %1").arg(i), i);
        // The limit of 40 open files is set soft and hard, so an ordinary process cannot raise it
        // again. 60 calendars held open together would fail.
        prefix = QStringList {QStringLiteral("prlimit"), QStringLiteral("--nofile=40:40")};
    } else if (fixture == QLatin1String("folder in the way")) {
        addTeaching(db, QStringLiteral("1"), QStringLiteral("Ani"), 1);
        addTeaching(db, QStringLiteral("2"), QStringLiteral("Budi"), 2);
        addTeaching(db, QStringLiteral("3"), QStringLiteral("Citra"), 3);
        // The folder blocks the second of three calendars, so the test can tell whether the others
        // were written in spite of the failure.
        QVERIFY(QDir().mkpath(out + QStringLiteral("/cal/2-Budi.ics")));
    } else if (fixture == QLatin1String("newer")) {
        addTeaching(db, QStringLiteral("1"), QStringLiteral("Ani"), 1);
        makeNewer(db);
    } else if (fixture == QLatin1String("term") || fixture == QLatin1String("quiet pdf")) {
        addTeaching(db, QStringLiteral("1"), QStringLiteral("Ani"), 1);
    } else if (fixture == QLatin1String("fifo")) {
        QCOMPARE(::mkfifo(QFile::encodeName(out + QStringLiteral("/fifo.mdb")).constData(), 0600), 0);
    } else if (fixture == QLatin1String("leftovers")) {
        // The first two names, a partial file of new.mdb and its journal, carry the pid of an
        // ended process and should be removed. The third has the pid of this running test and the
        // fourth belongs to another database, so both must stay.
        for (const QString &name : {QStringLiteral(".new.mdb.partial-%1-AbCdEf").arg(dead),
                 QStringLiteral(".new.mdb.partial-%1-AbCdEf-journal").arg(dead),
                 QStringLiteral(".new.mdb.partial-%1-GhIjKl").arg(QCoreApplication::applicationPid()),
                 QStringLiteral(".other.mdb.partial-%1-MnOpQr").arg(dead)}) {
            QFile f(out + QLatin1Char('/') + name);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
    }
    closeDatabase();
    const QStringList before = storeRows(db.store(), kTimetable);

    for (QString &a : args)
        a.replace(QStringLiteral("@db"), db.target()).replace(QStringLiteral("@out"), out);
    // For a server the target is a database name, which the tool takes after --database. Rows that
    // name a file under @out do not match and are left as they are.
    if (db.isServer() && args.size() > 1 && args.at(1) == db.target())
        args.insert(1, QStringLiteral("--database"));
    const Run run = runTool(args, prefix, fixture == QLatin1String("quiet pdf"));

    if (exitCode < 0)
        QVERIFY2(run.exitCode > 0, qPrintable(run.err));
    else
        QVERIFY2(run.exitCode == exitCode, qPrintable(QStringLiteral("%1: %2").arg(run.exitCode).arg(run.err)));
    if (message.isEmpty()) {
        QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
    } else {
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        // A failure is one line; a call the tool cannot read also shows how to call it.
        if (exitCode != 2)
            QCOMPARE(run.err.count(QLatin1Char('\n')), 1);
    }

    const QStringList cal = QDir(out + QStringLiteral("/cal")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    if (fixture == QLatin1String("traversal")) {
        // Nothing but the calendars folder was written to, and in it only plain names.
        QCOMPARE(filesUnder(root.path()).filter(QStringLiteral("OUTSIDE")).size(), 2);
        // out/cal/ has eight characters, so mid(8) is the part after it. A slash in that part
        // would mean a folder created below the calendars folder.
        for (const QString &f : filesUnder(root.path()).filter(QStringLiteral("OUTSIDE")))
            QVERIFY2(f.startsWith(QLatin1String("out/cal/")) && !f.mid(8).contains(QLatin1Char('/')), qPrintable(f));
        QCOMPARE(cal.size(), 3);
        for (const QString &name : cal)
            QVERIFY2(!name.startsWith(QLatin1Char('.')) && name.endsWith(QLatin1String(".ics")), qPrintable(name));
    } else if (fixture == QLatin1String("link")) {
        QCOMPARE(readFile(root.filePath(QStringLiteral("victim.txt"))), QByteArray("keep"));
        // The link must have been replaced by a regular file. An unchanged victim alone would also
        // fit a tool that had written nothing.
        const QFileInfo written(out + QStringLiteral("/cal/1-Ani.ics"));
        QVERIFY(!written.isSymLink());
        QVERIFY(readFile(written.filePath()).startsWith("BEGIN:VCALENDAR"));
    } else if (fixture == QLatin1String("long name")) {
        if (args.contains(QStringLiteral("xlsx"))) {
            // The text was too long for the workbook, and the mark shows the reader that it was
            // cut.
            const QByteArray strings = workbookStrings(out + QStringLiteral("/b.xlsx"));
            QVERIFY(strings.contains(QByteArray(kWorkbookCutMark)));
        } else {
            QCOMPARE(cal.size(), 1);
            // Counted in UTF-8 bytes, because common Linux file systems limit a name to 255 bytes
            // and not to 255 characters.
            QVERIFY(cal.first().toUtf8().size() <= 255);
            QVERIFY(readFile(out + QStringLiteral("/cal/") + cal.first()).contains("SUMMARY"));
        }
    } else if (fixture == QLatin1String("many lecturers")) {
        QCOMPARE(cal.size(), 60);
    } else if (fixture == QLatin1String("folder in the way")) {
        // All or nothing: the other two calendars are not there either, nor a leftover.
        QCOMPARE(cal, QStringList {QStringLiteral("2-Budi.ics")});
    } else if (fixture == QLatin1String("leftovers")) {
        // The partial files begin with a dot, so without QDir::Hidden they would not be listed and
        // the check would miss them.
        QStringList left = QDir(out).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        QCOMPARE(left,
            (QStringList {QStringLiteral(".new.mdb.partial-%1-GhIjKl").arg(QCoreApplication::applicationPid()),
                QStringLiteral(".other.mdb.partial-%1-MnOpQr").arg(dead), QStringLiteral("new.mdb")}));
    }
    // These two fixtures put no rows in the test's store and point the tool at a file in the
    // output folder, so there is nothing to compare.
    if (fixture == QLatin1String("fifo") || fixture == QLatin1String("leftovers"))
        return;
    // The store holds what it held; a newer one keeps its version.
    QCOMPARE(storeRows(db.store(), kTimetable), before);
    if (fixture == QLatin1String("newer"))
        QCOMPARE(storeRows(db.store(),
                     db.isServer() ? QStringLiteral("SELECT rostela_schema_version()")
                                   : QStringLiteral("PRAGMA user_version")),
            QStringList {QString::number(kSchemaVersion + 96)});
}

// A snapshot sees nothing another connection commits after it began.
void TestHostile::documentsReadOneStateOfTheStore()
{
    TempDatabase db;
    db.addLecturer(QStringLiteral("1"), QStringLiteral("Ani"));
    db.open(QStringLiteral("writer"), 200);
    QString seen;
    bool refused = false;
    {
        // The block ends the snapshot and lets go of the connection handle before the writer's
        // connection is closed at the end.
        const QSqlDatabase writer = QSqlDatabase::database(QStringLiteral("writer"), false);
        // Must come before the first read. Both reads below belong to it, and it lasts until the
        // end of the block.
        const ReadSnapshot snapshot(Conn_DB());
        QSqlQuery first = runSql(Conn_DB(), QStringLiteral("SELECT NAMA_DN FROM DOSEN WHERE KODE_DN = '1'"));
        QVERIFY(first.next());
        // Ends the first query, so that a statement still open is not what holds the writer back
        // or keeps the old state visible.
        first = QSqlQuery();
        // A file's writer waits for the snapshot to end; a server's commits beside it.
        try {
            runSql(writer, QStringLiteral("UPDATE DOSEN SET NAMA_DN = 'Budi' WHERE KODE_DN = '1'"));
        } catch (const DbError &) {
            refused = true;
        }
        QSqlQuery again = runSql(Conn_DB(), QStringLiteral("SELECT NAMA_DN FROM DOSEN WHERE KODE_DN = '1'"));
        QVERIFY(again.next());
        seen = again.value(0).toString();
    }
    QCOMPARE(seen, QStringLiteral("Ani"));
    // On a file the update must fail while the snapshot is open, on a server it must succeed.
    // Either way the second read has to give Ani, so on a server this shows that a committed
    // change stays hidden.
    QCOMPARE(refused, !db.isServer());
    closeDatabase(QStringLiteral("writer"));
}

namespace {

// A run that reads, then writes, on a connection of its own.
class RunThread : public QThread {
public:
    // Keeps a reference to the semaphore, which therefore has to outlive the thread. The test
    // declares the semaphore first, so it is destroyed last.
    RunThread(QString path, QSemaphore &readDone, QString value)
        : m_path(std::move(path)), m_readDone(readDone), m_value(std::move(value))
    { }
    // Written by the thread and read by the test after wait(), so it needs no lock.
    QString failure;

protected:
    void run() override
    {
        // Qt allows a connection only in the thread that created it, so each run opens and closes
        // its own, under a name made distinct by its value.
        const QString name = QStringLiteral("run-") + m_value;
        try {
            openDatabaseFile(m_path, name);
            const QSqlDatabase db = QSqlDatabase::database(name, false);
            inTransaction(db, [&] {
                runSql(db, QStringLiteral("SELECT count(*) FROM HARI_LIBUR")).next();
                // Tells the test that the read is done and the transaction still open. The pause
                // that follows gives the second run time to read as well before this one writes.
                m_readDone.release();
                QThread::msleep(300);
                runSql(db, QStringLiteral("INSERT INTO HARI_LIBUR VALUES ('2004', ?)"), {m_value});
            });
        } catch (const DbError &e) {
            failure = e.description();
            // Also released on failure, or the test would wait for ever in acquire() when opening
            // or reading goes wrong. A second release does no harm, as the test acquires once.
            m_readDone.release();
        }
        closeDatabase(name);
    }

private:
    QString m_path;
    QSemaphore &m_readDone;
    QString m_value;
};

} // namespace

// Two runs whose reads overlap: the second waits for the first's commit, as the
// time-out promises, instead of failing at once with "database is locked".
void TestHostile::twoRunsOnOneFileWaitForEachOther()
{
    // This process opens its own connection only after both threads have ended, so it takes no
    // part in their contest for the file.
    TempDatabase db(false, false);
    QSemaphore firstRead;
    RunThread first(db.path(), firstRead, QStringLiteral("2004-01-01"));
    first.start();
    // Waits until the first run has read, so the second certainly starts after that read.
    firstRead.acquire();
    // Nobody waits on this one; it is there because the constructor asks for a semaphore.
    QSemaphore secondRead;
    RunThread second(db.path(), secondRead, QStringLiteral("2004-01-02"));
    second.start();
    first.wait();
    second.wait();
    QVERIFY2(first.failure.isEmpty(), qPrintable(first.failure));
    QVERIFY2(second.failure.isEmpty(), qPrintable(second.failure));
    db.open();
    // Both values must be stored. An empty failure text alone would not show that each insert was
    // committed.
    QCOMPARE(db.rows(QStringLiteral("SELECT TANGGAL FROM HARI_LIBUR ORDER BY TANGGAL")),
        (QStringList {QStringLiteral("2004-01-01"), QStringLiteral("2004-01-02")}));
}

// No window is opened in this process, since the PDF is made by the tool, so a QCoreApplication is
// enough and the test needs no display.
QTEST_GUILESS_MAIN(TestHostile)
#include "test_hostile.moc"
