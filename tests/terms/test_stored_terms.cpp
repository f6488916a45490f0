// Several terms in one file: a run replaces only its own term, the views show
// and choose a stored term, and a new start finds the term of the latest run.
#include "scripted_messages.h"
#include "temp_database.h"
#include "timetable_fixture.h"
#include "view_window.h"

#include "data/database.h"
#include "data/session.h"
#include "data/stored_terms.h"
#include "generate/fit_run.h"
#include "generate/generation_run.h"
#include "generate/timetable_check.h"
#include "grids/course_grid.h"
#include "grids/lecturer_grid.h"
#include "output/csv_export.h"
#include "shell/mdi_main_menu.h"
#include "views/frm_report.h"
#include "views/frm_report_dn.h"
#include "views/frozen_grid_view.h"
#include "views/term_chooser.h"

#include <QApplication>
#include <QComboBox>
#include <QProcess>
#include <QTest>
#include <QTimer>

using namespace rostela;

namespace {

// Generates timetables for two terms of one academic year into a temporary database and checks
// that rows, grids, views and the command line tool keep the terms apart. The tests build their
// data with twoTermsOfOneYear() or addMeeting(), and compare stored rows through rowsOfTerm(),
// which picks a term by the last five characters of the offer code. session().lastRun is state of
// the whole process, so init() empties it before each test. Tests that start the main window or
// the tool first close their own connection, so what those show comes from the file.
const QDate kGanjilStart(2024, 9, 7); // a Saturday
const QDate kGenapStart(2025, 2, 1);  // a Saturday
// Both ends count: 105 days are 15 weeks, so a run from Saturday 2024-09-07 ends on Saturday
// 2024-12-21, the 16th. One week less is refused as too short, see
// refusedRunLeavesEveryTerm_data().
constexpr int kTermDays = 105;        // 16 Saturdays

// GANJIL: Kalkulus and Fisika (semester 1), Basis Data (semester 3).
// GENAP: Aljabar (semester 2), Jaringan (semester 4). Ani teaches in both terms.
void twoTermsOfOneYear(const TempDatabase &db)
{
    // Ani needs an offer in each term, and the two terms must share no course semester. The clash
    // tests count on one lecturer being wanted twice while no semester clash crosses the terms.
    db.addLecturer(QStringLiteral("1"), QStringLiteral("Ani"));
    db.addLecturer(QStringLiteral("2"), QStringLiteral("Budi"));
    db.addLecturer(QStringLiteral("3"), QStringLiteral("Citra"));
    // The third value drives the row counts expected below: a generated offer gets 2 * 4 rows for
    // each unit of it, so Kalkulus with 3 gets 24 and Fisika with 2 gets 16. Changing one here
    // changes the 64 rows of GANJIL or the 40 of GENAP, which the tool test holds as plain
    // numbers.
    db.addCourse(QStringLiteral("101"), QStringLiteral("Kalkulus"), QStringLiteral("3"), QStringLiteral("1"));
    db.addCourse(QStringLiteral("102"), QStringLiteral("Fisika"), QStringLiteral("2"), QStringLiteral("1"));
    db.addCourse(QStringLiteral("201"), QStringLiteral("Basis Data"), QStringLiteral("3"), QStringLiteral("3"));
    db.addCourse(QStringLiteral("111"), QStringLiteral("Aljabar"), QStringLiteral("2"), QStringLiteral("2"));
    db.addCourse(QStringLiteral("212"), QStringLiteral("Jaringan"), QStringLiteral("3"), QStringLiteral("4"));
    // The offer's code is course, year and semester digit joined: 101, 2024 and 0 give 10120240.
    // The queries below cut the term off its end as 20240.
    db.addOffer(QStringLiteral("101"), QStringLiteral("2024"), QStringLiteral("0"), QStringLiteral("1"));
    db.addOffer(QStringLiteral("102"), QStringLiteral("2024"), QStringLiteral("0"), QStringLiteral("2"));
    db.addOffer(QStringLiteral("201"), QStringLiteral("2024"), QStringLiteral("0"), QStringLiteral("3"));
    db.addOffer(QStringLiteral("111"), QStringLiteral("2024"), QStringLiteral("1"), QStringLiteral("1"));
    db.addOffer(QStringLiteral("212"), QStringLiteral("2024"), QStringLiteral("1"), QStringLiteral("2"));
    // Offered but never generated: no stored timetable.
    db.addOffer(QStringLiteral("101"), QStringLiteral("2023"), QStringLiteral("0"), QStringLiteral("1"));
}

// Works on the default connection, so a TempDatabase must be open. The default year has a leading
// space, and the rows still have to end up under 20240 or 20241, so each call also tests that the
// run copes with the space.
RunResult run(
    const QString &digit, const QDate &first, int days = kTermDays, const QString &year = QStringLiteral(" 2024"))
{
    return runGeneration(Conn_DB(), RunRequest {year, digit, first, first.addDays(days)});
}

// Whole rows in rowid order: comparing two results shows a changed value, a missing or extra row,
// and a different order of storing. The code is year and digit together, such as 20241.
QStringList rowsOfTerm(const TempDatabase &db, const QString &code)
{
    return db.rows(QStringLiteral("SELECT * FROM JADUAL_MK WHERE substr(KODE_TAWAR, -5) = ? ORDER BY rowid"), {code});
}

// Needed in the middle of a test too: startShowsTheLatestRunsTerm() calls it after its runs, so
// that the term shown afterwards can come from the file alone.
void forgetRunTerm()
{
    session().lastRun.reset();
}

// The dialog must own a TermChooser, because the result of findChild() is used without a null
// check. Entries keep the order of the box, on which the Up and Down keys in
// startShowsTheLatestRunsTerm() depend.
QStringList chooserEntries(const QDialog *view)
{
    const QComboBox *combo = view->findChild<TermChooser *>()->cboTerm;
    QStringList entries;
    for (int i = 0; i < combo->count(); ++i)
        entries << combo->itemText(i);
    return entries;
}

// The dates the grid has columns for, from its day and month rows.
int dateColumns(const TimetableGrid &grid, int firstDateColumn)
{
    // Row 2 holds the day of the month, so each filled cell is one date: 01 and 08 in columns 4
    // and 5 count as 2. The caller passes the first date column, 4 for the course grid and 3 for
    // the lecturer grid; a smaller number could count a heading as a date.
    int n = 0;
    for (int c = firstDateColumn; c < grid.columnCount(); ++c)
        n += grid.text(2, c).isEmpty() ? 0 : 1;
    return n;
}

// DISTINCT is needed because a date has a row for each session taught on it. The result is the
// number of date columns a grid of this term should have.
int distinctDates(const TempDatabase &db, const QString &code)
{
    return db
        .scalar(
            QStringLiteral("SELECT count(DISTINCT TANGGAL) FROM JADUAL_MK WHERE substr(KODE_TAWAR, -5) = ?"), {code})
        .toInt();
}

// A normal exit on this platform cannot give -1, so a tool that crashed fails a comparison with 0,
// 1 or 2.
struct ToolRun {
    int exitCode = -1;
    QString out;
};

// Starts the tool without a shell, so the arguments need no quoting. Callers close the default
// connection first, so the tool opens the file without this process holding it.
ToolRun runTool(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral(ROSTELA_DB_TOOL), args);
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput())};
}

} // namespace

class TestStoredTerms : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and also before each data row, so a term left
    // by an earlier row cannot decide what a view opens on.
    void init() { forgetRunTerm(); }
    void bothTermsOfAYearAreKept();
    void rerunReplacesTheRowsOfAnOfferWithAStrayCode();
    void runKeepsClearOfOtherTermsOnTheSameDates_data();
    void runKeepsClearOfOtherTermsOnTheSameDates();
    void checkMeetsOtherTermsOnTheSameDates();
    void refusedRunLeavesEveryTerm_data();
    void refusedRunLeavesEveryTerm();
    void startShowsTheLatestRunsTerm_data();
    void startShowsTheLatestRunsTerm();
    void fileWithoutRunRecordShowsTheTermOfItsRows();
    void chooserListsOnlyTermsWithATimetable();
    void termListIsTheStoredTermsWithoutTheirDates();
    void toolListsTermsAndDefaultsToTheLatestRun();
};

void TestStoredTerms::bothTermsOfAYearAreKept()
{
    TempDatabase db;
    twoTermsOfOneYear(db);
    QVERIFY(run(QStringLiteral("0"), kGanjilStart).done);
    const QStringList ganjil = rowsOfTerm(db, QStringLiteral("20240"));
    // 3, 2 and 3 are the third values of the GANJIL courses, so this is 64 rows.
    QCOMPARE(ganjil.size(), 2 * 4 * (3 + 2 + 3));

    QVERIFY(run(QStringLiteral("1"), kGenapStart).done);
    // The comparison is with the full rows taken before the GENAP run, not with their number, so
    // rows rewritten with other dates or sessions would be noticed.
    QCOMPARE(rowsOfTerm(db, QStringLiteral("20240")), ganjil);
    QCOMPARE(rowsOfTerm(db, QStringLiteral("20241")).size(), 2 * 4 * (2 + 3));

    // Generated again a week later, GENAP replaces its own rows only.
    QVERIFY(run(QStringLiteral("1"), kGenapStart.addDays(7)).done);
    QCOMPARE(rowsOfTerm(db, QStringLiteral("20240")), ganjil);
    const QStringList genap = rowsOfTerm(db, QStringLiteral("20241"));
    QCOMPARE(genap.size(), 2 * 4 * (2 + 3));
    // The first GENAP run began on 2025-02-01. A minimum of 2025-02-08 shows that none of its rows
    // outlived the second run.
    QCOMPARE(db.scalar(QStringLiteral("SELECT min(TANGGAL) FROM JADUAL_MK WHERE substr(KODE_TAWAR, -5) = '20241'")),
        QVariant(QStringLiteral("2025-02-08")));
    // With 64 and 40 rows in the two terms the table must hold 104. A higher total would mean rows
    // whose code ends with neither term.
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM JADUAL_MK")).toInt(), ganjil.size() + genap.size());

    // Both are viewable, each with only its own courses and dates.
    const TimetableGrid g = loadCourseGrid(db.db(), QStringLiteral("2024"), QStringLiteral("0"), QLocale::c());
    const TimetableGrid e = loadCourseGrid(db.db(), QStringLiteral("2024"), QStringLiteral("1"), QLocale::c());
    // Rows 0 to 2 are headings, so row 3 is the first course of the term.
    QCOMPARE(g.text(3, 1), QStringLiteral("Kalkulus"));
    QCOMPARE(e.text(3, 1), QStringLiteral("Aljabar"));
    QCOMPARE(dateColumns(g, 4), distinctDates(db, QStringLiteral("20240")));
    QCOMPARE(dateColumns(e, 4), distinctDates(db, QStringLiteral("20241")));
    const TimetableGrid gl = loadLecturerGrid(db.db(), QStringLiteral("2024"), QStringLiteral("0"), QLocale::c());
    const TimetableGrid el = loadLecturerGrid(db.db(), QStringLiteral("2024"), QStringLiteral("1"), QLocale::c());
    QCOMPARE(dateColumns(gl, 3), distinctDates(db, QStringLiteral("20240")));
    QCOMPARE(dateColumns(el, 3), distinctDates(db, QStringLiteral("20241")));
    // A lecturer takes eight rows of this grid, so the names stand in rows 3, 11 and 19. Row 19
    // would be a third lecturer, and GENAP has two.
    QCOMPARE(el.text(3, 1), QStringLiteral("Ani"));
    QCOMPARE(el.text(11, 1), QStringLiteral("Budi"));
    QCOMPARE(el.text(19, 1), QString()); // Citra teaches in GANJIL only
}

// An offer row whose code does not end with its term (written by hand, say) is
// still its term's: the next run replaces its rows instead of adding to them.
void TestStoredTerms::rerunReplacesTheRowsOfAnOfferWithAStrayCode()
{
    TempDatabase db;
    twoTermsOfOneYear(db);
    // Changes the code alone, so the Aljabar offer still belongs to GENAP by its other columns
    // while the end of its code says 20240. A run that deletes old rows by the end of the code
    // would miss these.
    db.exec(QStringLiteral("UPDATE DITAWAR_MK SET KODE_TAWAR = '11120240' WHERE KODE_TAWAR = '11120241'"));
    QVERIFY(run(QStringLiteral("1"), kGenapStart).done);
    QVERIFY(run(QStringLiteral("1"), kGenapStart).done);
    // Aljabar has 2 * 4 * 2 = 16 rows after one run. If the second run had left the first one's
    // rows in place, there would be 32.
    QCOMPARE(
        db.scalar(QStringLiteral("SELECT count(*) FROM JADUAL_MK WHERE KODE_TAWAR = '11120240'")).toInt(), 2 * 4 * 2);
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM JADUAL_MK")).toInt(), 2 * 4 * (2 + 3));
}

void TestStoredTerms::runKeepsClearOfOtherTermsOnTheSameDates_data()
{
    // Both rows share the same dates and differ in the way meetings are placed: in order through
    // runGeneration(), or through runFitGeneration(), whose result holds the ordinary RunResult in
    // its run member.
    QTest::addColumn<bool>("fitting");
    QTest::newRow("in order") << false;
    QTest::newRow("fitted in the term") << true;
}

// Two terms on overlapping dates: a lecturer cannot teach both at once.
void TestStoredTerms::runKeepsClearOfOtherTermsOnTheSameDates()
{
    QFETCH(bool, fitting);
    TempDatabase db;
    twoTermsOfOneYear(db);
    QVERIFY(run(QStringLiteral("0"), kGanjilStart).done);
    const QStringList ganjil = rowsOfTerm(db, QStringLiteral("20240"));
    // Ani has Kalkulus at 4-5 on the first Saturday; GENAP starts the same day.
    QCOMPARE(db.rows(QStringLiteral("SELECT SESSION_KE FROM JADUAL_MK WHERE KODE_TAWAR = '10120240' "
                                    "AND TANGGAL = '2024-09-07' ORDER BY SESSION_KE")),
        (QStringList {QStringLiteral("4"), QStringLiteral("5")}));
    // GENAP is given GANJIL's dates on purpose. With its usual start in February the two terms
    // would have no date in common and the test would prove nothing.
    const RunResult genap = fitting
        ? runFitGeneration(Conn_DB(),
            RunRequest {QStringLiteral(" 2024"), QStringLiteral("1"), kGanjilStart, kGanjilStart.addDays(kTermDays)})
              .run
        : run(QStringLiteral("1"), kGanjilStart);
    QVERIFY2(genap.done, qPrintable(genap.refusal));
    QCOMPARE(rowsOfTerm(db, QStringLiteral("20240")), ganjil);
    QCOMPARE(rowsOfTerm(db, QStringLiteral("20241")).size(), 2 * 4 * (2 + 3));
    // Placing in order has one predictable answer: Ani is taken in sessions 4 and 5, so the first
    // Aljabar meeting moves to 6 and 7. A fitted timetable may put it elsewhere, so there the
    // general checks below have to do.
    if (!fitting)
        QCOMPARE(db.rows(QStringLiteral("SELECT TANGGAL, SESSION_KE FROM JADUAL_MK WHERE KODE_TAWAR = '11120241' "
                                        "AND PERTEMUAN_KE = 1 ORDER BY SESSION_KE")),
            (QStringList {QStringLiteral("2024-09-07|6"), QStringLiteral("2024-09-07|7")}));
    // Nowhere one lecturer in two rows of one date and session, and the run's check agrees.
    QCOMPARE(db.rows(QStringLiteral(
                 "SELECT a.KODE_TAWAR, b.KODE_TAWAR, a.TANGGAL, a.SESSION_KE FROM JADUAL_MK a"
                 " JOIN DITAWAR_MK da ON da.KODE_TAWAR = a.KODE_TAWAR"
                 " JOIN JADUAL_MK b ON b.TANGGAL = a.TANGGAL AND b.SESSION_KE = a.SESSION_KE AND b.rowid > a.rowid"
                 " JOIN DITAWAR_MK dn ON dn.KODE_TAWAR = b.KODE_TAWAR AND dn.KODE_DN = da.KODE_DN")),
        QStringList());
    // Other kinds of finding are allowed here. Only a clash of lecturer or semester would mean
    // that the run had overlooked meetings already stored.
    for (const Finding &f : genap.findings)
        QVERIFY2(f.kind != FindingKind::LecturerClash && f.kind != FindingKind::SemesterClash, qPrintable(f.text));
}

// A clash with another term's meeting is found, and named with that term.
void TestStoredTerms::checkMeetsOtherTermsOnTheSameDates()
{
    TempDatabase db;
    twoTermsOfOneYear(db);
    // A meeting covers two sessions from the one given, so these four lie at 4-5, 5-6, 6-7 and
    // 8-9. Ani's two share session 5, while Budi's two touch without overlapping.
    addMeeting(db, QStringLiteral("10120240"), QStringLiteral("2024-09-07"), 4, 1); // Ani, GANJIL
    addMeeting(db, QStringLiteral("11120241"), QStringLiteral("2024-09-07"), 5, 1); // Ani, GENAP, one session over
    addMeeting(db, QStringLiteral("21220241"), QStringLiteral("2024-09-07"), 6, 1); // Budi, GENAP, clear of Fisika
    addMeeting(db, QStringLiteral("10220240"), QStringLiteral("2024-09-07"), 8, 1); // Budi, GANJIL

    QList<Finding> clashes;
    // Asks for GENAP alone, so the GANJIL meetings can matter only as the other side of a clash.
    // Findings of other kinds are passed over, since four loose meetings are no full timetable.
    for (const Finding &f : checkTimetable(loadCheckInput(db.db(), QStringLiteral("2024"), QStringLiteral("1"))))
        if (f.kind == FindingKind::LecturerClash || f.kind == FindingKind::SemesterClash)
            clashes << f;
    // Aljabar and Jaringan also overlap, in session 6, but they differ in lecturer and in course
    // semester, so they add no clash.
    QCOMPARE(clashes.size(), 1);
    QCOMPARE(clashes.first().kind, FindingKind::LecturerClash);
    QCOMPARE(clashes.first().kodeTawar, QStringLiteral("11120241"));
    QCOMPARE(clashes.first().tanggal, QDate(2024, 9, 7));
    // The finding gives the whole span of the GENAP meeting, 5-6, while its text names just the
    // shared session 5.
    QCOMPARE(clashes.first().sessions, QStringLiteral("5-6"));
    QCOMPARE(clashes.first().text, QStringLiteral("Dosen yang sama juga mengajar Kalkulus (2024 GANJIL) pada sesi 5."));
}

void TestStoredTerms::refusedRunLeavesEveryTerm_data()
{
    QTest::addColumn<QString>("year");
    QTest::addColumn<QDate>("first");
    QTest::addColumn<int>("days");
    QTest::addColumn<QString>("message");
    // 98 days are 14 weeks, so with both ends counted there are 15 Saturdays from 2025-02-01 to
    // 2025-05-10, one short of the 16 needed.
    QTest::newRow("term too short") << " 2024" << kGenapStart << 98
                                    << QString::fromUtf8(kMsgTermTooShort)
            + "\nPerlu 16 minggu kuliah; dari 01/02/2025 sampai 10/05/2025 hanya ada 15 minggu kuliah.";
    // Two days after the Saturday is a Monday. The 200 days leave ample room for 16 weeks, so the
    // length cannot be the reason for the refusal.
    QTest::newRow("first day a Monday") << " 2024" << kGenapStart.addDays(2) << 200
                                        << QString::fromUtf8(kMsgFirstDayNotWeekend);
    QTest::newRow("no year") << "" << kGenapStart << kTermDays << QString::fromUtf8(kMsgNoYear);
    // The fixture has offers for 2023 and 2024, none for 2025. The dates are good ones, which
    // leaves the missing offers as the reason.
    QTest::newRow("no offered course") << " 2025" << kGenapStart << kTermDays << QString::fromUtf8(kMsgNoOffers);
}

void TestStoredTerms::refusedRunLeavesEveryTerm()
{
    QFETCH(QString, year);
    QFETCH(QDate, first);
    QFETCH(int, days);
    QFETCH(QString, message);
    TempDatabase db;
    twoTermsOfOneYear(db);
    QVERIFY(run(QStringLiteral("0"), kGanjilStart).done);
    QVERIFY(run(QStringLiteral("1"), kGenapStart).done);
    // Taken over the whole table, so damage to GANJIL is noticed as well as to GENAP.
    const QStringList before = db.rows(QStringLiteral("SELECT * FROM JADUAL_MK ORDER BY rowid"));

    // The digit is that of GENAP, which already has rows. A run that cleared the old rows before
    // it checked the request would lose them here.
    const RunResult refused = run(QStringLiteral("1"), first, days, year);
    QVERIFY(!refused.done);
    QCOMPARE(refused.refusal, message);
    QCOMPARE(db.rows(QStringLiteral("SELECT * FROM JADUAL_MK ORDER BY rowid")), before);
    // A refused run reports no term, so a caller has nothing to take over as the latest one.
    QVERIFY(!refused.term);
}

void TestStoredTerms::startShowsTheLatestRunsTerm_data()
{
    QTest::addColumn<QStringList>("runs"); // semester digits, in the order run
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("other");
    QTest::newRow("GENAP run last") << QStringList {"0", "1"} << "2024 GENAP"
                                    << "2024 GANJIL";
    // The repeated GANJIL run has the earlier dates and the lower digit, so this row passes only
    // if the order of the runs decides, not the calendar or the sorting of terms.
    QTest::newRow("GANJIL run again after GENAP") << QStringList {"0", "1", "0"} << "2024 GANJIL"
                                                  << "2024 GENAP";
}

// A new start: the views open on the latest run's term, and the other term is one choice away.
void TestStoredTerms::startShowsTheLatestRunsTerm()
{
    QFETCH(QStringList, runs);
    QFETCH(QString, shown);
    QFETCH(QString, other);
    ScriptedMessages boxes;
    TempDatabase db;
    twoTermsOfOneYear(db);
    for (const QString &digit : runs)
        QVERIFY(run(digit, digit == QLatin1String("0") ? kGanjilStart : kGenapStart).done);
    // Drops both the remembered term and the open connection. The main window then has to open the
    // file itself and read the latest run from it, as in a new process.
    forgetRunTerm();
    closeDatabase();

    MDIfrmMainMenu main;
    main.show();
    // value_or() turns a missing term into an empty one, so the failure shows as a text difference
    // instead of reading an empty optional.
    QCOMPARE(termText(session().lastRun.value_or(Term {})), shown);

    const QString dash = QStringLiteral(" \u2014 ");
    for (const bool lecturerView : {false, true}) {
        const QString topic = lecturerView ? QStringLiteral("Jadwal Dosen") : QStringLiteral("Jadwal Kuliah");
        const int firstDateColumn = lecturerView ? 3 : 4;
        // The first function opens the view from its menu entry, and the second checks the dialog
        // that appears.
        withView([&] { (lecturerView ? main.mnuCetak : main.mnuBuka)->trigger(); },
            [&](QDialog *view) {
                auto *grid = view->findChild<FrozenGridView *>(QStringLiteral("MSFlexGrid1"));
                QCOMPARE(view->windowTitle(), topic + dash + shown);
                QCOMPARE(
                    chooserEntries(view), (QStringList {QStringLiteral("2024 GANJIL"), QStringLiteral("2024 GENAP")}));
                QComboBox *combo = view->findChild<TermChooser *>()->cboTerm;
                QCOMPARE(combo->currentText(), shown);
                const Term term = session().lastRun.value_or(Term {});
                // The expected grid must use the view's own settings, the system locale and, for
                // lecturers, TimesAndCourses. With others the texts would differ although the term
                // is right.
                const TimetableGrid expected = lecturerView
                    ? loadLecturerGrid(
                        db.db(), term.year, term.semester, QLocale::system(), LecturerCells::TimesAndCourses)
                    : loadCourseGrid(db.db(), term.year, term.semester, QLocale::system());
                // Comparing as CSV covers the text of the grid as a whole, so a single cell from
                // the other term makes it fail.
                QCOMPARE(gridToCsv(grid->grid()), gridToCsv(expected));
                QCOMPARE(dateColumns(grid->grid(), firstDateColumn), distinctDates(db, termCode(term)));

                // Choosing the other term with the keyboard reloads grid and caption.
                combo->setFocus();
                // The box lists GANJIL above GENAP, so Up leads from GENAP to GANJIL and Down the
                // other way. The key goes through the box's own handling, as a user's choice does.
                QTest::keyClick(combo, term.semester == QLatin1String("1") ? Qt::Key_Up : Qt::Key_Down);
                QCOMPARE(view->windowTitle(), topic + dash + other);
                const Term chosen {QStringLiteral("2024"),
                    term.semester == QLatin1String("1") ? QStringLiteral("0") : QStringLiteral("1")};
                const TimetableGrid otherGrid = lecturerView
                    ? loadLecturerGrid(
                        db.db(), chosen.year, chosen.semester, QLocale::system(), LecturerCells::TimesAndCourses)
                    : loadCourseGrid(db.db(), chosen.year, chosen.semester, QLocale::system());
                QCOMPARE(gridToCsv(grid->grid()), gridToCsv(otherGrid));
                QCOMPARE(dateColumns(grid->grid(), firstDateColumn), distinctDates(db, termCode(chosen)));
            });
    }
    QCOMPARE(boxes.count(), 0);
    // Choosing in a view does not change the term the views open on.
    QCOMPARE(termText(session().lastRun.value_or(Term {})), shown);
}

// A file written before runs were recorded (schema version 1): the term of its timetable rows.
void TestStoredTerms::fileWithoutRunRecordShowsTheTermOfItsRows()
{
    ScriptedMessages boxes;
    TempDatabase db;
    twoTermsOfOneYear(db);
    addMeeting(db, QStringLiteral("11120241"), QStringLiteral("2025-02-01"), 4, 1);
    addMeeting(db, QStringLiteral("11120241"), QStringLiteral("2025-02-08"), 4, 2);
    // Takes the file back to schema version 1 by removing the later tables and the later column.
    // PROSES_JADUAL, the record of runs, goes too, so the term can come only from the two meetings
    // added above.
    for (const char *later : {"DROP TABLE PROSES_JADUAL", "DROP TABLE RUANG", "DROP TABLE RUANG_OFF",
             "DROP TABLE JADUAL_RUANG", "DROP TABLE JADUAL_KUNCI", "DROP TABLE VERSI_JADUAL",
             "DROP TABLE VERSI_JADUAL_MK", "ALTER TABLE DITAWAR_MK DROP COLUMN KELAS", "PRAGMA user_version = 1"})
        db.exec(QLatin1String(later));
    // Asked before the file is upgraded, so the lookup has to manage without the PROSES_JADUAL
    // table.
    QCOMPARE(latestRunTerm(db.db()), std::optional<Term>(Term {QStringLiteral("2024"), QStringLiteral("1")}));
    closeDatabase();

    MDIfrmMainMenu main;
    main.show();
    QCOMPARE(session().lastRun, std::optional<Term>(Term {QStringLiteral("2024"), QStringLiteral("1")}));
    QCOMPARE(db.scalar(QStringLiteral("PRAGMA user_version")).toInt(), 3); // upgraded on opening
    withView([&] { main.mnuBuka->trigger(); },
        [&](QDialog *view) {
            auto *grid = view->findChild<FrozenGridView *>(QStringLiteral("MSFlexGrid1"));
            QCOMPARE(view->windowTitle(), QStringLiteral("Jadwal Kuliah \u2014 2024 GENAP"));
            QCOMPARE(grid->cellText(3, 1), QStringLiteral("Aljabar"));
            // The two meetings on 2025-02-01 and 2025-02-08 give the first two date columns, with
            // the days 01 and 08.
            QCOMPARE(grid->cellText(2, 4), QStringLiteral("01"));
            QCOMPARE(grid->cellText(2, 5), QStringLiteral("08"));
            QCOMPARE(chooserEntries(view), QStringList {QStringLiteral("2024 GENAP")});
        });
    QCOMPARE(boxes.count(), 0);
}

void TestStoredTerms::chooserListsOnlyTermsWithATimetable()
{
    ScriptedMessages boxes;
    TempDatabase db;
    twoTermsOfOneYear(db);
    QVERIFY(run(QStringLiteral("0"), kGanjilStart).done);
    // The session's term has offers but no timetable: nothing is chosen, the box says so.
    session().lastRun = Term {QStringLiteral("2023"), QStringLiteral("0")};

    Frm_Report course;
    // The caption follows the session's term even though the chooser cannot offer it. Index -1
    // below means that no entry is selected, so 2024 GANJIL is not passed off as the term shown.
    QCOMPARE(course.windowTitle(), QStringLiteral("Jadwal Kuliah \u2014 2023 GANJIL"));
    QCOMPARE(chooserEntries(&course), QStringList {QStringLiteral("2024 GANJIL")});
    QCOMPARE(course.Term_Chooser->cboTerm->currentIndex(), -1);
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().text, kEmptyTimetableText);

    // Setting the index has the same effect as choosing by hand: caption and grid change. The
    // count of boxes stays at 1, since this term has rows.
    course.Term_Chooser->cboTerm->setCurrentIndex(0);
    QCOMPARE(course.windowTitle(), QStringLiteral("Jadwal Kuliah \u2014 2024 GANJIL"));
    QCOMPARE(course.MSFlexGrid1->cellText(3, 1), QStringLiteral("Kalkulus"));
    QCOMPARE(boxes.count(), 1);

    // Before any run and with nothing stored: the plain caption and an empty chooser.
    forgetRunTerm();
    // Both tables must be emptied: a run record or a timetable row would each be enough to name a
    // latest term.
    db.exec(QStringLiteral("DELETE FROM JADUAL_MK"));
    db.exec(QStringLiteral("DELETE FROM PROSES_JADUAL"));
    Frm_Report_DN lecturer;
    QCOMPARE(lecturer.windowTitle(), QStringLiteral("View Jadwal Dosen"));
    QCOMPARE(chooserEntries(&lecturer), QStringList());
    QVERIFY(!lecturer.Term_Chooser->cboTerm->isEnabled());
    // The lecturer view adds its own message about the empty timetable to the one the course view
    // gave.
    QCOMPARE(boxes.count(), 2);
}

// The window's quick list and the tool's full one name the same terms in the same
// order, codes without a term of their own (too short, another last digit) left out.
void TestStoredTerms::termListIsTheStoredTermsWithoutTheirDates()
{
    TempDatabase db;
    // The first four codes name terms: 9920240 is 2024 with digit 0 although its course part is
    // short, and 12320031 is 2003 with digit 1. 2004 and 1 are too short, 123456782 ends in 2, and
    // the repeated 11120241 must not list its term twice.
    for (const char *code : {"11120241", "11120240", "9920240", "12320031", "2004", "1", "123456782", "11120241"})
        addMeeting(db, QString::fromLatin1(code), QStringLiteral("2024-09-07"), 4, 1);
    QList<Term> full;
    for (const StoredTerm &stored : storedTimetableTerms(db.db()))
        full << stored.term;
    QCOMPARE(timetableTermList(db.db()), full);
    // Checks the content as well, because two lists that are wrong in the same way would pass the
    // comparison above. Terms come by year, then digit.
    QCOMPARE(full,
        (QList<Term> {Term {QStringLiteral("2003"), QStringLiteral("1")},
            Term {QStringLiteral("2024"), QStringLiteral("0")}, Term {QStringLiteral("2024"), QStringLiteral("1")}}));
}

void TestStoredTerms::toolListsTermsAndDefaultsToTheLatestRun()
{
    TempDatabase db;
    twoTermsOfOneYear(db);
    // GENAP runs first so that the latest run is the term with the earlier dates. A tool that took
    // the newest dates as its default would export the wrong one.
    QVERIFY(run(QStringLiteral("1"), kGenapStart).done);
    QVERIFY(run(QStringLiteral("0"), kGanjilStart).done);
    // The last dates depend on where the generator puts the meetings, so they are read from the
    // table while the connection is still open.
    const QString ganjilLast
        = db.scalar(QStringLiteral("SELECT max(TANGGAL) FROM JADUAL_MK WHERE KODE_TAWAR LIKE '%20240'")).toString();
    const QString genapLast
        = db.scalar(QStringLiteral("SELECT max(TANGGAL) FROM JADUAL_MK WHERE KODE_TAWAR LIKE '%20241'")).toString();
    // The tool names months in the program's language.
    const TimetableGrid ganjilCourses = loadCourseGrid(
        db.db(), QStringLiteral("2024"), QStringLiteral("0"), QLocale(QLocale::Indonesian, QLocale::Indonesia));
    const TimetableGrid genapLecturers = loadLecturerGrid(
        db.db(), QStringLiteral("2024"), QStringLiteral("1"), QLocale(QLocale::Indonesian, QLocale::Indonesia));
    const TimetableGrid ganjilLecturers = loadLecturerGrid(
        db.db(), QStringLiteral("2024"), QStringLiteral("0"), QLocale(QLocale::Indonesian, QLocale::Indonesia));
    // Guards the comparisons below: if both terms gave the same text, they could not tell which
    // one the tool exported.
    QVERIFY(gridToCsv(genapLecturers) != gridToCsv(ganjilLecturers));
    closeDatabase();

    const ToolRun terms = runTool({QStringLiteral("terms"), db.path()});
    QCOMPARE(terms.exitCode, 0);
    // One line for each term, with tabs between year, semester, first date, last date and number
    // of rows. 64 and 40 are the totals of the two runs.
    QCOMPARE(terms.out,
        QStringLiteral("2024\tGANJIL\t2024-09-07\t%1\t64\n2024\tGENAP\t2025-02-01\t%2\t40\n")
            .arg(ganjilLast, genapLast));

    // Without a term: the latest run's (GANJIL); with one: that term.
    const ToolRun course
        = runTool({QStringLiteral("export"), db.path(), QStringLiteral("--view"), QStringLiteral("course")});
    QCOMPARE(course.exitCode, 0);
    QCOMPARE(course.out, gridToCsv(ganjilCourses));
    const ToolRun lecturerDefault
        = runTool({QStringLiteral("export"), db.path(), QStringLiteral("--view"), QStringLiteral("lecturer")});
    QCOMPARE(lecturerDefault.out, gridToCsv(ganjilLecturers));
    const ToolRun lecturerGenap
        = runTool({QStringLiteral("export"), db.path(), QStringLiteral("--view"), QStringLiteral("lecturer"),
            QStringLiteral("--year"), QStringLiteral("2024"), QStringLiteral("--semester"), QStringLiteral("GENAP")});
    QCOMPARE(lecturerGenap.exitCode, 0);
    QCOMPARE(lecturerGenap.out, gridToCsv(genapLecturers));

    // check without a term judges the latest run's, as with it; GANJIL gets a Monday meeting to tell.
    openDatabaseFile(db.path());
    // 2024-09-09 is a Monday, so this row gives GANJIL a finding GENAP lacks. Without it both
    // checks might print the same, and the default term would go untested.
    addTimetableRow(db, QStringLiteral("10120240"), QStringLiteral("2024-09-09"), QStringLiteral("4"), 13);
    closeDatabase();
    const ToolRun check = runTool({QStringLiteral("check"), db.path()});
    const ToolRun checkGanjil = runTool({QStringLiteral("check"), db.path(), QStringLiteral("--year"),
        QStringLiteral("2024"), QStringLiteral("--semester"), QStringLiteral("GANJIL")});
    const ToolRun checkGenap = runTool({QStringLiteral("check"), db.path(), QStringLiteral("--year"),
        QStringLiteral("2024"), QStringLiteral("--semester"), QStringLiteral("GENAP")});
    QCOMPARE(check.exitCode, checkGanjil.exitCode);
    QCOMPARE(check.out, checkGanjil.out);
    // The tool ran properly and found something, which gives 1. The check of a file without any
    // term, at the end of this test, gives 2.
    QCOMPARE(check.exitCode, 1);
    QVERIFY2(check.out.contains(QStringLiteral("Bukan Sabtu/Minggu\t10120240")), qPrintable(check.out));
    QVERIFY2(!checkGenap.out.contains(QStringLiteral("10120240")), qPrintable(checkGenap.out));

    // A file without timetable lists nothing.
    TempDatabase empty;
    // Creating the second TempDatabase opens a connection again, which is closed before the tool
    // reads the file.
    closeDatabase();
    const ToolRun none = runTool({QStringLiteral("terms"), empty.path()});
    QCOMPARE(none.exitCode, 0);
    QCOMPARE(none.out, QString());
    QCOMPARE(runTool({QStringLiteral("check"), empty.path()}).exitCode, 2);
}

// The views are widgets, so the test needs the QApplication this macro creates. The moc file is
// included below because the class with Q_OBJECT is defined in this source file.
QTEST_MAIN(TestStoredTerms)
#include "test_stored_terms.moc"
