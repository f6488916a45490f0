// The rostela-db tool, run as a separate process the way `make run` and the README use it,
// on a database file or (ROSTELA_TEST_STORE=postgresql) a database on the test server.
#include "data/database.h"
#include "data/date_text.h"
#include "data/rooms.h"
#include "data/store.h"
#include "grids/lecturer_grid.h"
#include "test_server.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <QDeadlineTimer>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What one finished run of the tool left behind. `exitCode` starts at -1 and stays out of the
// range a normal exit can give, `err` is decoded text for searching, and `out` keeps the raw bytes
// so that two exports can be compared byte for byte.
struct Run {
    int exitCode = -1;
    QString err;
    QByteArray out;
};

// `asNobody` runs the tool as an ordinary user when the test runs as root, for
// whom every file is writable.
Run runTool(const QStringList &args, bool asNobody = false)
{
    // Blocks until the tool ends, so a caller sees a finished database. Tests that need the tool
    // alive, another environment or a kill halfway start a QProcess of their own instead.
    QProcess process;
    // Only root can hand the process to another user. Without root the flag changes nothing,
    // because file permissions already bind the user running the test.
    if (asNobody && geteuid() == 0)
        process.start(QStringLiteral("setpriv"),
            QStringList {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                QStringLiteral("--clear-groups"), QStringLiteral(ROSTELA_DB_TOOL)}
                + args);
    else
        process.start(QStringLiteral(ROSTELA_DB_TOOL), args);
    // A tool that hangs is stopped after two minutes. The second wait lets the killed process end,
    // so that its exit status and remaining output can be read below.
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
    }
    Run run;
    // An exit code means something only after a normal exit. A crash, or the kill above, becomes
    // -1, which fails both the checks for 0 and the checks for `> 0`, so a crash never passes as a
    // refusal.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    run.out = process.readAllStandardOutput();
    return run;
}

// Where a command is to make its database: a file in a folder of its own, or an
// empty database on the test server (its photos then go to the folder by --photos).
class Target {
public:
    // Without an argument the kind of store follows the test run's setting; a test that needs one
    // certain kind passes true or false. For a file only the path is chosen here and nothing is
    // created, since `init` and `sample` refuse a file that is already there.
    explicit Target(bool server = testUsesServer())
    {
        if (server)
            m_store = TestServer::instance().createDatabase(true);
        else
            m_store = rostela::StoreLocation::file(m_dir.filePath(QStringLiteral("rostela.mdb")));
    }
    // The folder removes itself with `m_dir`, but a server database has to be dropped by hand.
    // PostgreSQL does not by default drop a database that has open connections, so a FileDb on
    // this target must be gone first; declaring it after the Target ensures that, as locals are
    // destroyed in reverse order.
    ~Target()
    {
        if (m_store.isServer())
            TestServer::instance().dropDatabase(m_store);
    }
    bool isServer() const { return m_store.isServer(); }
    const rostela::StoreLocation &store() const { return m_store; }
    QString folder() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }
    // The database as the tool is told it.
    QStringList database() const
    {
        // A file is given as a bare path, a server database as the option `--database` and its
        // address. Both forms go right after the subcommand, which is why callers can append this
        // list without asking which store is in use.
        return isServer() ? QStringList {QStringLiteral("--database"), m_store.text()} : QStringList {m_store.path};
    }
    // `sample` with its photos in this folder.
    QStringList sample() const
    {
        // With a file no photo option is passed, and the tests then expect `fotodosen` beside the
        // database. The server form names the same folder explicitly, so the photo tests look in
        // one place for both stores.
        QStringList args = QStringList {QStringLiteral("sample")} + database();
        if (isServer())
            args << QStringLiteral("--photos") << m_dir.filePath(QStringLiteral("fotodosen"));
        return args;
    }
    // How a message names the database.
    QString named() const { return isServer() ? m_store.name : m_store.path; }

private:
    // Made for server targets as well: it holds their photos, and tests list it to see that a
    // refused command wrote nothing there.
    QTemporaryDir m_dir;
    rostela::StoreLocation m_store;
};

// Read access to a finished database on a connection of its own.
class FileDb {
public:
    explicit FileDb(const QString &path) : FileDb(rostela::StoreLocation::file(path)) { }
    explicit FileDb(const Target &target) : FileDb(target.store()) { }
    // The connection name comes from a counter because Qt keeps connections by name, and adding
    // one under a name in use replaces the earlier one. The copy test holds three of these objects
    // open at once.
    explicit FileDb(const rostela::StoreLocation &store) : m_name(QStringLiteral("tool-test-%1").arg(++counter()))
    {
        QSqlDatabase db
            = QSqlDatabase::addDatabase(store.isServer() ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE"), m_name);
        if (store.isServer()) {
            db.setHostName(store.host);
            db.setPort(store.port);
            db.setUserName(store.user);
            db.setDatabaseName(store.name);
        } else {
            db.setDatabaseName(store.path);
            // Read-only mode also means that opening a missing file fails instead of creating an
            // empty database. A server connection has no such limit, and some tests insert rows
            // through it. The option has to be set before open().
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        }
        // Only the name and this result are kept. A stored QSqlDatabase member would still count
        // as a user of the connection when the destructor removes it.
        m_ok = db.open();
    }
    ~FileDb()
    {
        // The `false` keeps Qt from reopening the connection just to hand it over. The temporary
        // handle dies at the end of this statement, so removeDatabase() finds no handle in use.
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    bool ok() const { return m_ok; }

    // Turns each row into one string, its columns joined by "|": course 101, class A, lecturer
    // 1003 reads "101|A|1003". A null is written NULL and an empty text as nothing, so the two
    // stay apart. Values are bound by position to the `?` marks. A statement that returns no rows,
    // such as an INSERT, gives an empty list.
    QStringList rows(const QString &sql, const QVariantList &values = {}) const
    {
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        QStringList out;
        bool ok = q.prepare(sql);
        for (int i = 0; ok && i < values.size(); ++i)
            q.bindValue(i, values.at(i));
        // A failure comes back as a row holding the statement, so a comparison with expected rows
        // fails and shows the SQL that broke. Read as a number this text is 0, so the "at least"
        // checks fail as well.
        if (!ok || !q.exec()) {
            out << QStringLiteral("ERROR ") + sql;
            return out;
        }
        while (q.next()) {
            QStringList cols;
            for (int i = 0; i < q.record().count(); ++i)
                cols << (q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString());
            out << cols.join(QLatin1Char('|'));
        }
        return out;
    }
    // The first row in the form rows() gives it, so a query with several columns yields them
    // joined. No row gives a null string.
    QString scalar(const QString &sql, const QVariantList &values = {}) const
    {
        const QStringList r = rows(sql, values);
        return r.isEmpty() ? QString() : r.first();
    }
    int version() const { return rostela::storeSchemaVersion(QSqlDatabase::database(m_name, false)); }
    QStringList tables() const
    {
        // PostgreSQL folds unquoted names to lower case, hence the upper() there: one list of
        // expected names then serves both stores.
        const QSqlDatabase db = QSqlDatabase::database(m_name, false);
        QStringList names
            = rows(rostela::isServerStore(db) ? QStringLiteral("SELECT upper(tablename) FROM pg_catalog.pg_tables "
                                                               "WHERE schemaname = current_schema()")
                                              : QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
        // Neither query asks for an order, so the names are sorted here, and expected lists must
        // be written in the same sorted order.
        names.sort();
        return names;
    }

private:
    // One count shared by all FileDb objects of the process, raised before use, so the first
    // connection is "tool-test-1".
    static int &counter()
    {
        static int n = 0;
        return n;
    }
    QString m_name;
    bool m_ok = false;
};

// Hashes the name and then the content of each plain file, in name order. The order makes the
// result independent of how the file system lists the folder, and a renamed file changes the
// digest just as a changed one does.
QByteArray digestOfFolder(const QString &folder)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name);
    for (const QString &name : files) {
        QFile f(folder + QLatin1Char('/') + name);
        if (f.open(QIODevice::ReadOnly)) {
            hash.addData(name.toUtf8());
            hash.addData(f.readAll());
        }
    }
    return hash.result();
}

// Makes the sample programme at `path` and generates its 2004 odd term: 0, or the exit
// code of the step that failed.
int sampleWithTimetable(const QString &path)
{
    // Stops at the first failing step and hands its code on, so a caller that compares with 0 sees
    // which kind of failure it was. It works on a database file only, as the path is passed
    // without `--database`.
    const int sample = runTool({"sample", path}).exitCode;
    if (sample != 0)
        return sample;
    // The term runs from Saturday 4 September to Sunday 9 January: 126 days lead to Saturday 8
    // January, so it covers 19 weekends. It crosses December, whose name the locale test looks
    // for.
    return runTool(
        {"generate", path, "--year", "2004", "--semester", "GANJIL", "--first", "2004-09-04", "--last", "2005-01-09"})
        .exitCode;
}

// Rows are read by `rowid`, so the order in which they were stored is part of the comparison.
// Callers compare only databases of the same kind, because `SELECT *` need not give the same
// columns in both stores: an implicit SQLite rowid is not among them. The copy test therefore
// selects rowids by name.
QStringList allRows(const FileDb &db)
{
    QStringList out;
    for (const char *table : {"DOSEN", "MATA_KULIAH", "DITAWAR_MK", "JADUAL_DN", "HARI_LIBUR", "JADUAL_MK",
             "DEFINISI_UMUM", "SESSION_KULIAH", "PROSES_JADUAL"})
        out << db.rows(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(QLatin1String(table)));
    return out;
}

} // namespace

// Qt Test runs the private slots in the order declared here and takes a slot ending in `_data` as
// the row supplier for the slot of the same name. Each test builds its own folder or database, so
// none relies on an earlier one having run.
class TestRostelaDb : public QObject {
    Q_OBJECT
private slots:
    void initCreatesSchemaSessionsAndDefinitions();
    void sampleFillsAProgramme();
    void sampleOfferCodesAndReferencesHold();
    void samplePhotosAreThereButOne();
    void sampleIsTheSameEveryTime();
    void sampleKeepsAPhotoAlreadyInTheFolder();
    void refusesAnExistingFile_data();
    void refusesAnExistingFile();
    void failsCleanlyWhereItCannotWrite_data();
    void failsCleanlyWhereItCannotWrite();
    void samplePhotoFailureLeavesNothingBehind();
    void copyToTheOtherStoreAndBackIsIdentical();
    void copyRefusesATargetThatHoldsData();
    void wrongArgumentsShowUsage();
    void exportWritesWhereAskedAndOnlyReads_data();
    void exportWritesWhereAskedAndOnlyReads();
    void exportMonthNamesFollowTheProgramsLocale_data();
    void exportMonthNamesFollowTheProgramsLocale();
    void checkOnlyReads_data();
    void checkOnlyReads();
    void lecturerCellsNameTheirOwnMeetings();
    void killedCreationLeavesNoHalfFile_data();
    void killedCreationLeavesNoHalfFile();
};

void TestRostelaDb::initCreatesSchemaSessionsAndDefinitions()
{
    Target t;
    const Run run = runTool(QStringList {QStringLiteral("init")} + t.database());
    QCOMPARE(run.exitCode, 0);
    // Silence on success is part of the contract: a warning on standard error fails this test even
    // when the exit code is 0.
    QCOMPARE(run.err, QString());

    FileDb db(t);
    QVERIFY(db.ok());
    // Seven sessions of 80 minutes each, with gaps from 11:40 to 12:40, 15:20 to 15:40 and 18:20
    // to 18:40. The sample command must store the same seven, and the kill test counts them to
    // recognise a complete file.
    QCOMPARE(db.rows(QStringLiteral("SELECT SESSION_KE, MULAI, SELESAI FROM SESSION_KULIAH ORDER BY rowid")),
        QStringList({"1|09:00|10:20", "2|10:20|11:40", "3|12:40|14:00", "4|14:00|15:20", "5|15:40|17:00",
            "6|17:00|18:20", "7|18:40|20:00"}));
    QCOMPARE(db.rows(QStringLiteral("SELECT DEF_UMUM1, DEF_UMUM2 FROM DEFINISI_UMUM")), QStringList({"8|2"}));
    QCOMPARE(db.version(), rostela::kSchemaVersion);
    // The full list is compared, so a table added to the schema has to be added here, in sorted
    // place, and to the empty tables below if `init` leaves it unfilled.
    QCOMPARE(db.tables(),
        QStringList({"DEFINISI_UMUM", "DITAWAR_MK", "DOSEN", "HARI_LIBUR", "JADUAL_DN", "JADUAL_KUNCI", "JADUAL_MK",
            "JADUAL_RUANG", "MATA_KULIAH", "PROSES_JADUAL", "RUANG", "RUANG_OFF", "SESSION_KULIAH", "VERSI_JADUAL",
            "VERSI_JADUAL_MK"}));
    // Of the fifteen tables, thirteen start empty; only the sessions and the general definitions
    // are filled by `init`.
    for (const char *table : {"DOSEN", "MATA_KULIAH", "DITAWAR_MK", "JADUAL_DN", "HARI_LIBUR", "JADUAL_MK",
             "PROSES_JADUAL", "RUANG", "RUANG_OFF", "JADUAL_RUANG", "JADUAL_KUNCI", "VERSI_JADUAL", "VERSI_JADUAL_MK"})
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(table))), QStringLiteral("0"));
    // The photo folder belongs to `sample`; `init` must not create it.
    QVERIFY(!QFileInfo::exists(t.filePath(QStringLiteral("fotodosen"))));
}

void TestRostelaDb::sampleFillsAProgramme()
{
    Target t;
    const Run run = runTool(t.sample());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QString());

    FileDb db(t);
    QVERIFY(db.ok());
    // The same ground as `init`.
    QCOMPARE(db.version(), rostela::kSchemaVersion);
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM SESSION_KULIAH")), QStringLiteral("7"));
    QCOMPARE(db.rows(QStringLiteral("SELECT DEF_UMUM1, DEF_UMUM2 FROM DEFINISI_UMUM")), QStringList({"8|2"}));

    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM DOSEN")), QStringLiteral("20"));
    // The line break is bound as a value and must occur in the address, so each of the 20
    // lecturers has an address of more than one line. The e-mail pattern asks for at least one
    // character on either side of the @ and a dot after that.
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM DOSEN WHERE ALAMAT_DN LIKE ? "
                                      "AND TEL_DN <> '' AND MOBILE_DN <> '' AND EMAIL_DN LIKE '%_@_%.%'"),
                 {QStringLiteral("%\n%")}),
        QStringLiteral("20"));
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM MATA_KULIAH")), QStringLiteral("40"));
    QCOMPARE(db.rows(QStringLiteral("SELECT DISTINCT SEMESTER_MK FROM MATA_KULIAH ORDER BY 1")),
        QStringList({"1", "2", "3", "4", "5", "6", "7", "8"}));
    QCOMPARE(db.rows(QStringLiteral("SELECT DISTINCT SKS_MK FROM MATA_KULIAH ORDER BY 1")),
        QStringList({"1", "2", "3", "4"}));
    QCOMPARE(db.rows(QStringLiteral("SELECT DISTINCT JENIS_MK FROM MATA_KULIAH ORDER BY 1")), QStringList({"P", "W"}));
    QVERIFY(db.scalar(QStringLiteral("SELECT count(*) FROM MATA_KULIAH WHERE PRASYARAT_MK1 IS NOT NULL")).toInt() >= 5);

    // SEMESTER '0' is the odd term, called GANJIL on the command line, and '1' the even one. The
    // counts are exact, 23 and 14, so adding an offer to the sample means changing them here.
    QCOMPARE(db.rows(QStringLiteral("SELECT TAHUN, SEMESTER, count(*) FROM DITAWAR_MK GROUP BY 1, 2 ORDER BY 1, 2")),
        QStringList({"2004|0|23", "2004|1|14"}));
    // Two parallel classes of one course, and rooms of mixed sizes with a day one is booked.
    QCOMPARE(db.rows(QStringLiteral("SELECT KODE_MK, KELAS, KODE_DN FROM DITAWAR_MK WHERE KELAS IS NOT NULL "
                                    "ORDER BY KELAS")),
        QStringList({"101|A|1003", "101|B|1012"}));
    QCOMPARE(db.rows(QStringLiteral("SELECT min(KAPASITAS), max(KAPASITAS), count(*) FROM RUANG")),
        QStringList({"30|120|7"}));
    QCOMPARE(
        db.rows(QStringLiteral("SELECT KODE_RUANG, TANGGAL_OFF FROM RUANG_OFF")), QStringList({"LAB1|2004-10-09"}));
    // Lecturers with more than one course in the odd term, for the lecturer clash rule.
    QVERIFY(db.scalar(QStringLiteral("SELECT count(*) FROM (SELECT KODE_DN FROM DITAWAR_MK WHERE SEMESTER = '0' "
                                     "GROUP BY KODE_DN HAVING count(*) > 1) AS busy"))
                .toInt()
        >= 3);
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM DITAWAR_MK WHERE JUMLAH_MHS NOT BETWEEN 1 AND 999")),
        QStringLiteral("0"));

    QVERIFY(db.scalar(QStringLiteral("SELECT count(*) FROM HARI_LIBUR WHERE TAHUN = '2004' "
                                     "AND substr(TANGGAL, 1, 4) = '2004'"))
                .toInt()
        >= 3);
    // TAHUN is the calendar year of the holiday's own date, not the year the term began: a holiday
    // in January 2005 is stored under 2005 although it falls in the odd term of 2004.
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM HARI_LIBUR WHERE substr(TANGGAL, 1, 4) <> TAHUN")),
        QStringLiteral("0"));
    QVERIFY(db.scalar(QStringLiteral("SELECT count(*) FROM JADUAL_DN")).toInt() >= 3);
    // A single distinct row shows that the days off all lie in the odd term of 2004 and all carry
    // session 0.
    QCOMPARE(db.rows(QStringLiteral("SELECT DISTINCT TAHUN, SEMESTER, SESSION_KE, substr(TANGGAL_OFF, 1, 4) "
                                    "FROM JADUAL_DN")),
        QStringList({"2004|0|0|2004"}));
    // The sample stops short of a timetable. Filling JADUAL_MK is the work of `generate`, which
    // other tests run as a second step.
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM JADUAL_MK")), QStringLiteral("0"));

    // The odd term from Saturday 4 September 2004 holds 16 weekends and more, and its
    // first day is not blocked.
    QCOMPARE(
        db.scalar(QStringLiteral("SELECT count(*) FROM HARI_LIBUR WHERE TANGGAL = '2004-09-04'")), QStringLiteral("0"));
    // A lecturer's day off on the first weekend would block the term's opening just as a holiday
    // would, so both of its days are checked.
    QCOMPARE(
        db.scalar(QStringLiteral("SELECT count(*) FROM JADUAL_DN WHERE TANGGAL_OFF IN ('2004-09-04', '2004-09-05')")),
        QStringLiteral("0"));
}

// Codes are built by joining texts: course 203 in 2004, even term, gives 203 + 2004 + 1 =
// 20320041. With a class the number goes after the course, so class A of course 101 gives 101 + 01
// + 2004 + 0 = 1010120040 and class B has 02 in that place. These two are the only codes that
// differ from the plain form.
void TestRostelaDb::sampleOfferCodesAndReferencesHold()
{
    Target t;
    QCOMPARE(runTool(t.sample()).exitCode, 0);
    FileDb db(t);
    QVERIFY(db.ok());
    // Every code is the course's, the year's and the semester's; a class puts its number between.
    QCOMPARE(
        db.rows(QStringLiteral("SELECT KODE_TAWAR FROM DITAWAR_MK WHERE KODE_TAWAR <> KODE_MK || TAHUN || SEMESTER "
                               "ORDER BY 1")),
        QStringList({"1010120040", "1010220040"}));
    QCOMPARE(db.scalar(QStringLiteral("SELECT KODE_TAWAR FROM DITAWAR_MK WHERE KODE_MK = '203' AND SEMESTER = '1'")),
        QStringLiteral("20320041"));
    QCOMPARE(db.scalar(QStringLiteral("SELECT KODE_TAWAR FROM DITAWAR_MK WHERE KODE_MK = '203' AND SEMESTER = '0'")),
        QStringLiteral("20320040"));
    // The code is the key by which the timetable and room tables refer to an offer, so two offers
    // must not share one.
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM (SELECT KODE_TAWAR FROM DITAWAR_MK GROUP BY 1 "
                                      "HAVING count(*) > 1) AS twice")),
        QStringLiteral("0"));
    // Every offer, prerequisite and day off names a row that exists, so no view shows an empty name.
    QCOMPARE(db.rows(QStringLiteral(
                 "SELECT d.KODE_TAWAR FROM DITAWAR_MK d LEFT JOIN MATA_KULIAH m ON m.KODE_MK = d.KODE_MK "
                 "LEFT JOIN DOSEN n ON n.KODE_DN = d.KODE_DN WHERE m.KODE_MK IS NULL OR n.KODE_DN IS NULL")),
        QStringList());
    // Besides existing, a prerequisite must belong to an earlier semester than the course that
    // needs it. Semesters run from 1 to 8, single digits, so `>=` gives the same answer for text
    // as for numbers.
    QCOMPARE(db.rows(QStringLiteral(
                 "SELECT c.KODE_MK FROM MATA_KULIAH c LEFT JOIN MATA_KULIAH p ON p.KODE_MK = c.PRASYARAT_MK1 "
                 "WHERE c.PRASYARAT_MK1 IS NOT NULL AND (p.KODE_MK IS NULL OR p.SEMESTER_MK >= c.SEMESTER_MK)")),
        QStringList());
    QCOMPARE(db.rows(QStringLiteral("SELECT j.KODE_DN FROM JADUAL_DN j LEFT JOIN DOSEN n ON n.KODE_DN = j.KODE_DN "
                                    "WHERE n.KODE_DN IS NULL")),
        QStringList());
}

void TestRostelaDb::samplePhotosAreThereButOne()
{
    Target t;
    QCOMPARE(runTool(t.sample()).exitCode, 0);
    FileDb db(t);
    QVERIFY(db.ok());
    const QDir photos(t.filePath(QStringLiteral("fotodosen")));
    QVERIFY(photos.exists());
    // Only the three picture types are listed, so the count of 19 further down is not disturbed by
    // a file of another kind.
    const QStringList listed = photos.entryList({"*.jpg", "*.gif", "*.bmp"}, QDir::Files, QDir::Name);

    QStringList missing;
    QSet<QString> suffixes;
    const QStringList names = db.rows(QStringLiteral("SELECT FOTO_DN FROM DOSEN"));
    QCOMPARE(names.size(), 20);
    for (const QString &name : names) {
        // FOTO_DN holds a bare file name. A path separator in it would tie the database to one
        // folder layout.
        QVERIFY2(
            !name.isEmpty() && name != QLatin1String("NULL") && !name.contains(QLatin1Char('/')), qPrintable(name));
        // One lecturer names a photo that is not in the folder. It is collected rather than failed
        // here, and the count after the loop demands exactly one such name.
        if (!listed.contains(name)) {
            missing << name;
            continue;
        }
        QFile file(photos.filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString format = QString::fromLatin1(QImageReader::imageFormat(&file)); // by content, not by name
        QImageReader reader(&file);
        const QImage image = reader.read();
        QVERIFY2(!image.isNull(), qPrintable(name + QLatin1String(": ") + reader.errorString()));
        QCOMPARE(image.size(), QSize(120, 150));
        const QString suffix = QFileInfo(name).suffix();
        // Qt calls the format "jpeg" while the file ends in "jpg"; for gif and bmp the two words
        // agree. A picture saved under the wrong suffix fails here.
        QCOMPARE(format, suffix == QLatin1String("jpg") ? QStringLiteral("jpeg") : suffix);
        suffixes << suffix;
        // A portrait, not a blank: the middle of the head differs from the corner.
        QVERIFY(image.pixel(60, 65) != image.pixel(2, 2));
    }
    // The numbers belong together: 20 lecturers, 19 pictures, 1 missing. The set after them shows
    // that each of the three formats was really met among the pictures read.
    QCOMPARE(missing.size(), 1);
    QCOMPARE(listed.size(), 19);
    QCOMPARE(suffixes, QSet<QString>({"jpg", "gif", "bmp"}));
}

// Two separate runs must agree in the rows compared and in the photo bytes. The sample data
// therefore cannot take anything from the clock or from an unseeded random source.
void TestRostelaDb::sampleIsTheSameEveryTime()
{
    Target a, b;
    QCOMPARE(runTool(a.sample()).exitCode, 0);
    QCOMPARE(runTool(b.sample()).exitCode, 0);
    {
        FileDb first(a);
        FileDb second(b);
        QCOMPARE(allRows(first), allRows(second));
    }
    QCOMPARE(digestOfFolder(a.filePath(QStringLiteral("fotodosen"))),
        digestOfFolder(b.filePath(QStringLiteral("fotodosen"))));
}

void TestRostelaDb::sampleKeepsAPhotoAlreadyInTheFolder()
{
    Target t;
    QVERIFY(QDir(t.folder()).mkdir(QStringLiteral("fotodosen")));
    // The name has to be one that `sample` itself would write, or nothing would be at stake. If
    // the sample's photo names change, this one must change with them.
    const QString own = t.filePath(QStringLiteral("fotodosen/dn1001.jpg"));
    {
        // The inner scope closes the file, which also flushes it, before the tool looks at the
        // folder.
        QFile f(own);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("the user's own picture");
    }
    QCOMPARE(runTool(t.sample()).exitCode, 0);
    QFile f(own);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("the user's own picture"));
    // Keeping the user's picture must not stop the rest: the next lecturer's photo is still
    // written, and the run above counts as a success.
    QVERIFY(QFileInfo::exists(t.filePath(QStringLiteral("fotodosen/dn1002.jpg"))));
}

void TestRostelaDb::refusesAnExistingFile_data()
{
    // These two rows also feed failsCleanlyWhereItCannotWrite and killedCreationLeavesNoHalfFile,
    // whose `_data` slots call this one. A command added here is run by all three tests.
    QTest::addColumn<QString>("command");
    QTest::newRow("init") << QStringLiteral("init");
    QTest::newRow("sample") << QStringLiteral("sample");
}

// A file that is there, or a server database that already holds tables, is someone's data.
void TestRostelaDb::refusesAnExistingFile()
{
    QFETCH(QString, command);
    Target t;
    QStringList before;
    if (t.isServer()) {
        // On the server the data has to be made first: `init` supplies the tables and the insert a
        // row that a careless second run would lose. The FileDb closes with this block, before the
        // tool connects.
        QCOMPARE(runTool(QStringList {QStringLiteral("init")} + t.database()).exitCode, 0);
        FileDb db(t);
        db.rows(QStringLiteral("INSERT INTO DOSEN (KODE_DN, NAMA_DN) VALUES ('7', 'Dewi')"));
        before = allRows(db);
    } else {
        QFile f(t.store().path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Plain text, not a database: the refusal must rest on the file being there, whatever it
        // contains.
        f.write("someone's data");
    }
    const Run run = runTool(QStringList {command} + t.database());
    // Greater than 0 rather than unequal to 0, because runTool() reports a crash or a timeout as
    // -1 and that is no orderly refusal.
    QVERIFY(run.exitCode > 0);
    // Exactly one line, ended by a line break: no stack of follow-up errors and no usage text.
    QVERIFY2(run.err.endsWith(QLatin1Char('\n')) && run.err.count(QLatin1Char('\n')) == 1, qPrintable(run.err));
    QVERIFY2(run.err.contains(t.named()), qPrintable(run.err));
    if (t.isServer()) {
        FileDb db(t);
        QCOMPARE(allRows(db), before);
        // Nothing may appear in the folder either, neither photos nor a leftover file.
        QCOMPARE(QDir(t.folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
        return;
    }
    QFile f(t.store().path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("someone's data"));
    QCOMPARE(QDir(t.folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList({"rostela.mdb"}));
}

void TestRostelaDb::failsCleanlyWhereItCannotWrite_data()
{
    refusesAnExistingFile_data();
}

// A folder that is not there, or a server database that does not exist.
void TestRostelaDb::failsCleanlyWhereItCannotWrite()
{
    QFETCH(QString, command);
    QTemporaryDir dir;
    rostela::StoreLocation store
        = rostela::StoreLocation::file(dir.filePath(QStringLiteral("no-such-folder/rostela.mdb")));
    QStringList database {store.path};
    QString named = store.path;
    if (testUsesServer()) {
        store = TestServer::instance().location(QStringLiteral("no_such_database"));
        database = QStringList {QStringLiteral("--database"), store.text()};
        named = store.name;
    }
    QStringList args = QStringList {command} + database;
    // The photos get a place that could be written, so their absence at the end shows that
    // `sample` does not leave pictures behind when the database cannot be made.
    if (command == QLatin1String("sample"))
        args << QStringLiteral("--photos") << dir.filePath(QStringLiteral("fotodosen"));
    const Run run = runTool(args);
    QVERIFY(run.exitCode > 0);
    QVERIFY2(run.err.startsWith(QLatin1String("rostela-db: ")), qPrintable(run.err));
    QVERIFY2(run.err.contains(named), qPrintable(run.err));
    // An empty folder also shows that the tool did not create `no-such-folder` on its own to make
    // the path work.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

void TestRostelaDb::samplePhotoFailureLeavesNothingBehind()
{
    // A plain file where the photo folder belongs: the photos cannot be written,
    // so the database must not be left half made.
    Target t;
    {
        QFile f(t.filePath(QStringLiteral("fotodosen")));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    const Run run = runTool(t.sample());
    QVERIFY(run.exitCode > 0);
    QVERIFY2(
        run.err.contains(QLatin1String("fotodosen")) && run.err.count(QLatin1Char('\n')) == 1, qPrintable(run.err));
    // Only the blocking file is left, so neither the database nor a temporary file remains. The
    // check after it makes sure the file was not swapped for a folder.
    QCOMPARE(QDir(t.folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList({"fotodosen"}));
    QVERIFY(QFileInfo(t.filePath(QStringLiteral("fotodosen"))).isFile());
    if (t.isServer()) {
        FileDb db(t);
        QVERIFY(db.ok());
        // A server database existed before the run and still does, so "nothing left" here means
        // that no table remains in it.
        QCOMPARE(db.tables(), QStringList());
    }
}

// The sample file to a server database and back: every table the same, row by row, in the same order.
void TestRostelaDb::copyToTheOtherStoreAndBackIsIdentical()
{
    // The kinds are fixed, so this test needs the test server even in a run that otherwise uses
    // files. The copy goes from `file` to `server` and on to `back`, which lets the two ends, both
    // files, be compared directly.
    Target file(false), server(true), back(false);
    QCOMPARE(runTool(file.sample()).exitCode, 0);
    // A timetable too, so every table holds rows.
    QCOMPARE(runTool({QStringLiteral("generate"), file.store().path, QStringLiteral("--year"), QStringLiteral("2004"),
                         QStringLiteral("--semester"), QStringLiteral("GANJIL"), QStringLiteral("--first"),
                         QStringLiteral("2004-09-04"), QStringLiteral("--last"), QStringLiteral("2005-01-30")})
                 .exitCode,
        0);

    {
        // Texts a copy must carry as they are: a tab, line breaks, backslashes, a "\N"
        // that is no null, an empty text beside a null.
        QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("copy-texts"));
        // A separate writable connection, since FileDb opens files read-only.
        raw.setDatabaseName(file.store().path);
        QVERIFY(raw.open());
        QSqlQuery q(raw);
        // The first row becomes a, tab, \N, line feed, b\c, carriage return. In the text format of
        // PostgreSQL's COPY a raw tab ends a column, a line feed ends a row and \N stands for
        // null, so each of these would damage the row if it passed unescaped.
        QVERIFY(q.exec(QStringLiteral("UPDATE MATA_KULIAH SET NAMA_MK = 'a' || char(9) || '\\N' || char(10) || "
                                      "'b\\c' || char(13) WHERE rowid = 1")));
        QVERIFY(q.exec(QStringLiteral("UPDATE MATA_KULIAH SET NAMA_MK = '', PRASYARAT_MK1 = NULL WHERE rowid = 2")));
        // The query is emptied before the close and `raw` goes out of scope before
        // removeDatabase(), because Qt warns about a connection removed while a query or handle
        // still uses it.
        q = QSqlQuery();
        raw.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("copy-texts"));

    const Run there = runTool(QStringList {QStringLiteral("copy"), file.store().path} + server.database());
    QVERIFY2(there.exitCode == 0, qPrintable(there.err));
    const Run home = runTool(QStringList {QStringLiteral("copy")} + server.database() + back.database());
    QVERIFY2(home.exitCode == 0, qPrintable(home.err));

    FileDb original(file), onServer(server), copied(back);
    QVERIFY(original.ok() && onServer.ok() && copied.ok());
    // Guards the comparison below: two empty timetables would be equal without showing anything.
    QVERIFY(original.scalar(QStringLiteral("SELECT count(*) FROM JADUAL_MK")).toInt() > 0);
    QCOMPARE(allRows(copied), allRows(original));
    QCOMPARE(copied.rows(QStringLiteral("SELECT rowid, KODE_TAWAR FROM DITAWAR_MK ORDER BY rowid")),
        original.rows(QStringLiteral("SELECT rowid, KODE_TAWAR FROM DITAWAR_MK ORDER BY rowid")));
    // The numbers must survive on the server as well as after the return trip, since the order of
    // rows is read from them in both stores.
    QCOMPARE(onServer.rows(QStringLiteral("SELECT rowid, KODE_TAWAR FROM DITAWAR_MK ORDER BY rowid")),
        original.rows(QStringLiteral("SELECT rowid, KODE_TAWAR FROM DITAWAR_MK ORDER BY rowid")));
    QCOMPARE(copied.version(), rostela::kSchemaVersion);
    // The two rows edited above are compared on the server itself. A text altered on the way there
    // and altered back on the way home would not show in the files.
    QCOMPARE(onServer.rows(QStringLiteral("SELECT NAMA_MK, PRASYARAT_MK1 FROM MATA_KULIAH ORDER BY rowid LIMIT 2")),
        original.rows(QStringLiteral("SELECT NAMA_MK, PRASYARAT_MK1 FROM MATA_KULIAH ORDER BY rowid LIMIT 2")));
    // A row added on the server later is numbered after the copied ones.
    onServer.rows(QStringLiteral("INSERT INTO HARI_LIBUR (TAHUN, TANGGAL) VALUES ('2005', '2005-08-17')"));
    // Copied rows bring their own numbers, so the server's numbering has to continue after the
    // highest of them. Starting again from 1 would place the new row before copied ones or clash
    // with them, and it would not come out last here.
    QCOMPARE(onServer.scalar(QStringLiteral("SELECT TANGGAL FROM HARI_LIBUR ORDER BY rowid DESC LIMIT 1")),
        QStringLiteral("2005-08-17"));
}

void TestRostelaDb::copyRefusesATargetThatHoldsData()
{
    // The source is a file in both kinds of run; only the target follows the setting. A run
    // without a server therefore checks the refusal from file to file.
    Target source(false), target;
    QCOMPARE(runTool(source.sample()).exitCode, 0);
    // A fresh `init` is enough to count as holding data: its sessions and definitions already make
    // the target off limits for a copy.
    QCOMPARE(runTool(QStringList {QStringLiteral("init")} + target.database()).exitCode, 0);
    QStringList before;
    {
        FileDb db(target);
        before = allRows(db);
    }
    const Run run = runTool(QStringList {QStringLiteral("copy"), source.store().path} + target.database());
    QVERIFY(run.exitCode > 0);
    QVERIFY2(run.err.contains(target.named()), qPrintable(run.err));
    FileDb db(target);
    QCOMPARE(allRows(db), before);
}

void TestRostelaDb::wrongArgumentsShowUsage()
{
    QTemporaryDir dir;
    // The cases are no command, a missing path, an unknown command, one argument too many, and an
    // empty path for three different commands.
    for (const QStringList &args :
        {QStringList(), QStringList({"sample"}), QStringList({"bogus", dir.filePath(QStringLiteral("x.mdb"))}),
            QStringList({"sample", dir.filePath(QStringLiteral("x.mdb")), "extra"}), QStringList({"init", ""}),
            QStringList({"sample", ""}), QStringList({"generate", "", "--year", "2004"})}) {
        const Run run = runTool(args);
        // Exit code 2 is kept for a wrong command line; a command that was understood but failed
        // ends in 1, as in the export test.
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.startsWith(QLatin1String("usage: rostela-db")), qPrintable(run.err));
        // Every subcommand is there for someone who runs the tool bare.
        for (const char *command : {"init PATH", "sample PATH", "generate DB", "export DB", "copy SOURCE TARGET"})
            QVERIFY2(run.err.contains(QLatin1String("rostela-db ") + QLatin1String(command)), qPrintable(run.err));
        QVERIFY2(run.err.contains(QLatin1String("--database postgresql://")), qPrintable(run.err));
    }
    // Arguments are judged before any work is done: the case with "extra" names a usable path, and
    // still no file may appear there.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

void TestRostelaDb::exportWritesWhereAskedAndOnlyReads_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message"); // in the error output; empty for none
    QTest::newRow("device node /dev/null") << "null" << 0 << "";
    // Linux offers /dev/full as a device on which each write fails for lack of space. It brings
    // out errors that appear only when the output is written or flushed.
    QTest::newRow("full device") << "full" << 1 << "could not write /dev/full: No space left on device";
    QTest::newRow("FIFO") << "fifo" << 0 << "";
    QTest::newRow("read-only database file") << "readonly" << 0 << "";
    QTest::newRow("file another program is writing") << "writer" << 0 << "";
    QTest::newRow("file without the program's tables") << "foreign" << 1 << "bukan basis data Rostela: ";
    QTest::newRow("empty output path") << "emptyoutput" << 2 << "--output needs a value";
    QTest::newRow("empty database path") << "emptydb" << 2 << "usage: rostela-db";
}

// Exports of the lecturer view: written through devices and FIFOs without
// replacing them, from files it may only read, never taking a write lock.
void TestRostelaDb::exportWritesWhereAskedAndOnlyReads()
{
    QFETCH(QString, kind);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    QTemporaryDir dir;
    // QTemporaryDir makes a folder only its owner can enter. The run as another user needs to read
    // and enter it, but gets no right to write, so the tool cannot put a helper file beside the
    // database.
    QVERIFY(QFile::setPermissions(dir.path(),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther
            | QFileDevice::ExeOther));
    const QString db = dir.filePath(QStringLiteral("rostela.mdb"));
    QCOMPARE(sampleWithTimetable(db), 0);
    // An export to standard output sets the bytes that the FIFO, read-only and busy-file cases
    // must reproduce. The size check rules out that an empty export is compared with another empty
    // one.
    const Run reference = runTool({"export", db, "--view", "lecturer"});
    QCOMPARE(reference.exitCode, 0);
    QVERIFY(reference.out.size() > 1000);

    QStringList args {"export", db, "--view", "lecturer", "--output"};
    bool asNobody = false;
    QString device;
    QSqlDatabase writer;
    if (kind == "null" || kind == "full") {
        device = "/dev/" + kind;
        args << device;
    } else if (kind == "fifo") {
        args << dir.filePath("pipe");
        QCOMPARE(mkfifo(QFile::encodeName(args.last()).constData(), 0600), 0);
    } else if (kind == "readonly") {
        QVERIFY(QFile::setPermissions(db, QFileDevice::ReadOwner | QFileDevice::ReadOther));
        // Takes "--output" itself off the list, which leaves the export on standard output.
        args.removeLast(); // to standard output
        asNobody = true;
    } else if (kind == "writer") {
        writer = QSqlDatabase::addDatabase("QSQLITE", "writer");
        writer.setDatabaseName(db);
        QVERIFY(writer.open());
        QSqlQuery q(writer);
        // BEGIN IMMEDIATE takes SQLite's write lock at once, and the insert stays uncommitted.
        // Reading is still possible then, while a tool that asked for a write lock would be
        // refused or kept waiting. The pending holiday must have no effect on the export.
        QVERIFY(q.exec("BEGIN IMMEDIATE"));
        QVERIFY(q.exec("INSERT INTO HARI_LIBUR VALUES ('2004', '2004-12-31')"));
        args << dir.filePath("out.csv");
    } else if (kind == "foreign") {
        // Replaced by a file of zero length, which SQLite opens as a valid empty database. The
        // open therefore succeeds, and the missing tables have to be noticed afterwards.
        QFile::remove(db);
        QFile f(db);
        QVERIFY(f.open(QIODevice::WriteOnly));
        args.removeLast();
    } else if (kind == "emptyoutput") {
        args << "";
    } else if (kind == "emptydb") {
        // Index 1 is the database path. "--output" is dropped as well, so the empty path is the
        // only thing wrong with the command line.
        args[1] = "";
        args.removeLast();
    }

    Run run;
    QByteArray written;
    if (kind == "fifo") {
        // The reader is this test; the tool opens the FIFO as any writer would.
        QProcess process;
        // Started without waiting: opening a FIFO for writing blocks until someone reads it, so
        // the tool and this reader have to be at work together.
        process.start(QStringLiteral(ROSTELA_DB_TOOL), args);
        // Opened without waiting for a writer, so a tool that never writes here cannot hang the test.
        const int fd = ::open(QFile::encodeName(args.last()).constData(), O_RDONLY | O_NONBLOCK);
        QVERIFY(fd >= 0);
        QDeadlineTimer deadline(60000);
        // A read gives 0 while no writer is connected and -1 while one is connected but silent;
        // both lead to a short wait for the process. Once it has ended the loop goes round once
        // more, because data written between the last read and the exit may still be in the pipe.
        // It ends only when a read after the exit brings nothing, or after 60 seconds.
        for (bool finished = false;;) {
            char buffer[4096];
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n > 0) {
                written.append(buffer, int(n));
                continue;
            }
            if (finished || deadline.hasExpired())
                break;
            finished = process.waitForFinished(10);
        }
        ::close(fd);
        // Still running here means that the deadline ended the loop, so the exit code read next
        // would mean nothing.
        QVERIFY(process.state() == QProcess::NotRunning);
        run.exitCode = process.exitCode();
        run.err = QString::fromLocal8Bit(process.readAllStandardError());
        // The path must still be a FIFO: a tool that wrote a temporary file and renamed it over
        // the target would leave an ordinary file.
        QVERIFY(QFileInfo(args.last()).exists() && !QFileInfo(args.last()).isFile());
    } else {
        run = runTool(args, asNobody);
        written = run.out;
    }
    // Valid only in the "writer" case. The order matters: roll back, close, let go of the handle,
    // and only then remove the connection, whose name checkOnlyReads uses again. The export went
    // to out.csv in this case, so `written` is filled from there.
    if (writer.isValid()) {
        QSqlQuery(writer).exec("ROLLBACK");
        writer.close();
        writer = QSqlDatabase();
        QSqlDatabase::removeDatabase("writer");
        QFile f(dir.filePath("out.csv"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        written = f.readAll();
    }

    QCOMPARE(run.exitCode, exitCode);
    if (message.isEmpty())
        QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
    else
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
    if (kind == "foreign")
        QVERIFY2(run.err.contains(db), qPrintable(run.err));
    if (!device.isEmpty()) {
        struct stat st { };
        QCOMPARE(stat(QFile::encodeName(device).constData(), &st), 0);
        // A character device must still be one afterwards. Run as root, a write through a
        // temporary file and a rename would turn /dev/null into an ordinary file for the whole
        // machine.
        QVERIFY2(S_ISCHR(st.st_mode), "the device was replaced");
    }
    // This leaves the FIFO, read-only and busy-file cases. What went to /dev/null cannot be read
    // back.
    if (exitCode == 0 && device.isEmpty())
        QCOMPARE(written, reference.out);
    // No temporary file is left beside the database or the output.
    for (const QString &name : QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        QVERIFY2(!name.startsWith('.'), qPrintable(name));
}

void TestRostelaDb::exportMonthNamesFollowTheProgramsLocale_data()
{
    QTest::addColumn<QString>("locale"); // LC_ALL of the tool's process
    QTest::addColumn<QString>("december");
    QTest::addColumn<QString>("foreign"); // a month name that must not appear
    QTest::newRow("no locale set: the program's own language") << "C"
                                                               << "Desember"
                                                               << "December";
    QTest::newRow("POSIX") << "POSIX"
                           << "Desember"
                           << "December";
    // German is neither the program's own language nor English, so "Dezember" can only come from
    // the locale given to the process, and "Desember" would show that it was ignored.
    QTest::newRow("a locale that is set") << "de_DE.UTF-8"
                                          << "Dezember"
                                          << "Desember";
}

// The CSV carries the month names the view window shows on the same machine.
void TestRostelaDb::exportMonthNamesFollowTheProgramsLocale()
{
    QFETCH(QString, locale);
    QFETCH(QString, december);
    QFETCH(QString, foreign);
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("rostela.mdb"));
    QCOMPARE(sampleWithTimetable(db), 0);
    // The course view is asked for by year and semester, the lecturer view is called without them.
    for (const QStringList &view :
        {QStringList {"course", "--year", "2004", "--semester", "GANJIL"}, QStringList {"lecturer"}}) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The test machine's own language settings are removed, so LC_ALL alone decides; it also
        // overrides the single LC_ variables that may remain.
        env.remove(QStringLiteral("LANG"));
        env.remove(QStringLiteral("LANGUAGE"));
        env.insert(QStringLiteral("LC_ALL"), locale);
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(ROSTELA_DB_TOOL), QStringList {"export", db, "--view"} + view);
        QVERIFY(process.waitForFinished(120000));
        QCOMPARE(process.exitCode(), 0);
        // The month names are looked for in the first line only. It can be very long, so failure
        // messages show just its first 200 characters.
        const QString firstLine = QString::fromUtf8(process.readAllStandardOutput()).section(QLatin1Char('\n'), 0, 0);
        QVERIFY2(firstLine.contains(december), qPrintable(view.first() + QLatin1String(": ") + firstLine.left(200)));
        QVERIFY2(!firstLine.contains(foreign), qPrintable(view.first() + QLatin1String(": ") + firstLine.left(200)));
    }
}

void TestRostelaDb::checkOnlyReads_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("read-only database file") << "readonly";
    QTest::newRow("file another program is writing") << "writer";
}

// Every cell of the lecturer grid names the course and room of a meeting it holds, on
// the sample's generated timetable: where rooms are kept, some cells once showed the
// course and room of another lecturer's meeting.
void TestRostelaDb::lecturerCellsNameTheirOwnMeetings()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rostela.mdb"));
    QCOMPARE(sampleWithTimetable(path), 0);
    const QString name = QStringLiteral("lecturer-cells");
    // Opened by the program's own function, as loadLecturerGrid() works on a database connection
    // in this process and not through the tool. The block below ends the handle, the query and the
    // grid before the connection is closed by name.
    rostela::openDatabaseFile(path, name);
    {
        const QSqlDatabase db = QSqlDatabase::database(name, false);
        // An independent answer, read straight from the tables, against which the text of the grid
        // is checked.
        QHash<QString, QString> lineOf; // "code|date|session" -> the line naming its course
        QSqlQuery q(db);
        // The room comes from a subquery and not from a join, so a meeting without a room stays in
        // the result with a null. MIN picks one code where a meeting has several.
        QVERIFY(q.exec(QStringLiteral(
            "SELECT j.KODE_TAWAR, j.TANGGAL, j.SESSION_KE, m.NAMA_MK, o.KELAS, (SELECT MIN(r.KODE_RUANG) "
            "FROM JADUAL_RUANG r WHERE r.KODE_TAWAR = j.KODE_TAWAR AND r.TANGGAL = j.TANGGAL "
            "AND r.SESSION_KE = j.SESSION_KE) FROM JADUAL_MK j JOIN DITAWAR_MK o ON o.KODE_TAWAR = j.KODE_TAWAR "
            "JOIN MATA_KULIAH m ON m.KODE_MK = o.KODE_MK")));
        while (q.next()) {
            QString line = rostela::nameWithClass(q.value(3).toString(), q.value(4).toString());
            if (!q.value(5).isNull())
                line += QStringLiteral(", ruang ") + q.value(5).toString();
            // A key looks like "20320040|2004-09-04|1". The lookup below rebuilds it from a date
            // and a number, so both sides have to spell them alike; a key that is not found gives
            // an empty line, which does not match a shown course.
            lineOf.insert(q.value(0).toString() + '|' + q.value(1).toString() + '|' + q.value(2).toString(), line);
        }
        const rostela::TimetableGrid grid = rostela::loadLecturerGrid(
            db, QStringLiteral("2004"), QStringLiteral("0"), QLocale(), rostela::LecturerCells::TimesAndCourses);
        QStringList wrong;
        int cells = 0, withRoom = 0;
        grid.forEachCellMeeting([&](int row, int column, const rostela::CellMeetings &meetings) {
            // Drops the cell's first line and keeps all that follows. That remainder has to equal
            // the whole line of one meeting in the cell, course, class and room together, so a
            // right course with another meeting's room fails.
            const QString shown = grid.text(row, column).section(QLatin1Char('\n'), 1);
            QStringList lines;
            for (const rostela::CellMeeting &m : meetings)
                lines << lineOf.value(
                    m.kodeTawar + '|' + rostela::dateToText(m.tanggal) + '|' + QString::number(m.session));
            ++cells;
            withRoom += shown.contains(QStringLiteral(", ruang ")) ? 1 : 0;
            // Mismatches are collected instead of checked on the spot, because a failing QCOMPARE
            // inside the lambda would return only from the lambda. One failure then lists all the
            // wrong cells with the lines that were expected.
            if (!lines.contains(shown))
                wrong << QStringLiteral("%1 %2: %3 (%4)")
                             .arg(row)
                             .arg(column)
                             .arg(shown, lines.join(QStringLiteral("; ")));
        });
        // Both counts make sure that the loop saw a real timetable and that some of its cells show
        // rooms, the situation this test is about.
        QVERIFY(cells > 100);
        QVERIFY(withRoom > 0);
        QCOMPARE(wrong, QStringList());
    }
    rostela::closeDatabase(name);
}

// The check reads the file as export does: from a file it may only read, and
// beside a program that is writing it, without waiting for a lock.
void TestRostelaDb::checkOnlyReads()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    QVERIFY(QFile::setPermissions(dir.path(),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther
            | QFileDevice::ExeOther));
    const QString db = dir.filePath(QStringLiteral("rostela.mdb"));
    QCOMPARE(runTool({"sample", db}).exitCode, 0);
    const QStringList generate {
        "generate", db, "--year", "2004", "--semester", "GANJIL", "--first", "2004-09-04", "--last", "2005-01-09"};
    // Only a usage error stops the test here. The check has something to read whether or not
    // `generate` ended in 0, so the other codes are let through.
    QVERIFY(runTool(generate).exitCode != 2);
    const QStringList check {"check", db, "--year", "2004", "--semester", "GANJIL"};
    const Run reference = runTool(check);
    // Either verdict will do. The test is about the second run giving the same code and the same
    // output as this one, not about what the check finds.
    QVERIFY2(reference.exitCode == 0 || reference.exitCode == 1, qPrintable(reference.err));
    QSqlDatabase writer;
    if (kind == "readonly") {
        QVERIFY(QFile::setPermissions(db, QFileDevice::ReadOwner | QFileDevice::ReadOther));
    } else {
        // The same uncommitted insert under the write lock as in the export test. The added
        // holiday must not reach the check's findings, since it was never committed.
        writer = QSqlDatabase::addDatabase("QSQLITE", "writer");
        writer.setDatabaseName(db);
        QVERIFY(writer.open());
        QSqlQuery q(writer);
        QVERIFY(q.exec("BEGIN IMMEDIATE"));
        QVERIFY(q.exec("INSERT INTO HARI_LIBUR VALUES ('2004', '2004-12-31')"));
    }
    // Only the read-only case needs the other user, because root could write the file in spite of
    // its permissions.
    const Run run = runTool(check, kind == "readonly");
    if (writer.isValid()) {
        QSqlQuery(writer).exec("ROLLBACK");
        writer.close();
        writer = QSqlDatabase();
        QSqlDatabase::removeDatabase("writer");
    }
    QCOMPARE(run.exitCode, reference.exitCode);
    QCOMPARE(run.out, reference.out);
    QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
}

void TestRostelaDb::killedCreationLeavesNoHalfFile_data()
{
    refusesAnExistingFile_data();
}

// Killed at any moment, a creation leaves either no file or a whole one, and a
// run after a killed one succeeds.
void TestRostelaDb::killedCreationLeavesNoHalfFile()
{
    QFETCH(QString, command);
    // The kill comes after 0, 0.5, 1 and so on up to 19.5 milliseconds, so that the attempts
    // strike at different stages of the work. Each has a folder of its own and starts with no
    // file.
    for (int attempt = 0; attempt < 40; ++attempt) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("rostela.mdb"));
        QProcess process;
        process.start(QStringLiteral(ROSTELA_DB_TOOL), {command, path});
        QVERIFY(process.waitForStarted());
        QThread::usleep(500 * attempt);
        ::kill(pid_t(process.processId()), SIGKILL);
        process.waitForFinished();
        // Both outcomes are allowed, depending on how far the tool came. SIGKILL cannot be caught,
        // so the tool gets no chance to tidy up: a file visible under its final name has to be
        // complete already.
        if (QFile::exists(path)) {
            FileDb db(path);
            QVERIFY(db.ok());
            // SQLite answers with the single row "ok" when the file's structure is sound. The
            // seven sessions then show that the content is there too, and for `sample` the
            // lecturers are looked for as well.
            QCOMPARE(db.scalar("PRAGMA integrity_check"), QString("ok"));
            QCOMPARE(db.scalar("SELECT count(*) FROM SESSION_KULIAH"), QString("7"));
            if (command == "sample")
                QVERIFY(db.scalar("SELECT count(*) FROM DOSEN").toInt() > 0);
        } else {
            // Run in the same folder, with whatever the killed process left there, which must not
            // get in the way. This is tried only when no file exists, as an existing one would
            // rightly be refused.
            const Run rerun = runTool({command, path});
            QVERIFY2(rerun.exitCode == 0, qPrintable(QString("attempt %1: %2").arg(attempt).arg(rerun.err)));
        }
    }
}

// Runs the tests with a core application only, so no display is needed; reading pictures as QImage
// works without one. The include after it brings in the generated code for the Q_OBJECT class,
// which is needed here because the class is defined in a source file.
QTEST_GUILESS_MAIN(TestRostelaDb)
#include "test_rostela_db.moc"
