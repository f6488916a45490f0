// rostela-db generate, run as a separate process on a database file.
#include "data/database.h"
#include "data/date_text.h"
#include "data/session.h"
#include "data/sql.h"
#include "generate/generation_run.h"
#include "literal_generation.h"
#include "temp_database.h"

#include <QProcess>
#include <QTest>

using namespace rostela;

namespace {

// Runs the rostela-db tool as a child process on a temporary SQLite-style file of known courses
// and compares its exit status, its printed lines and the rows it leaves with fixed expectations.
// A test fills the database, closes it in this process, runs the tool and, where stored rows
// matter, opens the file again to read them. For generate, status 0 is a stored timetable without
// findings, 1 a refusal, 2 a bad call and 3 a timetable stored with findings. For check, 1 means
// that findings were printed.
struct Run {
    int exitCode = -1;
    QStringList out;
    QString err;
};

// Blocks until the tool ends, then gathers status and text. The command name goes before the
// arguments, so the same helper serves generate and check.
Run runTool(const QStringList &args, const QString &command = QStringLiteral("generate"))
{
    QProcess process;
    process.start(QStringLiteral(ROSTELA_DB_TOOL), QStringList {command} + args);
    // After two minutes the child is killed, and the second wait lets it end before its status and
    // output are read.
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
    }
    Run run;
    // A killed or crashed child has no meaningful exit code. It becomes -1, which no test expects,
    // so such a run can't pass for one of the tool's own statuses.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    // Empty lines are dropped, so silence gives an empty list instead of one empty string, and
    // tests can count lines from either end. Tabs and empty fields within a line stay.
    run.out = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

// The year is fixed at 2004, the year of the offers in fill(). Cases that need another year or a
// missing option spell out their list by hand.
QStringList term(const QString &path, const QString &semester, const QString &first, const QString &last)
{
    return {path, QStringLiteral("--year"), QStringLiteral("2004"), QStringLiteral("--semester"), semester,
        QStringLiteral("--first"), first, QStringLiteral("--last"), last};
}

// Sets up two courses of semester 1 with 3 and 2 units, which need 12 and 8 meetings, and one
// course with 0 units that is reported and not scheduled. Expected counts, offer codes and
// messages throughout the tests depend on these values.
void fill(const TempDatabase &db)
{
    db.addLecturer(QStringLiteral("1"), QStringLiteral("Ani"));
    db.addLecturer(QStringLiteral("2"), QStringLiteral("Budi"));
    db.addCourse(QStringLiteral("101"), QStringLiteral("Aljabar"), QStringLiteral("3"), QStringLiteral("1"));
    db.addCourse(QStringLiteral("102"), QStringLiteral("Basis Data"), QStringLiteral("2"), QStringLiteral("1"));
    db.addCourse(QStringLiteral("103"), QStringLiteral("Seminar"), QStringLiteral("0"), QStringLiteral("2"));
    // The last argument is the lecturer. Both courses that get meetings belong to lecturer 1, so
    // the day blocked for that lecturer below applies to the whole generated timetable.
    db.addOffer(QStringLiteral("101"), QStringLiteral("2004"), QStringLiteral("0"), QStringLiteral("1"));
    db.addOffer(QStringLiteral("102"), QStringLiteral("2004"), QStringLiteral("0"), QStringLiteral("1"));
    db.addOffer(QStringLiteral("103"), QStringLiteral("2004"), QStringLiteral("0"), QStringLiteral("2"));
    db.addHoliday(QStringLiteral("2004"), QStringLiteral("2004-03-20"));
    db.addUnavailable(QStringLiteral("1"), QStringLiteral("2004"), QStringLiteral("0"), QStringLiteral("2004-03-13"));
    // A row of another term, 2003, semester 1. It must survive each run, which is why totals are
    // the run's rows plus one.
    db.exec(QStringLiteral("INSERT INTO JADUAL_MK VALUES ('77720031', '2003-09-06', '4', 1)"));
}

} // namespace

// Qt Test calls the private slots as tests; a slot ending in _data fills the table for its
// namesake, which then runs once per row.
class TestGenerateCommand : public QObject {
    Q_OBJECT
private slots:
    void sameTimetableAsTheWindowsRun();
    void refusedAndBadCalls_data();
    void refusedAndBadCalls();
    void fitMethod_data();
    void fitMethod();
    void storedWithFindings();
    void checkCommand_data();
    void checkCommand();
};

// Generates once through runGeneration and once through the tool on the same data, and expects
// equal stored timetables.
void TestGenerateCommand::sameTimetableAsTheWindowsRun()
{
    TempDatabase db;
    fill(db);
    // The year has a leading blank here, while the tool gets plain 2004; both must lead to the
    // same stored rows.
    const RunResult inProcess = runGeneration(
        db.db(), RunRequest {QStringLiteral(" 2004"), QStringLiteral("0"), QDate(2004, 3, 6), QDate(2004, 6, 26)});
    QVERIFY(inProcess.done);
    // Taken before the delete below, as the tool's run has to rebuild these rows from nothing.
    const QStringList expected = storedTimetable(db.db());
    // The run's own rows go; the other term's row stays for the tool's run as it did for this one.
    runSql(db.db(), QStringLiteral("DELETE FROM JADUAL_MK WHERE KODE_TAWAR <> '77720031'"));
    closeDatabase();

    const Run run = runTool(
        term(db.target(), QStringLiteral("GANJIL"), QStringLiteral("2004-03-06"), QStringLiteral("2004-06-26")));
    QCOMPARE(run.exitCode, 0);
    // Four lines: the heading for skipped courses, the one skipped course, the number of rows and
    // the result of the check. Other tests pick lines by these positions.
    QCOMPARE(run.out,
        (QStringList {QStringLiteral("Mata kuliah berikut tidak dijadwalkan karena SKS-nya 0 atau "
                                     "datanya tidak ada:"),
            QStringLiteral("10320040 Seminar (SKS 0 atau kosong)"), QString::number(inProcess.rows.size()),
            QStringLiteral("Tidak ada temuan.")}));
    db.open();
    QCOMPARE(storedTimetable(db.db()), expected);
    // 3 and 2 units give 12 and 8 meetings, and each meeting takes two rows: 2 * 20 = 40. The
    // stored timetable has 41 with the other term's row.
    QCOMPARE(inProcess.rows.size(), 2 * (12 + 8));
    QCOMPARE(expected.size(), 2 * (12 + 8) + 1);
}

void TestGenerateCommand::refusedAndBadCalls_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output");
    // The database file doesn't exist yet when the rows are built, so "@" holds its place until
    // the test puts in the real path.
    const QString path = QStringLiteral("@");
    // 12 June is the Saturday of the 15th week counted from 6 March, one week short of the 16
    // needed.
    QTest::newRow("term too short") << term(
        path, QStringLiteral("GANJIL"), QStringLiteral("2004-03-06"), QStringLiteral("2004-06-12"))
                                    << 1
                                    << QString::fromUtf8(kMsgTermTooShort)
            + "\nPerlu 16 minggu kuliah; dari 06/03/2004 sampai 12/06/2004 hanya ada 15 minggu kuliah.";
    // 8 March 2004 is a Monday. The end lies more than a year later, so the length of the term
    // can't be the cause of the refusal.
    QTest::newRow("monday start") << term(
        path, QStringLiteral("GANJIL"), QStringLiteral("2004-03-08"), QStringLiteral("2005-06-12"))
                                  << 1 << QString::fromUtf8(kMsgFirstDayNotWeekend);
    QTest::newRow("no offers in the term") << term(path, QStringLiteral("GENAP"), QStringLiteral("2004-03-06"),
        QStringLiteral("2004-06-26")) << 1 << QString::fromUtf8(kMsgNoOffers);
    // The semester name must match in case: GANJIL is accepted, ganjil is a bad call.
    QTest::newRow("bad semester") << term(
        path, QStringLiteral("ganjil"), QStringLiteral("2004-03-06"), QStringLiteral("2004-06-26"))
                                  << 2 << QString();
    QTest::newRow("bad date") << term(
        path, QStringLiteral("GANJIL"), QStringLiteral("2004-02-30"), QStringLiteral("2004-06-26"))
                              << 2 << QString();
    QTest::newRow("year out of range") << QStringList {path, "--year", "1999", "--semester", "GANJIL", "--first",
        "2004-03-06", "--last", "2004-06-26"}
                                       << 2 << QString();
    // Leaves out --last.
    QTest::newRow("missing option") << QStringList {path, "--year", "2004", "--semester", "GANJIL", "--first",
        "2004-03-06"} << 2 << QString();
    // Becomes the database path with "missing" appended, a name at which no file was made.
    QTest::newRow("no such file") << term(QStringLiteral("@missing"), QStringLiteral("GANJIL"),
        QStringLiteral("2004-03-06"), QStringLiteral("2004-06-26"))
                                  << 2 << QString();
}

// A refusal prints its text on standard error and leaves the old timetable; bad calls change nothing.
void TestGenerateCommand::refusedAndBadCalls()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    TempDatabase db;
    fill(db);
    closeDatabase();
    args[0].replace(QLatin1Char('@'), db.target());

    const Run run = runTool(args);
    QCOMPARE(run.exitCode, exitCode);
    // A refusal is a failure: on standard error, nothing on standard output.
    QCOMPARE(run.out, QStringList());
    // Bad calls have no expected text in the table; for them the prefix checked below is enough.
    if (!output.isEmpty())
        QCOMPARE(run.err.trimmed(), output);
    if (exitCode == 2)
        QVERIFY(run.err.contains(QLatin1String("rostela-db generate: ")));
    // The row from fill() must be the sole one left, unchanged.
    db.open();
    QCOMPARE(
        db.rows(QStringLiteral("SELECT * FROM JADUAL_MK")), QStringList {QStringLiteral("77720031|2003-09-06|4|1")});
}

void TestGenerateCommand::fitMethod_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("overload"); // two more courses of 9 units in semester 1: 92 meetings for 78 pairs
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("err");
    QTest::newRow("fits") << QStringList {"--method", "fit"} << false << 0 << QString();
    QTest::newRow("fits within a time limit")
        << QStringList {"--method", "fit", "--time-limit", "2.5"} << false << 0 << QString();
    // Stored with findings: meetings after the last day.
    QTest::newRow("the sequential method by name") << QStringList {"--method", "part"} << false << 3 << QString();
    // Semester 1 has 3 + 2 + 9 + 9 = 23 units at 4 meetings each, so 92 meetings; with 78 pairs of
    // sessions, 92 - 78 = 14 are left over.
    QTest::newRow("does not fit")
        << QStringList {"--method", "fit"} << true << 1
        << QStringLiteral("Tidak semua pertemuan muat dalam masa kuliah 06/03/2004 s.d. 20/06/2004.\n"
                          "Semester 1 perlu 92 pertemuan, tetapi dalam masa kuliah hanya ada 78 pasang sesi: "
                          "kurang 14 pertemuan.\nJadwal yang tersimpan tidak diubah.\n");
    QTest::newRow("unknown method") << QStringList {"--method", "best"} << false << 2 << QString();
    // A time limit, like a seed further down, is refused unless the fit method is chosen.
    QTest::newRow("time limit without fit") << QStringList {"--time-limit", "5"} << false << 2 << QString();
    QTest::newRow("time limit not a number")
        << QStringList {"--method", "fit", "--time-limit", "soon"} << false << 2 << QString();
    // Everything fits here, so permission to keep a partial timetable must not change the result:
    // status 0 and all rows.
    QTest::newRow("compact, another seed, a partial kept if need be")
        << QStringList {"--method", "fit", "--spread", "compact", "--seed", "7", "--keep-partial", "yes"} << false
        << 0 << QString();
    QTest::newRow("no spread preference") << QStringList {"--method", "fit", "--spread", "off"} << false << 0
                                          << QString();
    QTest::newRow("unknown spread") << QStringList {"--method", "fit", "--spread", "wide"} << false << 2 << QString();
    QTest::newRow("seed not a whole number")
        << QStringList {"--method", "fit", "--seed", "-1"} << false << 2 << QString();
    QTest::newRow("seed without fit") << QStringList {"--seed", "1"} << false << 2 << QString();
    QTest::newRow("keep-partial neither yes nor no")
        << QStringList {"--method", "fit", "--keep-partial", "maybe"} << false << 2 << QString();
}

// --method fit stores a timetable with every meeting inside the term, or says why
// not on standard error and keeps the old one.
void TestGenerateCommand::fitMethod()
{
    QFETCH(QStringList, options);
    QFETCH(bool, overload);
    QFETCH(int, exitCode);
    QFETCH(QString, err);
    TempDatabase db;
    fill(db);
    // The extra courses are in semester 1 too, so they compete with the first two for the same
    // sessions. They go to lecturer 2.
    if (overload) {
        for (const QString &kode : {QStringLiteral("104"), QStringLiteral("105")}) {
            db.addCourse(kode, QStringLiteral("Proyek ") + kode, QStringLiteral("9"), QStringLiteral("1"));
            db.addOffer(kode, QStringLiteral("2004"), QStringLiteral("0"), QStringLiteral("2"));
        }
    }
    const QStringList old = db.rows(QStringLiteral("SELECT * FROM JADUAL_MK"));
    closeDatabase();

    const Run run = runTool(
        term(db.target(), QStringLiteral("GANJIL"), QStringLiteral("2004-03-06"), QStringLiteral("2004-06-20"))
        + options);
    QCOMPARE(run.exitCode, exitCode);
    db.open();
    if (exitCode == 1 || exitCode == 2) {
        if (exitCode == 1) {
            // Compared untrimmed, so the closing line saying that the stored timetable is
            // unchanged and its line break count as well.
            QCOMPARE(run.err, err);
            QCOMPARE(run.out, QStringList());
        } else {
            QVERIFY(run.err.contains(QLatin1String("rostela-db generate: ")));
        }
        QCOMPARE(db.rows(QStringLiteral("SELECT * FROM JADUAL_MK")), old);
        return;
    }
    // The row count is the line before the last, whatever is printed ahead of it.
    QCOMPARE(run.out.at(run.out.size() - 2), QString::number(2 * (12 + 8)));
    // Looks for a whole list element equal to "fit". The run with "part" is left out because it
    // ends with findings.
    if (options.contains(QLatin1String("fit")))
        QCOMPARE(run.out.last(), QStringLiteral("Tidak ada temuan."));
    // The run's rows beside the other term's one.
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM JADUAL_MK")).toInt(), 2 * (12 + 8) + 1);
    // Dates are stored as year-month-day text, so comparing text orders them by day. The two
    // listed days are the lecturer's blocked day and the holiday; the other term's row, from 2003,
    // matches neither condition.
    if (options.contains(QLatin1String("fit")))
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM JADUAL_MK WHERE TANGGAL > '2004-06-20' "
                                          "OR TANGGAL IN ('2004-03-13', '2004-03-20')"))
                     .toInt(),
            0);
}

// A run whose check finds something is stored all the same; the exit status tells.
void TestGenerateCommand::storedWithFindings()
{
    TempDatabase db;
    fill(db);
    closeDatabase();
    // The last meeting falls on 26 June, so an end on 19 June leaves exactly one meeting outside;
    // an end on 26 June gives no finding.
    const Run run = runTool(
        term(db.target(), QStringLiteral("GANJIL"), QStringLiteral("2004-03-06"), QStringLiteral("2004-06-19")));
    QCOMPARE(run.exitCode, 3);
    // Skips the two lines about the course with 0 units.
    QCOMPARE(run.out.mid(2), (QStringList {QStringLiteral("40"), QStringLiteral("1 temuan: Setelah akhir kuliah: 1")}));
    db.open();
    // The run's 40 rows beside the other term's one.
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM JADUAL_MK")).toInt(), 40 + 1);
    // The term is recorded with the last day that was asked for, 19 June, although a meeting lies
    // after it.
    QCOMPARE(db.rows(QStringLiteral("SELECT TAHUN, SEMESTER, AWAL_KULIAH, AKHIR_KULIAH FROM PROSES_JADUAL")),
        QStringList {QStringLiteral("2004|0|2004-03-06|2004-06-19")});
}

void TestGenerateCommand::checkCommand_data()
{
    QTest::addColumn<QString>("last");     // of the generation run before the check; empty: none
    QTest::addColumn<QStringList>("args"); // "@" is the database
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("output");
    // No dates are given: the end of term named in the expected finding has to come from what the
    // generation run stored.
    const QStringList ganjil {QStringLiteral("@"), "--year", "2004", "--semester", "GANJIL"};
    QTest::newRow("clean") << "2004-06-26" << ganjil << 0 << QStringList {"Tidak ada temuan."};
    // A finding is one line of tab-separated fields: kind, offer code, course, lecturer, date, an
    // empty field and the text. The summary line follows.
    QTest::newRow("a meeting after the last day")
        << "2004-06-19" << ganjil << 1
        << QStringList {"Setelah akhir kuliah\t10220040\tBasis Data\tAni\t2004-06-26\t\t1 pertemuan jatuh setelah "
                        "akhir perkuliahan 19/06/2004; pertemuan terakhir 26/06/2004.",
               "1 temuan: Setelah akhir kuliah: 1"};
    // The rows of the file's old timetable belong to no offer: the other term has nothing to judge.
    QTest::newRow("another term") << "2004-06-26" << QStringList {"@", "--year", "2004", "--semester", "GENAP"} << 0
                                  << QStringList {"Tidak ada temuan."};
    QTest::newRow("bad semester") << "" << QStringList {"@", "--year", "2004", "--semester", "1"} << 2 << QStringList();
    QTest::newRow("no year") << "" << QStringList {"@", "--semester", "GANJIL"} << 2 << QStringList();
    QTest::newRow("no such file") << "" << QStringList {"@missing", "--year", "2004", "--semester", "GANJIL"} << 2
                                  << QStringList();
}

void TestGenerateCommand::checkCommand()
{
    QFETCH(QString, last);
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QStringList, output);
    TempDatabase db;
    fill(db);
    // The timetable is made in this process, so the tool is tested for check alone. A run with
    // findings still counts as done, as the 19 June row needs.
    if (!last.isEmpty())
        QVERIFY(runGeneration(
            db.db(), RunRequest {QStringLiteral("2004"), QStringLiteral("0"), QDate(2004, 3, 6), textToDate(last)})
                    .done);
    closeDatabase();
    args[0].replace(QLatin1Char('@'), db.target());
    const Run run = runTool(args, QStringLiteral("check"));
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(run.out, output);
    // The prefix names the command that was called, here check and not generate.
    if (exitCode == 2)
        QVERIFY(run.err.contains(QLatin1String("rostela-db check: ")));
}

// Supplies main() with a core application and no GUI, so the tests run without a display.
QTEST_GUILESS_MAIN(TestGenerateCommand)
#include "test_generate_command.moc"
