/*
 * Runs timetable generation end to end against a temporary database: tests set up rows, call
 * runGeneration or storeTimetable, and compare both the returned result and what is left in the
 * tables. A meeting is stored as two rows with consecutive sessions, and small helpers turn those
 * rows into strings such as "21@4", so a whole layout is compared at once. Each test opens its own
 * database; the session is what they share, and it is reset in between. The failure tests copy the
 * rows first, make a write fail, expect DbError and then look for the same rows again.
 */
#include "data/database.h"
#include "data/db_error.h"
#include "data/session.h"
#include "generate/generation_run.h"
#include "plausible_programme.h"
#include "temp_database.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

using namespace rostela;

namespace {

// Day offsets in the expected layouts count from here. It has to be a Saturday: a multiple of 7 is
// then a Saturday and one more is a Sunday, so 21 is Saturday 27 March and 22 the Sunday after it.
const QDate kSaturday(2004, 3, 6);

// Each meeting of `kode` as "<days after the first day>@<first session>", from the stored rows.
QString storedMeetings(const TempDatabase &db, const QString &kode, const QDate &firstDay = kSaturday)
{
    QStringList out;
    // Rows are read in the order they were stored, not sorted by date, because the meeting numbers
    // are checked against their position below.
    const QStringList rows = db.rows(QStringLiteral("SELECT TANGGAL, SESSION_KE, PERTEMUAN_KE FROM JADUAL_MK "
                                                    "WHERE KODE_TAWAR = ? ORDER BY rowid"),
        {kode});
    for (int i = 0; i + 1 < rows.size(); i += 2) {
        const QStringList a = rows.at(i).split(QLatin1Char('|'));
        const QStringList b = rows.at(i + 1).split(QLatin1Char('|'));
        // Both rows of a pair must share date and meeting number, the second one session later
        // than the first. Rows 2 and 3, for instance, must both be meeting 2, say with sessions 4
        // and 5. A broken pair returns a text no expected layout can equal, so the calling
        // comparison fails and shows which meeting it was.
        if (a.at(0) != b.at(0) || b.at(1).toInt() != a.at(1).toInt() + 1 || a.at(2).toInt() != i / 2 + 1
            || b.at(2) != a.at(2))
            return QStringLiteral("broken pair at meeting %1").arg(i / 2 + 1);
        out << QStringLiteral("%1@%2").arg(firstDay.daysTo(QDate::fromString(a.at(0), Qt::ISODate))).arg(a.at(1));
    }
    return out.join(QLatin1Char(' '));
}

// Builds the expected layout of a course that keeps its weekday and session: `start` is a day
// offset, `weeks` the gap between meetings. weekly(1, 8, 2, 1) gives "1@1 15@1 29@1" and so on up
// to "99@1", every second Sunday at session 1.
QString weekly(int start, int count, int weeks, int session)
{
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << QStringLiteral("%1@%2").arg(start + i * 7 * weeks).arg(session);
    return out.join(QLatin1Char(' '));
}

// Reads the rows of all terms, not just the old one. Taken before and after a call, it shows a
// lost, changed or reordered row alike.
const char *const kOldTimetable = "SELECT * FROM JADUAL_MK ORDER BY rowid";
// Sorted by term, so the run of 2003 comes before one of 2004 whichever was written first.
const char *const kRuns = "SELECT * FROM PROSES_JADUAL ORDER BY TAHUN, SEMESTER";

// Puts in one meeting of another term together with its run. The code is course, year and semester
// joined: 777, 2003, 1. Course 777 gets no course record, which would be a finding if the check of
// a 2004 run looked at other terms.
void addOldTimetable(const TempDatabase &db)
{
    db.exec(QStringLiteral("INSERT INTO JADUAL_MK VALUES ('77720031', '2003-09-06', '4', 1)"));
    db.exec(QStringLiteral("INSERT INTO JADUAL_MK VALUES ('77720031', '2003-09-06', '5', 1)"));
    db.exec(QStringLiteral("INSERT INTO PROSES_JADUAL VALUES ('2003', '1', '2003-09-06', '2003-12-27', "
                           "'2003-09-01 08:00:00')"));
}

// Three courses of one semester, each with its own lecturer. A credit unit comes to four meetings,
// so A with 4 units has 16, B with 2 has 8 and C with 3 has 12. At two rows a meeting that makes
// the 72 rows the tests count on.
void addExample(const TempDatabase &db)
{
    db.addLecturer(QStringLiteral("1"), QStringLiteral("Ani"));
    db.addLecturer(QStringLiteral("2"), QStringLiteral("Budi"));
    db.addLecturer(QStringLiteral("3"), QStringLiteral("Citra"));
    db.addCourse(QStringLiteral("101"), QStringLiteral("A"), QStringLiteral("4"), QStringLiteral("1"));
    db.addCourse(QStringLiteral("102"), QStringLiteral("B"), QStringLiteral("2"), QStringLiteral("1"));
    db.addCourse(QStringLiteral("103"), QStringLiteral("C"), QStringLiteral("3"), QStringLiteral("1"));
    db.addOffer(QStringLiteral("101"), QStringLiteral("2004"), QStringLiteral("0"), QStringLiteral("1"));
    db.addOffer(QStringLiteral("102"), QStringLiteral("2004"), QStringLiteral("0"), QStringLiteral("2"));
    db.addOffer(QStringLiteral("103"), QStringLiteral("2004"), QStringLiteral("0"), QStringLiteral("3"));
}

// The default term of 105 days holds 105 / 7 + 1 = 16 Saturdays, as both ends count. The blank
// before the year is deliberate input: the run has to accept it and report the year as "2004".
RunRequest request(const QDate &first = kSaturday, const QDate &last = kSaturday.addDays(105))
{
    return RunRequest {QStringLiteral(" 2004"), QStringLiteral("0"), first, last};
}

} // namespace

// Qt Test calls the private slots as tests, in the order declared here. A slot whose name ends in
// _data is not a test itself but fills the table for the slot of the same name, which then runs
// once for each row.
class TestGenerationRun : public QObject {
    Q_OBJECT
private slots:
    void init();
    void exampleInTheRunsOwnOrder();
    void checks_data();
    void checks();
    void progressBar_data();
    void progressBar();
    void skippedCoursesNotice();
    void outOfRangeCreditUnitsCountAsNone_data();
    void outOfRangeCreditUnitsCountAsNone();
    void blockedDatesOfAnyTerm();
    void failedWriteKeepsTimetable_data();
    void failedWriteKeepsTimetable();
    void storeKeepsOrderAndIndexes();
    void refusedRowLeavesTheTimetable();
    void refusedRemovalLeavesTheTimetable();
    void runIsStoredWithItsTerm();
    void findingsOfTheStoredTimetable();
    void roomsOnPlausibleProgrammes_data();
    void roomsOnPlausibleProgrammes();
    void meetingWithoutAFittingRoomIsAFinding();
};

// Runs before each test and also before each data row. Without it the last run that checks()
// records would still be there when failedWriteKeepsTimetable() asserts that none is set.
void TestGenerationRun::init()
{
    rostela::resetSession();
}

// The list order is semester, then credit units descending: C (3) comes before B (2).
void TestGenerationRun::exampleInTheRunsOwnOrder()
{
    TempDatabase db;
    addExample(db);
    const RunResult r = runGeneration(db.db(), request());
    QVERIFY(r.done);
    QCOMPARE(r.messages, QStringList());
    QCOMPARE(r.weeks, 16);
    // A is placed first and takes Saturday sessions 4 and 5. C belongs to the same semester and so
    // gets the next Saturday pair, 6 and 7. Sixteen weeks divided by 16 or by 12 meetings is 1 in
    // whole numbers, hence both are weekly.
    QCOMPARE(storedMeetings(db, QStringLiteral("10120040")), weekly(0, 16, 1, 4));
    QCOMPARE(storedMeetings(db, QStringLiteral("10320040")), weekly(0, 12, 1, 6));
    // Both Saturday pairs are taken by now, so B starts on Sunday at session 1. Its 8 meetings in
    // 16 weeks leave a gap of two weeks.
    QCOMPARE(storedMeetings(db, QStringLiteral("10220040")), weekly(1, 8, 2, 1));
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM JADUAL_MK")).toInt(), 2 * (16 + 12 + 8));
    QCOMPARE(r.rows.size(), 2 * (16 + 12 + 8));
    QVERIFY(r.term);
    QCOMPARE(r.term->year, QStringLiteral("2004"));
    QCOMPARE(r.term->semester, QStringLiteral("0"));
}

void TestGenerationRun::checks_data()
{
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("semester");
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");
    QTest::addColumn<QString>("holiday");
    QTest::addColumn<QString>("message"); // empty: the run goes through

    const QDate sat = kSaturday;
    QTest::newRow("empty year") << ""
                                << "0" << sat << sat.addDays(105) << "" << kMsgNoYear;
    QTest::newRow("blank year") << "  "
                                << "0" << sat << sat.addDays(105) << "" << kMsgNoYear;
    QTest::newRow("no offered course in the term") << " 2004"
                                                   << "1" << sat << sat.addDays(105) << "" << kMsgNoOffers;
    QTest::newRow("no offered course in the year") << " 2005"
                                                   << "0" << sat << sat.addDays(105) << "" << kMsgNoOffers;
    // This term is also longer than a year, so the row fixes the order of the tests too: the
    // weekday of the first day is judged before the length.
    QTest::newRow("monday start") << " 2004"
                                  << "0" << sat.addDays(2) << sat.addDays(400) << "" << kMsgFirstDayNotWeekend;
    // At 21 days the term is too short as well, yet the weekday is what gets reported.
    QTest::newRow("friday start, short term too")
        << " 2004"
        << "0" << sat.addDays(-1) << sat.addDays(20) << "" << kMsgFirstDayNotWeekend;
    QTest::newRow("105 days from a saturday") << " 2004"
                                              << "0" << sat << sat.addDays(105) << ""
                                              << "";
    // Ninety-eight days hold 98 / 7 + 1 = 15 weeks, one fewer than needed. The refusal is the
    // fixed message plus a second line with the numbers, and the comparison covers both.
    QTest::newRow("98 days from a saturday") << " 2004"
                                             << "0" << sat << sat.addDays(98) << ""
                                             << QString::fromUtf8(kMsgTermTooShort)
            + "\nPerlu 16 minggu kuliah; dari 06/03/2004 sampai 12/06/2004 hanya ada 15 minggu kuliah.";
    QTest::newRow("105 days from a sunday") << " 2004"
                                            << "0" << sat.addDays(1) << sat.addDays(106) << ""
                                            << "";
    // With the days reversed there is no week count to report, so the second line names the order
    // of the days instead.
    QTest::newRow("last day before the first") << " 2004"
                                               << "0" << sat << sat.addDays(-7) << ""
                                               << QString::fromUtf8(kMsgTermTooShort)
            + "\nAkhir perkuliahan harus sesudah awal perkuliahan.";
    // Past the month test, a term is one year long at most, and lies in 1900 to 2100.
    QTest::newRow("380 days") << " 2004"
                              << "0" << sat << sat.addDays(380) << "" << kMsgTermTooLong;
    // The upper limit includes its own day: 6 March 2004 to 6 March 2005 passes, while the 380
    // days above do not.
    QTest::newRow("one year to the day") << " 2004"
                                         << "0" << sat << sat.addYears(1) << ""
                                         << "";
    // This term is far too long as well; the range of years is reported ahead of the length.
    QTest::newRow("last day in 9999") << " 2004"
                                      << "0" << sat << QDate(9999, 12, 31) << "" << kMsgDateOutOfRange;
    // 6 January of the year 1 is a Saturday in Qt's calendar and the term has enough weeks, so
    // nothing but the range of years can refuse this row.
    QTest::newRow("first day in the year 1") << " 2004"
                                             << "0" << QDate(1, 1, 6) << QDate(1, 6, 30) << "" << kMsgDateOutOfRange;
    // The same 105 days pass without the holiday; losing the first day costs a week and leaves 15.
    // The message still shows the first day that was asked for, not the day the count began.
    QTest::newRow("first day a holiday: weeks count from the next")
        << " 2004"
        << "0" << sat << sat.addDays(105) << "2004-03-06"
        << QString::fromUtf8(kMsgTermTooShort)
            + "\nPerlu 16 minggu kuliah; dari 06/03/2004 sampai 19/06/2004 hanya ada 15 minggu kuliah.";
    QTest::newRow("first day a holiday, one week more") << " 2004"
                                                        << "0" << sat << sat.addDays(112) << "2004-03-06"
                                                        << "";
}

// A refused run changes nothing; a run that goes through replaces the old timetable.
void TestGenerationRun::checks()
{
    QFETCH(QString, year);
    QFETCH(QString, semester);
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    QFETCH(QString, holiday);
    QFETCH(QString, message);

    TempDatabase db;
    addExample(db);
    // An empty column means no holiday. The dates in the table lie in 2004, the year they are
    // entered under.
    if (!holiday.isEmpty())
        db.addHoliday(QStringLiteral("2004"), holiday);
    addOldTimetable(db);
    const QStringList old = db.rows(QLatin1String(kOldTimetable));
    // The run reports its term; the session's last run is the window's to record.
    rostela::session().lastRun = rostela::Term {QStringLiteral("2003"), QStringLiteral("1")};

    const RunResult r = runGeneration(db.db(), RunRequest {year, semester, first, last});
    // A refusal has to appear both as the refusal itself and as the sole message, and must leave
    // the run table as untouched as the timetable. No term is reported, so a caller has nothing to
    // record as its last run.
    if (!message.isEmpty()) {
        QVERIFY(!r.done);
        QCOMPARE(r.refusal, message);
        QCOMPARE(r.messages, QStringList {message});
        QCOMPARE(db.rows(QLatin1String(kOldTimetable)), old);
        QCOMPARE(db.rows(QLatin1String(kRuns)),
            QStringList {QStringLiteral("2003|1|2003-09-06|2003-12-27|2003-09-01 08:00:00")});
        QVERIFY(!r.term);
    } else {
        QVERIFY(r.done);
        QCOMPARE(r.messages, QStringList());
        // Another term's timetable stays.
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM JADUAL_MK WHERE KODE_TAWAR = '77720031'")).toInt(), 2);
        // The 72 rows of the example and the 2 of the old term. The course code carries the term,
        // which is how the run can tell its own rows from the others.
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM JADUAL_MK")).toInt(), 72 + 2);
        QVERIFY(r.term);
        QCOMPARE(r.term->year, QStringLiteral("2004"));
        QCOMPARE(r.term->semester, semester);
    }
    QCOMPARE(rostela::session().Gen_Tahun(), QStringLiteral("2003"));
    QCOMPARE(rostela::session().Gen_Semester(), QStringLiteral("1"));
}

void TestGenerationRun::progressBar_data()
{
    QTest::addColumn<int>("courses");
    QTest::addColumn<int>("maximum");
    // With a single course the bar still goes up to 2, so it stands at 1 of 2 when the run ends.
    // With three courses the maximum equals their number.
    QTest::newRow("one course") << 1 << 2;
    QTest::newRow("three courses") << 3 << 3;
}

void TestGenerationRun::progressBar()
{
    QFETCH(int, courses);
    QFETCH(int, maximum);
    TempDatabase db;
    db.addLecturer(QStringLiteral("1"), QStringLiteral("Ani"));
    QList<int> expectedSteps;
    for (int i = 1; i <= courses; ++i) {
        db.addCourse(QString::number(100 + i), QStringLiteral("K%1").arg(i), QStringLiteral("2"), QString::number(i));
        db.addOffer(QString::number(100 + i), QStringLiteral("2004"), QStringLiteral("0"), QStringLiteral("1"));
        expectedSteps << i;
    }
    QList<QPair<int, int>> ranges;
    QList<int> steps;
    // The callbacks write into the two lists by reference, so the lists have to outlive the run.
    RunProgress progress {[&](int lo, int hi) { ranges << qMakePair(lo, hi); }, [&](int v) { steps << v; }};
    const RunResult r = runGeneration(db.db(), request(), progress);
    QVERIFY(r.done);
    // The range is announced exactly once, starting at 1, and the steps then count the courses one
    // by one. The result carries the same steps and maximum for a caller that passes no callbacks.
    QCOMPARE(ranges, (QList<QPair<int, int>> {{1, maximum}}));
    QCOMPARE(steps, expectedSteps);
    QCOMPARE(r.progressSteps, expectedSteps);
    QCOMPARE(r.progressMaximum, maximum);
}

// Courses without credit units or without a course row get no rows and are listed
// once, after the run; the first course that has meetings is laid out directly.
void TestGenerationRun::skippedCoursesNotice()
{
    TempDatabase db;
    db.addLecturer(QStringLiteral("1"), QStringLiteral("Ani"));
    db.addCourse(QStringLiteral("101"), QStringLiteral("Kalkulus"), QStringLiteral("5"), QStringLiteral("1"));
    db.addCourse(QStringLiteral("102"), QStringLiteral("Seminar"), QStringLiteral("0"), QStringLiteral("1"));
    // A null string here, while Seminar has a stored "0": both count as no credit units and get
    // the same wording. Course 999 below is only offered and never added, which gives the other
    // reason in the notice.
    db.addCourse(QStringLiteral("103"), QStringLiteral("Kerja Praktek"), QString(), QStringLiteral("2"));
    db.addOffer(QStringLiteral("101"), QStringLiteral("2004"), QStringLiteral("0"), QStringLiteral("1"));
    db.addOffer(QStringLiteral("102"), QStringLiteral("2004"), QStringLiteral("0"), QStringLiteral("1"));
    db.addOffer(QStringLiteral("103"), QStringLiteral("2004"), QStringLiteral("0"), QStringLiteral("1"));
    db.addOffer(QStringLiteral("999"), QStringLiteral("2004"), QStringLiteral("0"), QStringLiteral("1"));

    const RunResult r = runGeneration(db.db(), request());
    QVERIFY(r.done);
    // The comparison is exact, including the CR LF line ends and the order: the course without a
    // record first, then the others by semester.
    const QString notice
        = QStringLiteral("Mata kuliah berikut tidak dijadwalkan karena SKS-nya 0 atau datanya tidak ada:\r\n"
                         "99920040 (mata kuliah 999 tidak ada di data mata kuliah)\r\n"
                         "10220040 Seminar (SKS 0 atau kosong)\r\n"
                         "10320040 Kerja Praktek (SKS 0 atau kosong)");
    QCOMPARE(r.skippedNotice, notice);
    // The course that is gone is a finding of the check as well.
    QCOMPARE(r.findings.size(), 1);
    QCOMPARE(r.findings.first().kind, FindingKind::MissingRecord);
    QCOMPARE(r.findings.first().text, QStringLiteral("Mata kuliah 999 tidak ada di data mata kuliah."));
    QCOMPARE(r.messages, QStringList {notice});
    // Five units in sixteen weeks: spacing 0, so the meetings fill the free pairs weekend by weekend.
    QCOMPARE(storedMeetings(db, QStringLiteral("10120040")),
        QStringLiteral("0@4 0@6 1@1 1@3 1@5 7@4 7@6 8@1 8@3 8@5 14@4 14@6 15@1 15@3 15@5 "
                       "21@4 21@6 22@1 22@3 22@5"));
    // Saturday offers two pairs and Sunday three, so five meetings fit into a weekend and the 20
    // meetings of Kalkulus end on the fourth Sunday, day 22. At two rows each that is 40; the
    // three skipped courses add none.
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM JADUAL_MK")).toInt(), 40);
}

void TestGenerationRun::outOfRangeCreditUnitsCountAsNone_data()
{
    QTest::addColumn<QString>("sks");
    QTest::newRow("999999") << "999999";
    // At four meetings a unit this would be 536870912 * 4 = 2147483648, one more than a 32-bit int
    // can hold. The value must be turned away before such a product is formed.
    QTest::newRow("2 to the 29th") << "536870912";
    // The smallest value with two digits, just past what the schema admits.
    QTest::newRow("10") << "10";
    QTest::newRow("negative") << "-3";
}

// Credit units written around the schema's one-digit check: the course is
// skipped and listed as one without credit units, the others are placed.
void TestGenerationRun::outOfRangeCreditUnitsCountAsNone()
{
    QFETCH(QString, sks);
    TempDatabase db;
    db.addLecturer(QStringLiteral("1"), QStringLiteral("Ani"));
    db.addCourse(QStringLiteral("101"), QStringLiteral("Kalkulus"), QStringLiteral("2"), QStringLiteral("1"));
    // A server cannot set its checks aside for one row; they go for this test.
    if (db.isServer())
        db.exec(
            QStringLiteral("ALTER TABLE MATA_KULIAH DROP CONSTRAINT \"len_SKS_MK\", DROP CONSTRAINT \"kind_SKS_MK\""));
    else
        db.exec(QStringLiteral("PRAGMA ignore_check_constraints = ON"));
    db.addCourse(QStringLiteral("102"), QStringLiteral("Raksasa"), sks, QStringLiteral("1"));
    if (!db.isServer())
        db.exec(QStringLiteral("PRAGMA ignore_check_constraints = OFF"));
    // Makes sure the odd value really is in the table; had it been refused or altered, the test
    // would prove nothing about the run.
    QCOMPARE(db.scalar(QStringLiteral("SELECT SKS_MK FROM MATA_KULIAH WHERE KODE_MK = '102'")).toString(), sks);
    db.addOffer(QStringLiteral("101"), QStringLiteral("2004"), QStringLiteral("0"), QStringLiteral("1"));
    db.addOffer(QStringLiteral("102"), QStringLiteral("2004"), QStringLiteral("0"), QStringLiteral("1"));

    const RunResult r = runGeneration(db.db(), request());
    QVERIFY(r.done);
    QVERIFY2(r.skippedNotice.endsWith(QStringLiteral("\r\n10220040 Raksasa (SKS 0 atau kosong)")),
        qPrintable(r.skippedNotice));
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM JADUAL_MK WHERE KODE_TAWAR = '10220040'")).toInt(), 0);
    // Two units make 8 meetings, or 16 rows: the bad course does not disturb its neighbour.
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM JADUAL_MK WHERE KODE_TAWAR = '10120040'")).toInt(), 16);
}

// Holidays of any year and a lecturer's dates of any term are honoured.
void TestGenerationRun::blockedDatesOfAnyTerm()
{
    TempDatabase db;
    addExample(db);
    // Entered under 2001 although the date lies in 2004. The run has to go by the date alone; if
    // it picked holidays by the year column, it would miss this one. The lecturer's dates are
    // likewise entered under term 2003/1.
    db.addHoliday(QStringLiteral("2001"), QStringLiteral("2004-03-13"));
    db.addUnavailable(QStringLiteral("1"), QStringLiteral("2003"), QStringLiteral("1"), QStringLiteral("2004-03-20"));
    db.addUnavailable(QStringLiteral("1"), QStringLiteral("2003"), QStringLiteral("1"), QStringLiteral("2004-03-06"));
    QVERIFY(runGeneration(db.db(), request(kSaturday, kSaturday.addDays(112))).done);
    // The week count ignores lecturers: 17 weeks from 6 March. A's lecturer is off on the
    // 6th, the 13th is a holiday, and the step past the holiday lands on the 20th, on
    // which the lecturer is off again: A starts on the 27th.
    const QString a = storedMeetings(db, QStringLiteral("10120040"));
    QCOMPARE(a.section(QLatin1Char(' '), 0, 2), QStringLiteral("21@4 28@4 35@4"));
}

void TestGenerationRun::failedWriteKeepsTimetable_data()
{
    QTest::addColumn<bool>("locked");
    QTest::newRow("write fails midway") << false;
    QTest::newRow("file locked by another program") << true;
}

void TestGenerationRun::failedWriteKeepsTimetable()
{
    QFETCH(bool, locked);
    TempDatabase db;
    addExample(db);
    addOldTimetable(db);
    const QStringList old = db.rows(QLatin1String(kOldTimetable));
    const QStringList indexes = db.indexes(QStringLiteral("JADUAL_MK"));

    QSqlDatabase other;
    if (locked) {
        // The program's own connection is closed and opened again under the same name, so that the
        // run finds it as usual beside the second one that holds the lock.
        closeDatabase();
        db.open(QString::fromLatin1(kConnName), 50);
        db.open(QStringLiteral("other"));
        other = QSqlDatabase::database(QStringLiteral("other"), false);
        if (db.isServer()) {
            // The lock lasts only as long as a transaction, so one must be open first. This mode
            // keeps out readers as well as writers.
            QVERIFY(other.transaction());
            QVERIFY(QSqlQuery(other).exec(QStringLiteral("LOCK TABLE JADUAL_MK IN ACCESS EXCLUSIVE MODE")));
        } else {
            // Takes SQLite's write lock at once, without writing anything. The run can still read
            // but gets no lock of its own for writing.
            QVERIFY(QSqlQuery(other).exec(QStringLiteral("BEGIN IMMEDIATE")));
        }
    } else {
        // Lets the first rows in and refuses the one that carries meeting 3. The old timetable can
        // then survive only if everything written up to there is rolled back.
        db.refuseWrites(QStringLiteral("disk_full"), QStringLiteral("INSERT"), QStringLiteral("JADUAL_MK"),
            QStringLiteral("database or disk is full"), QStringLiteral("NEW.PERTEMUAN_KE = 3"));
    }

    bool failed = false;
    try {
        runGeneration(db.db(), request());
    } catch (const DbError &e) {
        failed = true;
        QVERIFY(!e.errors().isEmpty());
    }
    // Guards against a run that ends quietly: without this, an error that was swallowed would pass
    // for a kept timetable.
    QVERIFY(failed);
    if (locked) {
        // The lock has to go before the tables are read below, since a server would make those
        // reads wait for it.
        QSqlQuery(other).exec(QStringLiteral("ROLLBACK"));
        other.close();
        // Qt wants no QSqlDatabase object left for a connection that is being removed, so the
        // local copy is emptied first.
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
    }
    QCOMPARE(db.rows(QLatin1String(kOldTimetable)), old);
    QCOMPARE(db.indexes(QStringLiteral("JADUAL_MK")), indexes);
    QCOMPARE(db.rows(QLatin1String(kRuns)),
        QStringList {QStringLiteral("2003|1|2003-09-06|2003-12-27|2003-09-01 08:00:00")});
    QVERIFY(!rostela::session().lastRun);
}

// The run's term, days and time are stored in the same transaction; another term's run stays.
void TestGenerationRun::runIsStoredWithItsTerm()
{
    TempDatabase db;
    addExample(db);
    addOldTimetable(db);
    // The time of the run is passed in, so that the stored row can be compared to the second.
    const RunResult result = runGeneration(db.db(), request(), {}, QDateTime(QDate(2004, 3, 1), QTime(9, 30, 5)));
    QVERIFY(result.done);
    QCOMPARE(result.findings.size(), 0);
    QCOMPARE(db.rows(QLatin1String(kRuns)),
        (QStringList {QStringLiteral("2003|1|2003-09-06|2003-12-27|2003-09-01 08:00:00"),
            QStringLiteral("2004|0|2004-03-06|2004-06-19|2004-03-01 09:30:05")}));
    const std::optional<StoredRun> latest = latestRunRecord(db.db());
    QVERIFY(latest);
    QCOMPARE(latest->year, QStringLiteral("2004"));
    QCOMPARE(latest->lastDay, QDate(2004, 6, 19));
}

// A run that goes through is stored even when its check finds something.
void TestGenerationRun::findingsOfTheStoredTimetable()
{
    TempDatabase db;
    addExample(db);
    db.addHoliday(QStringLiteral("2001"), QStringLiteral("2004-03-13"));
    db.addUnavailable(QStringLiteral("1"), QStringLiteral("2003"), QStringLiteral("1"), QStringLiteral("2004-03-20"));
    db.addUnavailable(QStringLiteral("1"), QStringLiteral("2003"), QStringLiteral("1"), QStringLiteral("2004-03-06"));
    const RunResult r = runGeneration(db.db(), request(kSaturday, kSaturday.addDays(112)));
    QVERIFY(r.done);
    // One finding stands for all late meetings of a course; it is not one per meeting.
    QCOMPARE(r.findings.size(), 1);
    const Finding &f = r.findings.first();
    QCOMPARE(f.kind, FindingKind::AfterLastDay);
    QCOMPARE(f.kodeTawar, QStringLiteral("10120040"));
    QCOMPARE(f.namaMk, QStringLiteral("A"));
    QCOMPARE(f.namaDn, QStringLiteral("Ani"));
    // A starts on day 21 and meets 16 times, so its last two meetings fall on days 119 and 126, 3
    // and 10 July, past the last day of 26 June. The finding carries the date of the first late
    // one, the text that of the last.
    QCOMPARE(f.tanggal, QDate(2004, 7, 3));
    QCOMPARE(f.text,
        QStringLiteral("2 pertemuan jatuh setelah akhir perkuliahan 26/06/2004; pertemuan terakhir "
                       "10/07/2004."));
    QCOMPARE(findingsSummary(r.findings), QStringLiteral("1 temuan: Setelah akhir kuliah: 1"));
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM JADUAL_MK")).toInt(), 2 * (16 + 12 + 8));
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM PROSES_JADUAL")).toInt(), 1);
}

// Rows are written several to a statement; more than two statements' worth and a
// remainder come back in the order given, and the timetable's indexes are there after.
void TestGenerationRun::storeKeepsOrderAndIndexes()
{
    TempDatabase db;
    addOldTimetable(db); // another term's: it stays
    const QStringList old = db.rows(QLatin1String(kOldTimetable));
    const QStringList indexes = db.indexes(QStringLiteral("JADUAL_MK"));
    QCOMPARE(indexes.size(), 2);
    QList<JadualRow> rows;
    QStringList expected;
    // 67 rows, that is two full statements of 32 and a rest of 3. Course, date and session repeat
    // in cycles of 5, 9 and 3, while the meeting number goes up by one, so any swap of two rows
    // shows.
    for (int i = 0; i < 2 * 32 + 3; ++i) {
        const JadualRow row {QStringLiteral("%1").arg(101 + i % 5) + QStringLiteral("20040"),
            kSaturday.addDays(7 * (i % 9)), 4 + i % 3, 1 + i};
        rows << row;
        expected << QStringLiteral("%1|%2|%3|%4")
                        .arg(row.kodeTawar, row.tanggal.toString(Qt::ISODate))
                        .arg(row.session)
                        .arg(row.pertemuan);
    }
    storeTimetable(db.db(), QStringLiteral("2004"), QStringLiteral("0"), rows);
    QCOMPARE(db.rows(QLatin1String(kOldTimetable)), old + expected);
    QCOMPARE(db.indexes(QStringLiteral("JADUAL_MK")), indexes);
    // An empty list is a valid timetable: it clears the term's rows and leaves the other term and
    // the indexes alone.
    storeTimetable(db.db(), QStringLiteral("2004"), QStringLiteral("0"), {});
    QCOMPARE(db.rows(QLatin1String(kOldTimetable)), old);
    QCOMPARE(db.indexes(QStringLiteral("JADUAL_MK")), indexes);

    // A list still reading on the same connection, as an open window's may be.
    QSqlQuery reading(db.db());
    // Forward-only as the program reads a file; a server's results it reads whole.
    reading.setForwardOnly(!db.isServer());
    QVERIFY(reading.exec(QStringLiteral("SELECT SESSION_KE FROM SESSION_KULIAH")));
    // One row is fetched and the rest left waiting, so the query is still active during the store.
    // SQLite refuses to drop a table or an index while a SELECT on the same connection is pending,
    // so the store may not depend on doing that here.
    QVERIFY(reading.next());
    storeTimetable(db.db(), QStringLiteral("2004"), QStringLiteral("0"), rows);
    QCOMPARE(db.rows(QLatin1String(kOldTimetable)), old + expected);
    QCOMPARE(db.indexes(QStringLiteral("JADUAL_MK")), indexes);
    // The open list has to go on from where it was: the store must not have reset or ended it.
    QVERIFY(reading.next());
}

void TestGenerationRun::roomsOnPlausibleProgrammes_data()
{
    QTest::addColumn<quint32>("seed");
    // The programme is built from the seed, so a failing row can be repeated under its name.
    for (quint32 seed : {1u, 2u, 3u})
        QTest::addRow("seed %u", seed) << seed;
}

// With enough rooms every meeting gets one that fits and is free; the meetings are
// where they are without rooms, and a database without rooms stores none.
void TestGenerationRun::roomsOnPlausibleProgrammes()
{
    QFETCH(quint32, seed);
    TempDatabase db;
    const PlausibleProgramme p = plausibleProgramme(seed);
    writeProgramme(db.db(), p);
    const char *timetable = "SELECT KODE_TAWAR, TANGGAL, SESSION_KE, PERTEMUAN_KE FROM JADUAL_MK ORDER BY rowid";
    // The first run has no rooms to give out, and its layout is the yardstick for the second run
    // on the same programme.
    const RunResult without = runGeneration(db.db(), runRequestOf(p));
    QVERIFY(without.done);
    const QStringList placed = db.rows(QLatin1String(timetable));
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM JADUAL_RUANG")).toInt(), 0);

    writePlausibleRooms(db.db(), p, seed);
    const RunResult with = runGeneration(db.db(), runRequestOf(p));
    QVERIFY(with.done);
    // Rooms are given out on top of the finished layout: adding them may not move a single
    // meeting.
    QCOMPARE(db.rows(QLatin1String(timetable)), placed);
    // This leans on the order of FindingKind: RoomDoubleBooked and whatever is declared after it
    // fails the test. A new kind that has nothing to do with rooms belongs before it.
    for (const Finding &f : with.findings)
        QVERIFY2(f.kind < FindingKind::RoomDoubleBooked, qPrintable(f.text));
    // Every row has its room, and the stored timetable checks as the run did.
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM JADUAL_MK J WHERE NOT EXISTS (SELECT 1 FROM JADUAL_RUANG R"
                                      " WHERE R.KODE_TAWAR = J.KODE_TAWAR AND R.TANGGAL = J.TANGGAL"
                                      " AND R.SESSION_KE = J.SESSION_KE)"))
                 .toInt(),
        0);
    // The query above shows that no row lacks a room; an equal count adds that there are no
    // surplus ones, such as two rooms for one session or leftovers of a replaced run.
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM JADUAL_RUANG")).toInt(), placed.size());
    // Loads the timetable back from the tables and checks it anew. A different count would mean
    // that what was stored is not what the run had checked.
    QCOMPARE(checkTimetable(loadCheckInput(db.db(), p.year, p.semesterDigit)).size(), with.findings.size());
    // Most courses keep one room throughout.
    const int courses = db.scalar(QStringLiteral("SELECT count(DISTINCT KODE_TAWAR) FROM JADUAL_RUANG")).toInt();
    // Counts the courses whose rows all name the same room. The subquery has an alias because some
    // servers demand one.
    const int kept = db.scalar(QStringLiteral("SELECT count(*) FROM (SELECT KODE_TAWAR FROM JADUAL_RUANG"
                                              " GROUP BY KODE_TAWAR HAVING count(DISTINCT KODE_RUANG) = 1) AS k"))
                         .toInt();
    // At least eight in ten, compared by multiplying so that nothing is rounded: with 50 courses,
    // 40 must keep their room.
    QVERIFY2(kept * 10 >= courses * 8, qPrintable(QStringLiteral("%1 of %2").arg(kept).arg(courses)));
}

// The sequential method places as it always does and reports a meeting no room can hold.
void TestGenerationRun::meetingWithoutAFittingRoomIsAFinding()
{
    TempDatabase db;
    addExample(db);
    // The only room has 40 seats. The next statement gives course B 60 students, so no room can
    // hold it, while A and C never meet at the same time and can share this one.
    db.exec(QStringLiteral("INSERT INTO RUANG VALUES ('R1', 'Aula', 40)"));
    db.exec(QStringLiteral("UPDATE DITAWAR_MK SET JUMLAH_MHS = 60 WHERE KODE_MK = '102'"));
    const RunResult r = runGeneration(db.db(), request());
    QVERIFY(r.done);
    // Counted by meeting, not by row: the 8 meetings of B give 8 findings although they fill 16
    // rows.
    QCOMPARE(countLines(r.findings), QStringList {QStringLiteral("Tanpa ruang: 8")});
    QCOMPARE(r.findings.first().text, QStringLiteral("Pertemuan ke-1 belum mendapat ruang: tidak ada ruang untuk 60 mahasiswa."));
    // B is absent here, so a meeting without a fitting room gets no room row at all rather than
    // one that is too small.
    QCOMPARE(db.rows(QStringLiteral("SELECT DISTINCT KODE_TAWAR, KODE_RUANG FROM JADUAL_RUANG ORDER BY KODE_TAWAR")),
        (QStringList {"10120040|R1", "10320040|R1"}));
}

// One row the store refuses, far into the rows: nothing is written, the reason is the
// check's own, and the connection stores the next timetable as usual.
void TestGenerationRun::refusedRowLeavesTheTimetable()
{
    TempDatabase db;
    addOldTimetable(db);
    QList<JadualRow> rows;
    for (int i = 0; i < 5000; ++i)
        rows << JadualRow {QStringLiteral("10120040"), kSaturday.addDays(7 * (i % 9)), 4, 1 + i};
    // Gives the term a timetable of its own first, so that the failing store below has rows it
    // could wrongly remove.
    QVERIFY(storeTimetable(db.db(), QStringLiteral("2004"), QStringLiteral("0"), rows.mid(0, 40)));
    const QStringList before = db.rows(QLatin1String(kOldTimetable));
    QCOMPARE(before.size(), 2 + 40);

    // Meeting numbers start at 1, so 0 breaks the table's rule. The bad row sits behind thousands
    // of good ones, and all of those have to be undone with it.
    rows[4321].pertemuan = 0;
    try {
        storeTimetable(db.db(), QStringLiteral("2004"), QStringLiteral("0"), rows);
        QFAIL("the store took a meeting numbered 0");
    } catch (const DbError &e) {
        QCOMPARE(e.description(), QStringLiteral("Nomor pertemuan harus bilangan bulat mulai dari 1."));
    }
    QCOMPARE(db.rows(QLatin1String(kOldTimetable)), before);

    // Puts back the number this row had, 1 + 4321. The store must now succeed on the very
    // connection that has just rolled back.
    rows[4321].pertemuan = 4322;
    QVERIFY(storeTimetable(db.db(), QStringLiteral("2004"), QStringLiteral("0"), rows));
    const QStringList after = db.rows(QLatin1String(kOldTimetable));
    QCOMPARE(after.size(), 2 + 5000);
    // In the order given (a server's rows show their row identity last).
    const QString last
        = QStringLiteral("10120040|%1|4|5000").arg(kSaturday.addDays(7 * (4999 % 9)).toString(Qt::ISODate));
    // The last row has i = 4999, and 4999 % 9 = 4 weeks after the first Saturday is 2004-04-03.
    // Finding it at the end shows that the order held over all 5000 rows.
    QVERIFY2(after.last() == last || after.last().startsWith(last + QLatin1Char('|')), qPrintable(after.last()));
}

// A server is sent the removal of the term's rows along with the reads; one it
// refuses midway stops the run there: the timetable, its pins and its run are the
// ones before, and the next run on the same connection goes through.
void TestGenerationRun::refusedRemovalLeavesTheTimetable()
{
    TempDatabase db;
    addExample(db);
    addOldTimetable(db);
    QVERIFY(runGeneration(db.db(), request()).done);
    // Pins the second meeting of A. The row gives the removal something to delete, and so
    // something to be refused.
    db.exec(QStringLiteral("INSERT INTO JADUAL_KUNCI (KODE_TAWAR, PERTEMUAN_KE) VALUES ('10120040', 2)"));
    const QStringList timetable = db.rows(QLatin1String(kOldTimetable));
    // These rows include the time of the first run, so even a rewritten run of the same term would
    // show.
    const QStringList runs = db.rows(QLatin1String(kRuns));
    const QString pins = QStringLiteral("SELECT KODE_TAWAR, PERTEMUAN_KE FROM JADUAL_KUNCI");
    db.refuseWrites(QStringLiteral("keep_pins"), QStringLiteral("DELETE"), QStringLiteral("JADUAL_KUNCI"),
        QStringLiteral("pins stay"));

    try {
        runGeneration(db.db(), request());
        QFAIL("the run went on without removing the pins");
    } catch (const DbError &e) {
        // The reason given by the database must reach the caller, not be replaced by a later error
        // that follows from it.
        QVERIFY2(e.description().contains(QLatin1String("pins stay")), qPrintable(e.description()));
    }
    QCOMPARE(db.rows(QLatin1String(kOldTimetable)), timetable);
    QCOMPARE(db.rows(QLatin1String(kRuns)), runs);
    QCOMPARE(db.rows(pins), QStringList {QStringLiteral("10120040|2")});

    db.allowWrites(QStringLiteral("keep_pins"), QStringLiteral("JADUAL_KUNCI"));
    const RunResult again = runGeneration(db.db(), request());
    QVERIFY(again.done);
    // A run that goes through discards the pins of its term; here, too, the pinned meeting ends up
    // where the plain layout puts it.
    QCOMPARE(db.rows(pins), QStringList());
    QCOMPARE(db.rows(QLatin1String(kOldTimetable)).size(), timetable.size());
    QCOMPARE(storedMeetings(db, QStringLiteral("10120040")), weekly(0, 16, 1, 4));
}

// Provides main() with an application object that needs no display. The .moc file is included
// below because the class is declared in a .cpp file; without it the code behind Q_OBJECT would be
// missing at link time.
QTEST_GUILESS_MAIN(TestGenerationRun)
#include "test_generation_run.moc"
