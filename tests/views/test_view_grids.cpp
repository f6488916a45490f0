// The two timetable grids built from small stored timetables, cell by cell.
#include "temp_database.h"
#include "timetable_fixture.h"

#include "checks.h"
#include "data/database.h"
#include "data/date_text.h"
#include "data/rooms.h"
#include "data/row_reader.h"
#include "generate/timetable_check.h"
#include "grids/course_grid.h"
#include "grids/lecturer_grid.h"
#include "output/csv_export.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <functional>
#include <memory>
#include <thread>

using namespace rostela;

namespace {

using Fixture = std::function<void(const TempDatabase &)>;

// The grids take their month names from the locale they are given, so the tests name one
// explicitly and do not depend on the language of the machine they run on.
const QLocale kIndonesian(QLocale::Indonesian, QLocale::Indonesia);

// Three courses of 2024 GANJIL: two of semester 1 and one of semester 3, all of 3 credits.
void offerThreeCourses(const TempDatabase &db)
{
    // The third argument is the credits and the fourth the semester: Basis Data is a course of
    // semester 3, and the course grid shows those numbers in columns 3 and 2.
    db.addCourse(QStringLiteral("101"), QStringLiteral("Kalkulus"), QStringLiteral("3"), QStringLiteral("1"));
    db.addCourse(QStringLiteral("102"), QStringLiteral("Fisika"), QStringLiteral("3"), QStringLiteral("1"));
    db.addCourse(QStringLiteral("201"), QStringLiteral("Basis Data"), QStringLiteral("3"), QStringLiteral("3"));
    db.addLecturer(QStringLiteral("1"), QStringLiteral("Ani"));
    db.addLecturer(QStringLiteral("2"), QStringLiteral("Budi"));
    // The fourth argument is the lecturer's code, so Ani ('1') teaches Kalkulus and Basis Data and
    // Budi ('2') teaches Fisika. Tips, lecturer blocks and the order of those blocks in the
    // expectations below all rest on this division.
    db.addOffer(QStringLiteral("101"), QStringLiteral("2024"), QStringLiteral("0"), QStringLiteral("1"), 40);
    db.addOffer(QStringLiteral("102"), QStringLiteral("2024"), QStringLiteral("0"), QStringLiteral("2"), 30);
    db.addOffer(QStringLiteral("201"), QStringLiteral("2024"), QStringLiteral("0"), QStringLiteral("1"), 20);
}

// An offer code is the course code, the year and the semester digit run together: 101 + 2024 + 0
// gives 10120240. The last five characters therefore name the term, and two offers of one course
// in one term share a code, whoever teaches them.
const QString K = QStringLiteral("10120240"); // Kalkulus
const QString F = QStringLiteral("10220240"); // Fisika
const QString B = QStringLiteral("20120240"); // Basis Data

// Builds a new map on each call. The functions use only their argument and constants of this
// namespace, so they capture nothing and may outlive the map. Each expects a fresh database. A
// misspelled name gives an empty function, and calling that throws std::bad_function_call. A
// fixture added here is also picked up by courseGridFromTheCheckRows_data(), which runs over all
// the keys.
QMap<QString, Fixture> fixtures()
{
    QMap<QString, Fixture> f;
    // Courses are offered but nothing is scheduled, which has to end in the message and not in a
    // grid with empty date columns.
    f[QStringLiteral("empty")] = [](const TempDatabase &db) { offerThreeCourses(db); };
    f[QStringLiteral("basic")] = [](const TempDatabase &db) {
        offerThreeCourses(db);
        // A meeting fills two sessions in a row, the one given and the next. This call puts
        // Kalkulus into sessions 4 and 5 (14:00-15:20 and 15:40-17:00) as meeting 1.
        // addTimetableRow() writes a single session instead, for the cases where a pair is broken.
        addMeeting(db, K, QStringLiteral("2024-09-07"), 4, 1);
        addMeeting(db, F, QStringLiteral("2024-09-07"), 6, 1);
        addMeeting(db, B, QStringLiteral("2024-09-08"), 1, 1);
        addMeeting(db, K, QStringLiteral("2024-09-14"), 4, 2);
        addMeeting(db, K, QStringLiteral("2024-10-05"), 4, 3);
    };
    f[QStringLiteral("month reappears")] = [](const TempDatabase &db) {
        offerThreeCourses(db);
        // The last two dates lie in the following calendar year but still belong to the term of
        // 2024, because the code decides the term and not the date. That is how September can come
        // back after October within one grid.
        for (const char *day : {"2024-09-21", "2024-09-28", "2024-10-05", "2025-09-06", "2025-09-13"})
            addMeeting(db, K, QLatin1String(day), 4, 1);
    };
    f[QStringLiteral("lone last row")] = [](const TempDatabase &db) {
        offerThreeCourses(db);
        // Fisika takes sessions 4 and 5 and Kalkulus only session 6, so in session order the half
        // pair is the very last row and nothing follows it that could close the pair.
        addMeeting(db, F, QStringLiteral("2024-09-07"), 4, 1);
        addTimetableRow(db, K, QStringLiteral("2024-09-07"), QStringLiteral("6"), 1);
    };
    f[QStringLiteral("session without clock time")] = [](const TempDatabase &db) {
        offerThreeCourses(db);
        // The timetable still refers to session 5 after its row is gone, so the second half of the
        // meeting has a session number but no start or end to show.
        db.exec(QStringLiteral("DELETE FROM SESSION_KULIAH WHERE SESSION_KE = '5'"));
        addMeeting(db, K, QStringLiteral("2024-09-07"), 4, 1);
    };
    f[QStringLiteral("same name, two courses")] = [](const TempDatabase &db) {
        // The courses differ in code and semester and share only the name, so a builder that found
        // its rows by name would put both courses' meetings into one pair.
        db.addCourse(QStringLiteral("101"), QStringLiteral("Praktikum"), QStringLiteral("2"), QStringLiteral("1"));
        db.addCourse(QStringLiteral("301"), QStringLiteral("Praktikum"), QStringLiteral("2"), QStringLiteral("3"));
        db.addLecturer(QStringLiteral("1"), QStringLiteral("Ani"));
        db.addOffer(QStringLiteral("101"), QStringLiteral("2024"), QStringLiteral("0"), QStringLiteral("1"));
        db.addOffer(QStringLiteral("301"), QStringLiteral("2024"), QStringLiteral("0"), QStringLiteral("1"));
        addMeeting(db, QStringLiteral("10120240"), QStringLiteral("2024-09-07"), 4, 1);
        addMeeting(db, QStringLiteral("30120240"), QStringLiteral("2024-09-07"), 6, 1);
        addMeeting(db, QStringLiteral("30120240"), QStringLiteral("2024-09-08"), 1, 1);
    };
    f[QStringLiteral("one course offered twice")] = [](const TempDatabase &db) {
        offerThreeCourses(db);
        // The second offer has another lecturer but the same course, year and semester, hence the
        // same code 10120240. A timetable row carries only the code, so it matches both offers.
        db.addOffer(QStringLiteral("101"), QStringLiteral("2024"), QStringLiteral("0"), QStringLiteral("2"), 40);
        addMeeting(db, K, QStringLiteral("2024-09-07"), 4, 1);
    };
    f[QStringLiteral("two courses of one semester in one pair")] = [](const TempDatabase &db) {
        offerThreeCourses(db);
        // Both courses take sessions 6 and 7 on the same date. Ordered by date and session, the
        // halves of one meeting do not stand next to each other, so the pairing has to go by
        // course.
        addMeeting(db, K, QStringLiteral("2024-09-07"), 6, 1);
        addMeeting(db, F, QStringLiteral("2024-09-07"), 6, 1);
    };
    f[QStringLiteral("three meetings on one date")] = [](const TempDatabase &db) {
        offerThreeCourses(db);
        // The start sessions 1, 3 and 5 use up sessions 1 to 6 without a gap. A lower half is thus
        // followed directly by the upper half of the same course's next meeting, and only correct
        // pairing keeps them apart.
        addMeeting(db, K, QStringLiteral("2024-09-07"), 1, 1);
        addMeeting(db, K, QStringLiteral("2024-09-07"), 3, 2);
        addMeeting(db, K, QStringLiteral("2024-09-07"), 5, 3);
        addMeeting(db, K, QStringLiteral("2024-09-14"), 4, 4);
    };
    f[QStringLiteral("two meetings, one in a clash")] = [](const TempDatabase &db) {
        offerThreeCourses(db);
        // Kalkulus meets twice on this date. Its first meeting shares sessions 4 and 5 with Fisika
        // and its second has sessions 6 and 7 to itself, which mixes the interleaved case with the
        // case of several lines in a cell.
        addMeeting(db, K, QStringLiteral("2024-09-07"), 4, 1);
        addMeeting(db, F, QStringLiteral("2024-09-07"), 4, 1);
        addMeeting(db, K, QStringLiteral("2024-09-07"), 6, 2);
    };
    f[QStringLiteral("unpaired session before another course")] = [](const TempDatabase &db) {
        offerThreeCourses(db);
        // Session 4 of Kalkulus has no second half, and the next session, 5, belongs to Fisika. A
        // builder that took any following row as the lower half would swallow Fisika's first
        // session here.
        addTimetableRow(db, K, QStringLiteral("2024-09-07"), QStringLiteral("4"), 1);
        addMeeting(db, F, QStringLiteral("2024-09-07"), 5, 1);
    };
    f[QStringLiteral("pair split over two dates")] = [](const TempDatabase &db) {
        offerThreeCourses(db);
        // Both rows have the same course and meeting number and follow each other in date order.
        // Only the date tells that they are not two halves of one pair.
        addTimetableRow(db, K, QStringLiteral("2024-09-07"), QStringLiteral("7"), 1);
        addTimetableRow(db, K, QStringLiteral("2024-09-08"), QStringLiteral("1"), 1);
    };
    f[QStringLiteral("course record missing")] = [](const TempDatabase &db) {
        offerThreeCourses(db);
        // Course 999 is offered and scheduled but has no record among the courses, so its name,
        // semester and credits cannot be looked up.
        db.addOffer(QStringLiteral("999"), QStringLiteral("2024"), QStringLiteral("0"), QStringLiteral("2"));
        addMeeting(db, QStringLiteral("99920240"), QStringLiteral("2024-09-07"), 4, 1);
    };
    f[QStringLiteral("only another semester on a date")] = [](const TempDatabase &db) {
        offerThreeCourses(db);
        // Offering course 102 in semester 1 as well gives the code 10220241, which differs from
        // Fisika's other offer in the last digit only. The two terms meet on different dates, so a
        // date column that leaks from one view into the other is noticed.
        db.addOffer(QStringLiteral("102"), QStringLiteral("2024"), QStringLiteral("1"), QStringLiteral("2"));
        addMeeting(db, K, QStringLiteral("2024-09-07"), 4, 1);
        addMeeting(db, QStringLiteral("10220241"), QStringLiteral("2024-09-08"), 1, 1);
    };
    f[QStringLiteral("another year")] = [](const TempDatabase &db) {
        offerThreeCourses(db);
        // The courses of 2024 stay on offer, but the only timetable rows carry the code of 2023.
        // The term shown has courses and no meetings.
        db.addOffer(QStringLiteral("102"), QStringLiteral("2023"), QStringLiteral("0"), QStringLiteral("2"));
        addMeeting(db, QStringLiteral("10220230"), QStringLiteral("2023-09-09"), 4, 1);
    };
    f[QStringLiteral("60 dates")] = [](const TempDatabase &db) {
        offerThreeCourses(db);
        // Weekly dates from 6 January 2024: the sixtieth is 59 x 7 = 413 days later, 22 February
        // 2025. The meeting number follows the loop, so the last column must show meeting 60.
        QDate day(2024, 1, 6);
        for (int i = 1; i <= 60; ++i, day = day.addDays(7))
            addMeeting(db, K, day.toString(Qt::ISODate), 4, i);
    };
    return f;
}

// "r,c=text" for every cell that must hold exactly that text.
bool compareCells(const TimetableGrid &grid, const QStringList &cells)
{
    // The cell is split at its first equals sign, so the expected text may hold further ones,
    // commas and line breaks. An empty text after the sign asks for an empty cell.
    for (const QString &cell : cells) {
        const int eq = cell.indexOf(QLatin1Char('='));
        const QStringList rc = cell.left(eq).split(QLatin1Char(','));
        const int r = rc.at(0).toInt(), c = rc.at(1).toInt();
        // The bounds are checked before the text is read, so an expectation for a row or column
        // the grid lacks fails with its own address instead of being compared as an empty text.
        CHECK2(r < grid.rowCount() && c < grid.columnCount(), qPrintable(cell));
        // The address is built into the compared string, so a mismatch reports which cell it is.
        // The numbers are written back in plain form, so an expectation has to give them without
        // leading zeros or blanks.
        CHECK_COMPARE(QStringLiteral("%1,%2=%3").arg(r).arg(c).arg(grid.text(r, c)), cell);
        // Entries and headings right of the frozen columns must be centred wherever they hold
        // text. The frozen label columns and empty cells are exempt.
        if (!grid.text(r, c).isEmpty() && c >= grid.frozenColumns())
            CHECK_COMPARE(grid.alignment(r, c), kCentred);
    }
    return true;
}

// Every merged range, "r,c rows x columns", in any order.
bool compareSpans(const TimetableGrid &grid, QStringList expected)
{
    // A lone star means the case does not care about merged ranges. An empty list is something
    // else: it demands that nothing is merged.
    if (expected == QStringList {QStringLiteral("*")})
        return true;
    // Both lists are sorted as text, so the order in which the grid reports its ranges does not
    // matter. The lists must match as a whole, so an unexpected range fails as much as a missing
    // one.
    QStringList actual;
    for (const GridSpan &s : grid.spans())
        actual << QStringLiteral("%1,%2 %3x%4").arg(s.row).arg(s.column).arg(s.rowSpan).arg(s.columnSpan);
    actual.sort();
    expected.sort();
    CHECK_COMPARE(actual, expected);
    return true;
}

// Builds the text of one course grid line from the meeting number and its times. The number comes
// with a leading blank where a minus would stand, so meeting 1 gives " 1- 14:00-15:20".
QString entry(int meeting, const char *times)
{
    return signedNumberText(meeting) + QStringLiteral("- ") + QLatin1String(times);
}

// Everything a grid shows, line by line: its shape, columns, cells with their tips and
// meetings, and merged ranges.
QStringList dump(const TimetableGrid &grid)
{
    // The shape comes first, so that two grids with equal cells but different size, frozen part or
    // message state still give different lists. Callers compare two dumps and never a dump with a
    // fixed text, so the format may change freely.
    QStringList out {QStringLiteral("%1x%2 frozen %3,%4 empty %5")
                         .arg(grid.rowCount())
                         .arg(grid.columnCount())
                         .arg(grid.frozenRows())
                         .arg(grid.frozenColumns())
                         .arg(grid.showsEmptyMessage())};
    // Each column gives a line even when it holds no text, which makes a wrong width or a wrong
    // date behind a column visible too.
    for (int c = 0; c < grid.columnCount(); ++c)
        out << QStringLiteral("column %1 %2 %3").arg(c).arg(grid.columnWidth(c)).arg(dateToText(grid.columnDate(c)));
    // The walk visits only cells that hold text. A tip or meeting attached to an empty cell does
    // not appear in the dump, so a test that cares about one has to ask for that cell directly.
    grid.forEachCell([&](int r, int c, const QString &text, Qt::Alignment a) {
        out << QStringLiteral("%1,%2=%3|%4|%5").arg(r).arg(c).arg(text).arg(int(a)).arg(grid.toolTip(r, c));
        for (const CellMeeting &m : grid.cellMeetings(r, c))
            out << QStringLiteral("  %1 %2 %3 %4")
                       .arg(m.kodeTawar)
                       .arg(m.pertemuan)
                       .arg(dateToText(m.tanggal))
                       .arg(m.session);
    });
    for (const GridSpan &s : grid.spans())
        out << QStringLiteral("span %1,%2 %3x%4").arg(s.row).arg(s.column).arg(s.rowSpan).arg(s.columnSpan);
    return out;
}

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot ending in _data fills the
// table for the slot of the same name, which then runs once per row, so each row starts from a
// TempDatabase of its own. A new test has to be declared here, or it is not run.
class TestViewGrids : public QObject {
    Q_OBJECT
private slots:
    void courseGrid_data();
    void courseGrid();
    void lecturerGrid_data();
    void lecturerGrid();
    void csvRepeatsMergedTextAndQuotes();
    void tipsSayWhoTeachesWhat();
    void programLocale_data();
    void programLocale();
    void monthAndDayTexts_data();
    void monthAndDayTexts();
    void gridStoresOnlyWhatItHolds();
    void gridCellsWrittenInAnyOrder();
    void courseGridFromTheCheckRows_data();
    void courseGridFromTheCheckRows();
    void lecturerRowsAsTheJoinGivesThem_data();
    void lecturerRowsAsTheJoinGivesThem();
    void lecturerGridAsItsRowsShowIt_data();
    void lecturerGridAsItsRowsShowIt();
};

// Each row names a fixture, the term to show and the grid expected from it. With n offered courses
// the grid has 3 + 3n rows: three heading rows, a pair of rows per course and n empty ones. Three
// courses give 12 and four give 15. Columns are the four label columns plus the dates, but at
// least 50 once there is a timetable.
void TestViewGrids::courseGrid_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("tahun");
    QTest::addColumn<QString>("semester");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::addColumn<bool>("message");
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QStringList>("spans");

    // Row 2 carries the titles of the label columns beside the day numbers; the month names stand
    // in row 1 above the days.
    const QStringList titles {
        QStringLiteral("2,1=M A T A  K U L I A H"), QStringLiteral("2,2=SEMESTER"), QStringLiteral("2,3=S K S")};
    // The first course takes rows 3 and 4, the second 5 and 6, the third 7 and 8. Both rows of a
    // pair carry the name, semester and credits, since merging only joins equal texts. The empty
    // expectations for rows 9 and 11 make sure that nothing is written below the last course.
    const QStringList courseRows {QStringLiteral("3,1=Kalkulus"), QStringLiteral("4,1=Kalkulus"),
        QStringLiteral("5,1=Fisika"), QStringLiteral("6,1=Fisika"), QStringLiteral("7,1=Basis Data"),
        QStringLiteral("8,1=Basis Data"), QStringLiteral("3,2=1"), QStringLiteral("6,2=1"), QStringLiteral("7,2=3"),
        QStringLiteral("3,3=3"), QStringLiteral("8,3=3"), QStringLiteral("9,1="), QStringLiteral("11,1="),
        QStringLiteral("11,3=")};
    // Semester 1 spans both semester-1 courses; 3 credits span all three.
    const QStringList courseSpans {QStringLiteral("3,1 2x1"), QStringLiteral("5,1 2x1"), QStringLiteral("7,1 2x1"),
        QStringLiteral("3,2 4x1"), QStringLiteral("7,2 2x1"), QStringLiteral("3,3 6x1")};

    // Without a timetable the grid keeps its first size of 2 x 2, even though three courses are on
    // offer.
    QTest::newRow("no timetable: message, initial grid")
        << "empty"
        << "2024"
        << "0" << 2 << 2 << true << QStringList {QStringLiteral("1,1=")} << QStringList {};

    // The year is passed with blanks around it, and the view must still find the term. The dates
    // 7, 8 and 14 September and 5 October become columns 4 to 7. The three September cells merge
    // into one range, while October, standing alone, gives none.
    QTest::newRow("pairs in upper and lower rows, months merge") << "basic"
                                                                 << " 2024 "
                                                                 << "0" << 12 << 50 << false
                                                                 << titles + courseRows
            + QStringList {"1,4=September", "1,6=September", "1,7=Oktober", "2,4=07", "2,5=08", "2,6=14", "2,7=05",
                "3,4=" + entry(1, "14:00-15:20"), "4,4=" + entry(1, "15:40-17:00"), "5,4=" + entry(1, "17:00-18:20"),
                "6,4=" + entry(1, "18:40-20:00"), "7,5=" + entry(1, "09:00-10:20"), "8,5=" + entry(1, "10:20-11:40"),
                "3,6=" + entry(2, "14:00-15:20"), "4,6=" + entry(2, "15:40-17:00"), "3,7=" + entry(3, "14:00-15:20"),
                "3,5=", "7,4=", "1,8=", "2,8=", "1,3="} << courseSpans + QStringList {QStringLiteral("1,4 1x3")};

    // Only neighbouring equal months merge. Columns 4 and 5 form one range and 7 and 8 another,
    // with October in column 6 between them, so both Septembers keep a heading.
    QTest::newRow("a month that reappears gets a new cell")
        << "month reappears"
        << "2024"
        << "0" << 12 << 50 << false
        << QStringList {"1,4=September", "1,5=September", "1,6=Oktober", "1,7=September", "1,8=September", "2,7=06"}
        << courseSpans + QStringList {QStringLiteral("1,4 1x2"), QStringLiteral("1,7 1x2")};

    // Session 6 is the only row of its meeting. It goes to the upper row, 3, and row 4 stays
    // empty, although nothing comes after it that would show the pair to be incomplete.
    QTest::newRow("the lone last row stays in the upper row")
        << "lone last row"
        << "2024"
        << "0" << 12 << 50 << false
        << QStringList {"3,4=" + entry(1, "17:00-18:20"), "4,4=", "5,4=" + entry(1, "14:00-15:20"),
               "6,4=" + entry(1, "15:40-17:00")}
        << courseSpans;

    // The entry is still written, with nothing on either side of the dash between the times: " 1-
    // -". The meeting thus stays visible even though its clock times are unknown.
    QTest::newRow("a session without clock time has empty times")
        << "session without clock time"
        << "2024"
        << "0" << 12 << 50 << false
        << QStringList {"3,4=" + entry(1, "14:00-15:20"), "4,4=" + signedNumberText(1) + "- -"} << courseSpans;

    // The two equal names merge over rows 3 to 6, and so do the credits, while the semesters 1 and
    // 3 stay apart. The meetings still land in the rows of their own course: on the 8th only rows
    // 5 and 6 are filled.
    QTest::newRow("two courses of one name keep their own rows")
        << "same name, two courses"
        << "2024"
        << "0" << 9 << 50 << false
        << QStringList {"3,1=Praktikum", "6,1=Praktikum", "3,2=1", "5,2=3", "3,4=" + entry(1, "14:00-15:20"),
               "4,4=" + entry(1, "15:40-17:00"), "5,4=" + entry(1, "17:00-18:20"), "6,4=" + entry(1, "18:40-20:00"),
               "3,5=", "4,5=", "5,5=" + entry(1, "09:00-10:20"), "6,5=" + entry(1, "10:20-11:40")}
        << QStringList {"3,1 4x1", "3,2 2x1", "5,2 2x1", "3,3 4x1", "1,4 1x2"};

    // Both offers get a pair of rows named Kalkulus, so there are four pairs and 3 + 3 x 4 = 15
    // rows. The meeting is written into the first pair only. The ranges are left open because they
    // are not the point of this case.
    QTest::newRow("a course offered twice: each session once, in the first pair")
        << "one course offered twice"
        << "2024"
        << "0" << 15 << 50 << false
        << QStringList {"3,1=Kalkulus", "5,1=Kalkulus", "3,4=" + entry(1, "14:00-15:20"),
               "4,4=" + entry(1, "15:40-17:00"), "5,4=", "6,4="}
        << QStringList {"*"};

    // Each course must get its own upper and lower half: session 6 in rows 3 and 5, session 7 in
    // rows 4 and 6. Pairing rows merely by their position would set two upper halves one above the
    // other.
    QTest::newRow("two courses of one semester in one pair: their rows interleave")
        << "two courses of one semester in one pair"
        << "2024"
        << "0" << 12 << 50 << false
        << QStringList {"3,4=" + entry(1, "17:00-18:20"), "4,4=" + entry(1, "18:40-20:00"),
               "5,4=" + entry(1, "17:00-18:20"), "6,4=" + entry(1, "18:40-20:00")}
        << courseSpans;

    // The first sessions 1, 3 and 5 are listed in the upper cell and the second sessions 2, 4 and
    // 6 in the lower one, so equal lines of the two cells belong to the same meeting. The fourth
    // meeting, a week later, starts a new column.
    QTest::newRow("several meetings on one date: one line each, first sessions above")
        << "three meetings on one date"
        << "2024"
        << "0" << 12 << 50 << false
        << QStringList {"3,4=" + entry(1, "09:00-10:20") + "\n" + entry(2, "12:40-14:00") + "\n"
                   + entry(3, "15:40-17:00"),
               "4,4=" + entry(1, "10:20-11:40") + "\n" + entry(2, "14:00-15:20") + "\n" + entry(3, "17:00-18:20"),
               "3,5=" + entry(4, "14:00-15:20"), "4,5=" + entry(4, "15:40-17:00"), "5,4=", "6,4="}
        << courseSpans + QStringList {QStringLiteral("1,4 1x2")};

    // Rows 3 and 4 list two lines each for Kalkulus, and rows 5 and 6 one line each for Fisika.
    // The shared sessions neither join the courses nor cut off the second meeting.
    QTest::newRow("two meetings on one date, one sharing its pair with another course")
        << "two meetings, one in a clash"
        << "2024"
        << "0" << 12 << 50 << false
        << QStringList {"3,4=" + entry(1, "14:00-15:20") + "\n" + entry(2, "17:00-18:20"),
               "4,4=" + entry(1, "15:40-17:00") + "\n" + entry(2, "18:40-20:00"), "5,4=" + entry(1, "14:00-15:20"),
               "6,4=" + entry(1, "15:40-17:00")}
        << courseSpans;

    // Row 4 stays empty because session 5 is Fisika's. Fisika then has its complete pair in rows 5
    // and 6.
    QTest::newRow("an unpaired session does not take the next course's session")
        << "unpaired session before another course"
        << "2024"
        << "0" << 12 << 50 << false
        << QStringList {"3,4=" + entry(1, "14:00-15:20"), "4,4=", "5,4=" + entry(1, "15:40-17:00"),
               "6,4=" + entry(1, "17:00-18:20")}
        << courseSpans;

    // Session 7 on the 7th and session 1 on the 8th each start a pair in their own column, so both
    // stand in row 3 and row 4 is empty for both dates.
    QTest::newRow("the next row on another date is not the lower row")
        << "pair split over two dates"
        << "2024"
        << "0" << 12 << 50 << false
        << QStringList {"3,4=" + entry(1, "18:40-20:00"), "4,4=", "3,5=" + entry(1, "09:00-10:20"), "4,5="}
        << courseSpans + QStringList {QStringLiteral("1,4 1x2")};

    // The offer code stands in for the missing name, and semester and credits stay empty. This
    // course comes first, in rows 3 and 4, which moves the others down by two: semester 1 now
    // spans rows 5 to 8. Empty cells do not merge, so columns 2 and 3 have no range at row 3.
    QTest::newRow("an offer without its course shows its offer code")
        << "course record missing"
        << "2024"
        << "0" << 15 << 50 << false
        << QStringList {"3,1=99920240", "4,1=99920240", "3,2=", "3,3=", "5,1=Kalkulus",
               "3,4=" + entry(1, "14:00-15:20"), "4,4=" + entry(1, "15:40-17:00"), "5,4="}
        << QStringList {"3,1 2x1", "5,1 2x1", "7,1 2x1", "9,1 2x1", "5,2 4x1", "9,2 2x1", "5,3 6x1"};

    // Two terms of one year side by side: each view shows its own term's dates only.
    QTest::newRow("the other semester's dates are left out")
        << "only another semester on a date"
        << "2024"
        << "0" << 12 << 50 << false
        << QStringList {"2,4=07", "1,4=September", "2,5=", "1,5=", "3,4=" + entry(1, "14:00-15:20"),
               "4,4=" + entry(1, "15:40-17:00")}
        << courseSpans;

    // The same database seen from semester 1: the only course on offer is Fisika, so there are 3 +
    // 3 x 1 = 6 rows, and the 8th moves to the first date column.
    QTest::newRow("the other semester of the year")
        << "only another semester on a date"
        << "2024"
        << "1" << 6 << 50 << false
        << QStringList {"2,1=M A T A  K U L I A H", "3,1=Fisika", "2,4=08", "2,5=", "3,4=" + entry(1, "09:00-10:20"),
               "4,4=" + entry(1, "10:20-11:40")}
        << QStringList {"3,1 2x1", "3,2 2x1", "3,3 2x1"};

    QTest::newRow("a term without timetable rows: message, initial grid")
        << "basic"
        << "2024"
        << "1" << 2 << 2 << true << QStringList {} << QStringList {};

    // Courses of the term exist here, so this checks that the message depends on the term's own
    // meetings and not on whether the timetable table is empty.
    QTest::newRow("another year's timetable is not shown") << "another year"
                                                           << "2024"
                                                           << "0" << 2 << 2 << true << QStringList {} << QStringList {};

    // Fifty is the least number of columns, not the most: 4 label columns and 60 dates give 64.
    // Column 63 is the last date, 22 February of the next year, with meeting 60.
    QTest::newRow("more than 50 dates: every date gets a column")
        << "60 dates"
        << "2024"
        << "0" << 12 << 64 << false
        << QStringList {"2,4=06", "1,4=Januari", "3,4=" + entry(1, "14:00-15:20"), "1,63=Februari", "2,63=22",
               "3,63=" + entry(60, "14:00-15:20"), "4,63=" + entry(60, "15:40-17:00")}
        << QStringList {QStringLiteral("*")};
}

// Checks the window's grid against the row of expectations, then builds the same term a second way
// and compares the two grids. The second half needs no expectations of its own, so every case of
// the table covers both ways of building.
void TestViewGrids::courseGrid()
{
    QFETCH(QString, fixture);
    QFETCH(QString, tahun);
    QFETCH(QString, semester);
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(bool, message);
    QFETCH(QStringList, cells);
    QFETCH(QStringList, spans);

    TempDatabase db;
    fixtures().value(fixture)(db);
    const TimetableGrid grid = loadCourseGrid(db.db(), tahun, semester, kIndonesian);

    QCOMPARE(grid.rowCount(), rows);
    QCOMPARE(grid.columnCount(), columns);
    QCOMPARE(grid.showsEmptyMessage(), message);
    // Column 0 is part of the grid but has no width. That is why the expectations count the names
    // as column 1.
    QCOMPARE(grid.columnWidth(0), 0);
    QCOMPARE(grid.columnWidth(1), kLabelColumnWidth);
    // The 2 x 2 grid that goes with the message has no date columns, so its frozen part and its
    // further widths are not looked at.
    if (columns > 2) {
        QCOMPARE(grid.frozenRows(), 3);
        QCOMPARE(grid.frozenColumns(), 4);
        QCOMPARE(grid.columnWidth(2), kDefaultWidth);
        QCOMPARE(grid.columnWidth(4), kDateColumnWidth);
    }
    QVERIFY(compareCells(grid, cells));
    QVERIFY(compareSpans(grid, spans));

    // Paper's grid, built as the timetable's rows are read, shows the same.
    QDate first, last;
    // This call takes the offered courses ready-made and reports the first and last date through
    // its last two arguments. Those are checked further down against the stored rows.
    const TimetableGrid paper = readCourseGrid(db.db(), tahun, semester,
        queryOfferedCourses(db.db(), tahun, semester), kIndonesian, GridUse::Document, &first, &last);
    QCOMPARE(paper.rowCount(), grid.rowCount());
    QCOMPARE(paper.columnCount(), grid.columnCount());
    QCOMPARE(paper.showsEmptyMessage(), grid.showsEmptyMessage());
    // Comparing the CSV texts compares all the cells at once, apart from row 0 and the hidden
    // column, which the CSV leaves out.
    QCOMPARE(gridToCsv(paper), gridToCsv(grid));
    QCOMPARE(paper.spans(), grid.spans());
    for (int c = 0; c < grid.columnCount(); ++c) {
        QCOMPARE(paper.columnWidth(c), grid.columnWidth(c));
        QCOMPARE(paper.columnDate(c), grid.columnDate(c));
    }
    QDate earliest, latest;
    for (const CourseTimetableRow &row : queryCourseTimetable(db.db(), tahun, semester)) {
        // An invalid QDate sorts before every valid one. The minimum therefore needs a guard, or
        // it would stay invalid for good, while the maximum can start from an invalid date as it
        // is.
        earliest = earliest.isValid() ? std::min(earliest, row.tanggal) : row.tanggal;
        latest = std::max(latest, row.tanggal);
    }
    // With no rows at all, both sides are invalid dates. The empty cases therefore require that
    // the reported dates are left unset.
    QCOMPARE(first, earliest);
    QCOMPARE(last, latest);
}

// Each lecturer has a block of eight rows, one per session, so an entry stands in row 3 + 8 x
// block + (session - 1). Budi is block 1, and his session 6 is row 3 + 8 + 5 = 16. There are three
// label columns here, one fewer than in the course grid, so dates start at column 3.
void TestViewGrids::lecturerGrid_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("semester");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::addColumn<bool>("message");
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QStringList>("spans");

    QTest::newRow("no timetable: message, initial grid") << "empty"
                                                         << "0" << 2 << 2 << true << QStringList {} << QStringList {};

    // Ani: Kalkulus 09-07 sessions 4,5 and 09-14, Basis Data 09-08 sessions 1,2; Budi: Fisika 09-07 6,7.
    QTest::newRow("blocks by name, entries by start time, row 8 empty")
        << "basic"
        << "0" << 19 << 50 << false
        << QStringList {"3,1=Ani", "10,1=Ani", "11,1=Budi", "18,1=Budi", "3,2=Session -  1", "10,2=Session -  8",
               "18,2=Session -  8", "2,1=", "2,2=", "1,3=September", "1,6=Oktober", "2,3=07", "2,4=08", "2,5=14",
               "6,3=14:00-15:20", "7,3=15:40-17:00", "3,4=09:00-10:20", "4,4=10:20-11:40", "6,5=14:00-15:20",
               "16,3=17:00-18:20", "17,3=18:40-20:00", "10,3=", "10,4=", "18,3=", "14,3=", "6,4=", "3,7="}
        << QStringList {"3,1 8x1", "11,1 8x1", "1,3 1x3"};

    // Both entries start at 14:00 and so claim row 6. The one written second replaces the first
    // even though it ends earlier, at 14:50, and the row of session 5 is not touched.
    QTest::newRow("two entries in one cell: the later stays")
        << "same start twice"
        << "0" << 11 << 50 << false << QStringList {"6,3=14:00-14:50", "7,3=", "3,1=Ani"} << QStringList {"3,1 8x1"};

    // Kalkulus has no known lecturer, so Ani has no block and Budi's is the only one. The 7th and
    // the 8th keep their columns although nothing can be placed in them: the dates come from the
    // timetable rows, not from the entries.
    QTest::newRow("unknown start time and missing lecturer are skipped")
        << "unplaceable rows"
        << "0" << 11 << 50 << false
        << QStringList {"3,1=Budi", "10,1=Budi", "2,3=07", "2,4=08", "2,5=14",
               "6,3=", "7,3=", "3,4=", "4,4=", "6,5=14:00-15:20"}
        << QStringList {"3,1 8x1", "1,3 1x3"};

    // One block needs only 3 + 8 = 11 rows, but the grid has at least half as many rows as the
    // timetable: 114 / 2 = 57.
    QTest::newRow("114 rows: 57 grid rows")
        << "114 rows"
        << "0" << 57 << 50 << false << QStringList {"3,1=Ani"} << QStringList {"3,1 8x1"};
    // Half of 115 is 57.5, which becomes 58.
    QTest::newRow("115 rows: 58 grid rows") << "115 rows"
                                            << "0" << 58 << 50 << false << QStringList {} << QStringList {"*"};
    // Half of 117 is 58.5, and this also becomes 58: halves go to the even neighbour. With the
    // usual rounding up this case would give 59, so it and the one before fix the rule together.
    QTest::newRow("117 rows: 58 grid rows") << "117 rows"
                                            << "0" << 58 << 50 << false << QStringList {} << QStringList {"*"};

    // Of two terms of one year, each block and date column belongs to the term shown.
    QTest::newRow("another term's rows are left out")
        << "only another semester on a date"
        << "0" << 11 << 50 << false
        << QStringList {"3,1=Ani", "10,1=Ani", "2,3=07", "2,4=", "6,3=14:00-15:20", "7,3=15:40-17:00"}
        << QStringList {"3,1 8x1"};
    QTest::newRow("the other term of the year")
        << "only another semester on a date"
        << "1" << 11 << 50 << false << QStringList {"3,1=Budi", "2,3=08", "2,4=", "3,3=09:00-10:20", "4,3=10:20-11:40"}
        << QStringList {"3,1 8x1"};

    // Sixty meetings of two sessions each are 120 timetable rows, and half of that, 60, exceeds
    // the 11 rows of a single block. The columns are 3 labels and 60 dates.
    QTest::newRow("more than 50 dates: every date gets a column")
        << "60 dates"
        << "0" << 60 << 63 << false
        << QStringList {"1,3=Januari", "2,3=06", "6,3=14:00-15:20", "7,3=15:40-17:00", "1,62=Februari", "2,62=22",
               "6,62=14:00-15:20"}
        << QStringList {"*"};
}

// Builds the lecturer grid for the fixture and compares its shape, cells and merged ranges. The
// term's year is fixed to 2024, so the table only chooses the semester.
void TestViewGrids::lecturerGrid()
{
    QFETCH(QString, fixture);
    QFETCH(QString, semester);
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(bool, message);
    QFETCH(QStringList, cells);
    QFETCH(QStringList, spans);

    // The fixtures added to this copy are for the lecturer grid alone. Kept out of fixtures(),
    // they do not become cases of the course grid's comparison with the check's rows.
    QMap<QString, Fixture> f = fixtures();
    f[QStringLiteral("same start twice")] = [](const TempDatabase &db) {
        offerThreeCourses(db);
        // A session 8 that starts with session 4 but ends earlier.
        db.exec(QStringLiteral("INSERT INTO SESSION_KULIAH VALUES ('8', '14:00', '14:50')"));
        // Kalkulus and Basis Data are both Ani's, so the two single sessions on one date meet in
        // the same block, column and row.
        addTimetableRow(db, K, QStringLiteral("2024-09-07"), QStringLiteral("4"), 1);
        addTimetableRow(db, B, QStringLiteral("2024-09-07"), QStringLiteral("8"), 1);
    };
    f[QStringLiteral("unplaceable rows")] = [](const TempDatabase &db) {
        offerThreeCourses(db);
        db.exec(QStringLiteral("INSERT INTO SESSION_KULIAH VALUES ('9', '08:00', '08:50')"));
        // Lecturer code 77 replaces Ani's on Kalkulus only. Her offer of Basis Data remains, but
        // it is not scheduled here, so she gets no block either way.
        db.exec(QStringLiteral("UPDATE DITAWAR_MK SET KODE_DN = '77' WHERE KODE_TAWAR = ?"), {K});
        addMeeting(db, K, QStringLiteral("2024-09-07"), 4, 1);                        // lecturer 77 does not exist
        addTimetableRow(db, F, QStringLiteral("2024-09-08"), QStringLiteral("9"), 1); // 08:00 is no session
        // No offer row has this code, but it ends in 20240 and so still counts as a row of the
        // term.
        addTimetableRow(db, QStringLiteral("55520240"), QStringLiteral("2024-09-08"), QStringLiteral("2"), 1);
        // The one row of this fixture that can be placed: Budi, session 4 at 14:00, which is row 6
        // under the third date.
        addTimetableRow(db, F, QStringLiteral("2024-09-14"), QStringLiteral("4"), 2);
    };
    // The count is captured by value, because the loop variable is gone by the time the fixture
    // runs. The n rows are all alike and fall into one cell, so only their number can influence
    // the height of the grid.
    for (int n : {114, 115, 117})
        f[QStringLiteral("%1 rows").arg(n)] = [n](const TempDatabase &db) {
            offerThreeCourses(db);
            for (int i = 0; i < n; ++i)
                addTimetableRow(db, K, QStringLiteral("2024-09-07"), QStringLiteral("4"), 1);
        };

    TempDatabase db;
    f.value(fixture)(db);
    const TimetableGrid grid = loadLecturerGrid(db.db(), QStringLiteral("2024"), semester, kIndonesian);

    QCOMPARE(grid.rowCount(), rows);
    QCOMPARE(grid.columnCount(), columns);
    QCOMPARE(grid.showsEmptyMessage(), message);
    QCOMPARE(grid.columnWidth(0), 0);
    QCOMPARE(grid.columnWidth(1), kLabelColumnWidth);
    if (columns > 2) {
        QCOMPARE(grid.frozenRows(), 3);
        QCOMPARE(grid.frozenColumns(), 3);
        QCOMPARE(grid.columnWidth(2), kDefaultWidth);
        QCOMPARE(grid.columnWidth(3), kDateColumnWidth);
    }
    QVERIFY(compareCells(grid, cells));
    QVERIFY(compareSpans(grid, spans));
}

void TestViewGrids::csvRepeatsMergedTextAndQuotes()
{
    TempDatabase db;
    offerThreeCourses(db);
    db.exec(QStringLiteral("UPDATE MATA_KULIAH SET NAMA_MK = ? WHERE KODE_MK = '102'"),
        {QStringLiteral("Fisika, \"Dasar\"")});
    addMeeting(db, K, QStringLiteral("2024-09-07"), 4, 1);
    addMeeting(db, K, QStringLiteral("2024-09-14"), 4, 2);
    const TimetableGrid grid = loadCourseGrid(db.db(), QStringLiteral("2024"), QStringLiteral("0"), kIndonesian);
    // Rows end in CRLF while a break inside a cell is a bare line feed, so splitting at CRLF gives
    // whole rows even when a cell holds several lines.
    const QStringList lines = gridToCsv(grid).split(QStringLiteral("\r\n"));
    QCOMPARE(lines.size(), grid.rowCount()); // rows 1.. plus the empty text after the last CRLF
    QCOMPARE(lines.last(), QString());
    // Column 0 is left out, so 50 columns give 49 fields and 48 commas. The texts written out
    // below hold four separators up to the second date, and the other 44 come from this tail.
    const QString tail = QString(QLatin1Char(',')).repeated(44);
    // The line at index i is grid row i + 1. The merged month appears in both of its columns, so
    // every field stands alone without its neighbours.
    QCOMPARE(lines.at(0), QStringLiteral(",,,September,September") + tail);
    QCOMPARE(lines.at(1), QStringLiteral("M A T A  K U L I A H,SEMESTER,S K S,07,14") + tail);
    // The entries begin with a blank and are quoted, which keeps the blank in the field. The
    // titles one line above have blanks inside only and stand without quotes.
    QCOMPARE(lines.at(2), QStringLiteral("Kalkulus,1,3,\" 1- 14:00-15:20\",\" 2- 14:00-15:20\"") + tail);
    // The lower row of the pair repeats the name, semester and credits, although the window shows
    // them as one merged cell.
    QCOMPARE(lines.at(3), QStringLiteral("Kalkulus,1,3,\" 1- 15:40-17:00\",\" 2- 15:40-17:00\"") + tail);
    // A name with a comma and quotes is put in quotes and its own quotes are doubled. The two
    // dates without a meeting give empty fields and not missing ones.
    QCOMPARE(lines.at(4), QStringLiteral("\"Fisika, \"\"Dasar\"\"\",1,3,,") + tail);

    // A cell listing two meetings is one quoted field.
    addMeeting(db, K, QStringLiteral("2024-09-14"), 6, 3);
    // The grid loaded earlier is a finished picture of the data, so it has to be loaded again for
    // the new meeting to appear.
    const QString csv = gridToCsv(loadCourseGrid(db.db(), QStringLiteral("2024"), QStringLiteral("0"), kIndonesian));
    QVERIFY2(csv.contains(QStringLiteral("Kalkulus,1,3,\" 1- 14:00-15:20\",\" 2- 14:00-15:20\n 3- 17:00-18:20\"")),
        qPrintable(csv));
}

// The course grid's name cells tell the lecturer, its entries the course and the
// lecturer; the lecturer grid's entries tell the course.
void TestViewGrids::tipsSayWhoTeachesWhat()
{
    TempDatabase db;
    fixtures().value(QStringLiteral("basic"))(db);
    const TimetableGrid course = loadCourseGrid(db.db(), QStringLiteral("2024"), QStringLiteral("0"), kIndonesian);
    // Rows 3 and 5 are the upper rows of Kalkulus and Fisika; the tip there is the lecturer's name
    // alone, as the cell already shows the course.
    QCOMPARE(course.toolTip(3, 1), QStringLiteral("Ani"));
    QCOMPARE(course.toolTip(5, 1), QStringLiteral("Budi"));
    QCOMPARE(course.toolTip(3, 4), QStringLiteral("Kalkulus\nAni"));
    QCOMPARE(course.toolTip(4, 4), QStringLiteral("Kalkulus\nAni"));
    QCOMPARE(course.toolTip(7, 5), QStringLiteral("Basis Data\nAni"));
    QCOMPARE(course.toolTip(7, 4), QString()); // no entry, no tip
    QCOMPARE(course.toolTip(2, 4), QString());

    const TimetableGrid lecturer = loadLecturerGrid(db.db(), QStringLiteral("2024"), QStringLiteral("0"), kIndonesian);
    // Ani's block first: Kalkulus on the 7th at 14:00 (row 6), Basis Data on the 8th at 09:00 (row 3).
    QCOMPARE(lecturer.text(6, 3), QStringLiteral("14:00-15:20"));
    QCOMPARE(lecturer.toolTip(6, 3), QStringLiteral("Kalkulus"));
    QCOMPARE(lecturer.toolTip(3, 4), QStringLiteral("Basis Data"));
    // In the lecturer grid the name cell already says who teaches, so it has no tip.
    QCOMPARE(lecturer.toolTip(3, 1), QString());
}

// German writes September as Indonesian does, so in that row only the locale's name shows which
// language was used. The Dutch name in small letters shows that the month really comes from the
// chosen locale.
void TestViewGrids::programLocale_data()
{
    QTest::addColumn<QLocale>("system");
    QTest::addColumn<QString>("used");
    QTest::addColumn<QString>("month"); // of 1 September 2024, as the course grid names it
    QTest::newRow("no locale set") << QLocale::c() << "id_ID"
                                   << "September";
    QTest::newRow("Indonesian") << kIndonesian << "id_ID"
                                << "September";
    QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << "de_DE"
                            << "September";
    QTest::newRow("Dutch") << QLocale(QLocale::Dutch, QLocale::Netherlands) << "nl_NL"
                           << "september";
}

// The system's language where it has one; Indonesian, never C, where it has none.
void TestViewGrids::programLocale()
{
    QFETCH(QLocale, system);
    QFETCH(QString, used);
    QFETCH(QString, month);
    const QLocale locale = rostela::programLocale(system);
    QCOMPARE(locale.name(), used);
    QCOMPARE(locale.standaloneMonthName(9), month);
    // December tells the two languages apart where September cannot: Indonesian shortens it to
    // "Des", the C locale to "Dec".
    QCOMPARE(rostela::programLocale(QLocale::c()).toString(QDate(2006, 12, 25), QStringLiteral("d MMM yyyy")),
        QStringLiteral("25 Des 2006"));
}

void TestViewGrids::monthAndDayTexts_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("day");
    QTest::newRow("Indonesian") << kIndonesian << QStringLiteral("September") << QStringLiteral("07");
    // A month on its own is named in the nominative, not as inside a date ("7 września").
    QTest::newRow("Polish") << QLocale(QLocale::Polish, QLocale::Poland) << QStringLiteral("wrzesie\u0144")
                            << QStringLiteral("07");
    QTest::newRow("Russian") << QLocale(QLocale::Russian, QLocale::Russia)
                             << QStringLiteral("\u0441\u0435\u043d\u0442\u044f\u0431\u0440\u044c")
                             << QStringLiteral("07");
}

void TestViewGrids::monthAndDayTexts()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, month);
    QFETCH(QString, day);
    TempDatabase db;
    offerThreeCourses(db);
    addMeeting(db, K, QStringLiteral("2024-09-07"), 4, 1);
    // The second date in the same month makes the month a merged heading. The text is then
    // expected in column 5 as well, since merging changes how cells are drawn and not what they
    // hold.
    addMeeting(db, K, QStringLiteral("2024-09-14"), 4, 2);
    const TimetableGrid course = loadCourseGrid(db.db(), QStringLiteral("2024"), QStringLiteral("0"), locale);
    QCOMPARE(course.text(1, 4), month);
    QCOMPARE(course.text(1, 5), month);
    QCOMPARE(course.text(2, 4), day);
    const TimetableGrid lecturer = loadLecturerGrid(db.db(), QStringLiteral("2024"), QStringLiteral("0"), locale);
    QCOMPARE(lecturer.text(1, 3), month);
    QCOMPARE(lecturer.text(2, 3), day);
}

// A grid holds its shape apart from its cells: growing keeps every cell, shrinking
// drops the cells outside, an emptied cell is gone, and a copy is not changed by
// writing into the original.
void TestViewGrids::gridStoresOnlyWhatItHolds()
{
    TimetableGrid grid;
    // Two million cells in shape, none of them stored: the cost of a grid follows its texts and
    // not its size.
    grid.resize(40000, 50);
    QCOMPARE(grid.storedCellCount(), 0);
    grid.setText(3, 1, QStringLiteral("Ani"));
    grid.setText(39999, 49, QStringLiteral("last"), kCentred);
    grid.setText(10, 10, QStringLiteral("gone"));
    grid.setText(10, 10, QString());
    grid.setText(40000, 1, QStringLiteral("outside"));
    // Of the four cells written, two remain. The one at 10,10 was emptied again, and row 40000 is
    // just past the last row, 39999, so that write has no effect.
    QCOMPARE(grid.storedCellCount(), 2);
    QCOMPARE(grid.text(10, 10), QString());
    QCOMPARE(grid.alignment(39999, 49), kCentred);

    // The copy is taken before the overwriting and is read again at the end, after the original
    // has been resized three times, so any storage the two still share wrongly would show.
    const TimetableGrid copy = grid;
    grid.setText(3, 1, QStringLiteral("Budi"));
    QCOMPARE(copy.text(3, 1), QStringLiteral("Ani"));

    grid.resize(50000, 60);
    QCOMPARE(grid.text(39999, 49), QStringLiteral("last"));
    // This cuts off the cell at 39999,49 by its row and by its column, since 49 columns end at
    // index 48.
    grid.resize(100, 49);
    QCOMPARE(grid.storedCellCount(), 1);
    QCOMPARE(grid.text(3, 1), QStringLiteral("Budi"));
    // Growing back to the old size must not bring the dropped text back, so shrinking has to
    // remove the cell and not merely hide it.
    grid.resize(40000, 50);
    QCOMPARE(grid.text(39999, 49), QString());

    QStringList visited;
    copy.forEachCell([&](int r, int c, const QString &t, Qt::Alignment) {
        visited << QStringLiteral("%1,%2=%3").arg(r).arg(c).arg(t);
    });
    QCOMPARE(visited, (QStringList {QStringLiteral("3,1=Ani"), QStringLiteral("39999,49=last")}));
}

// Builders write date after date, but a cell may come before its left neighbours,
// be written again, or be written with a string that is changed afterwards; what a
// cell shows, its meetings and the merged ranges do not depend on the order.
void TestViewGrids::gridCellsWrittenInAnyOrder()
{
    TimetableGrid grid;
    grid.resize(10, 10);
    QString text = QStringLiteral("08:00");
    grid.setText(4, 7, text, kCentred);
    grid.setText(4, 2, QStringLiteral("first"));
    grid.setText(4, 5, QStringLiteral("middle"));
    text[0] = QLatin1Char('9'); // its characters move; the stored cell keeps its own
    grid.setText(4, 8, text, kCentred);
    grid.setText(4, 5, QStringLiteral("again"));
    grid.setToolTip(4, 7, QStringLiteral("Kalkulus"));
    grid.setToolTip(4, 3, QStringLiteral("no text here"));
    // Columns 2, 5, 7 and 8 hold text. Writing column 5 twice counts once, and the tip at column 3
    // does not make a stored cell of it.
    QCOMPARE(grid.storedCellCount(), 4);
    QStringList visited;
    // Both bounds are included: column 7 is visited, while 2 and 8 lie outside. The cell at column
    // 3 has only a tip and is passed over, and the order is by column, not by time of writing.
    grid.forEachCellOfRow(4, 3, 7, [&](int c, const QString &t, Qt::Alignment) {
        visited << QStringLiteral("%1=%2").arg(c).arg(t);
    });
    QCOMPARE(visited, (QStringList {QStringLiteral("5=again"), QStringLiteral("7=08:00")}));
    QCOMPARE(grid.text(4, 8), QStringLiteral("98:00"));
    QCOMPARE(grid.toolTip(4, 7), QStringLiteral("Kalkulus"));
    QCOMPARE(grid.toolTip(4, 3), QStringLiteral("no text here"));
    QCOMPARE(grid.text(4, 3), QString());
    QCOMPARE(grid.lastRowWithText(), 4);
    // Many short-lived texts of one length, as a builder makes them.
    TimetableGrid numbers;
    // Each text is a temporary string of five characters that is freed at once, so its memory may
    // be used again for the next. A grid that kept a reference in place of the characters would
    // show a later number in an earlier cell.
    numbers.resize(2, 300);
    for (int c = 0; c < 300; ++c)
        numbers.setText(1, c, QString::number(10000 + c));
    for (int c = 0; c < 300; c += 37)
        QCOMPARE(numbers.text(1, c), QString::number(10000 + c));

    const auto meeting = [](const char *code, int number) {
        return CellMeeting {QString::fromLatin1(code), number, QDate(2024, 9, 7), 1};
    };
    // The grid already has texts and tips at this point, and neither counts as a meeting.
    QVERIFY(!grid.showsMeetings());
    // The meetings are added out of order, by cell and within a cell. The codes here are plain
    // one-letter strings and not the offer codes defined above.
    grid.addCellMeeting(6, 8, meeting("K", 2));
    grid.addCellMeeting(6, 4, meeting("K", 1));
    grid.addCellMeeting(6, 8, meeting("B", 1));
    grid.addCellMeeting(6, 4, meeting("F", 3));
    grid.addCellMeeting(2, 9, meeting("B", 2));
    QVERIFY(grid.showsMeetings());
    QStringList shown;
    grid.forEachCellMeeting([&](int r, int c, const QVector<CellMeeting> &meetings) {
        QStringList codes;
        for (const CellMeeting &m : meetings)
            codes << m.kodeTawar + QString::number(m.pertemuan);
        shown << QStringLiteral("%1,%2=%3").arg(r).arg(c).arg(codes.join(QLatin1Char(' ')));
    });
    // Cells come by row and then by column, but within a cell the meetings keep the order in which
    // they were added: at 6,8 meeting 2 stands before meeting 1.
    QCOMPARE(shown, (QStringList {QStringLiteral("2,9=B2"), QStringLiteral("6,4=K1 F3"), QStringLiteral("6,8=K2 B1")}));
    QCOMPARE(grid.cellMeetings(6, 4).size(), 2);
    QCOMPARE(grid.cellMeetings(6, 5).size(), 0);
    // The points are column first and row second, so QPoint(9, 2) is the cell in row 2, column 9.
    QCOMPARE(grid.cellsOfCode(QStringLiteral("B")), (QVector<QPoint> {QPoint(9, 2), QPoint(8, 6)}));
    // Eight columns end at index 7, so both cells with code B, in columns 8 and 9, fall away,
    // while the one at 6,4 stays. The list of cells by code must follow a resize just as the cells
    // do.
    grid.resize(10, 8);
    QCOMPARE(grid.cellsOfCode(QStringLiteral("B")), QVector<QPoint>());
    QCOMPARE(grid.cellsOfCode(QStringLiteral("F")), (QVector<QPoint> {QPoint(4, 6)}));
    // Five rows end at index 4, which removes row 6 and with it the last meetings. The texts in
    // row 4 remain, so the grid is not empty, only without meetings.
    grid.resize(5, 8);
    QVERIFY(!grid.showsMeetings());

    // Equal texts down a merging column merge whichever was written first.
    TimetableGrid merged;
    merged.resize(8, 4);
    merged.setFrozen(1, 1);
    // Column 2 merges downwards and no row merges sideways.
    merged.setMerging({2}, {});
    for (int r : {5, 3, 4, 2})
        merged.setText(r, 2, r == 2 ? QStringLiteral("other") : QStringLiteral("same"));
    // Rows 3 to 5 form one range of three rows and one column. The different text in row 2 ends
    // the run, and a cell standing alone gives no range.
    QCOMPARE(merged.spans(), (QVector<GridSpan> {GridSpan {3, 2, 3, 1}}));
}

void TestViewGrids::lecturerRowsAsTheJoinGivesThem_data()
{
    QTest::addColumn<bool>("dateFirst");
    QTest::newRow("by date") << true;
    QTest::newRow("by lecturer") << false;
}

// The lecturer rows come from the term's timetable rows joined to the small tables in
// memory; they must be the rows, and in the order, of the plain SQL join of the same
// tables, also where it repeats a row: a code with several offer rows, a session
// number with two session rows.
void TestViewGrids::lecturerRowsAsTheJoinGivesThem()
{
    QFETCH(bool, dateFirst);
    TempDatabase db;
    offerThreeCourses(db);
    // Kalkulus now has three offer rows under one code: Ani, Budi and a lecturer who does not
    // exist. Every timetable row of this code has to come out once for each of them.
    db.addOffer(QStringLiteral("101"), QStringLiteral("2024"), QStringLiteral("0"), QStringLiteral("2"));  // Budi too
    db.addOffer(QStringLiteral("101"), QStringLiteral("2024"), QStringLiteral("0"), QStringLiteral("77")); // nobody
    db.addOffer(QStringLiteral("102"), QStringLiteral("2024"), QStringLiteral("1"), QStringLiteral("2"));
    // A second row for session 4 without times, and below one for session 6 with an earlier start.
    // Both give further rows for the same meeting and test where missing and unequal start times
    // are sorted.
    db.exec(QStringLiteral("INSERT INTO SESSION_KULIAH (SESSION_KE, MULAI, SELESAI) VALUES ('4', NULL, NULL)"));
    db.exec(QStringLiteral("INSERT INTO SESSION_KULIAH (SESSION_KE, MULAI, SELESAI) VALUES ('6', '07:00', '07:50')"));
    // A twin of session 5 with its start: the later session row comes first.
    db.exec(QStringLiteral("INSERT INTO SESSION_KULIAH (SESSION_KE, MULAI, SELESAI) "
                           "SELECT SESSION_KE, MULAI, '16:59' FROM SESSION_KULIAH WHERE SESSION_KE = '5'"));
    // A course that exists but has no name must give an empty name, which is a different path from
    // a code without an offer.
    db.exec(QStringLiteral("UPDATE MATA_KULIAH SET NAMA_MK = NULL WHERE KODE_MK = '102'"));
    db.exec(QStringLiteral("UPDATE DITAWAR_MK SET KELAS = 'A' WHERE KODE_TAWAR = ?"), {B});
    db.exec(QStringLiteral("INSERT INTO RUANG (KODE_RUANG, NAMA_RUANG, KAPASITAS) VALUES ('R1', 'Satu', 40)"));
    db.exec(QStringLiteral("INSERT INTO JADUAL_RUANG (KODE_TAWAR, TANGGAL, SESSION_KE, KODE_RUANG)"
                           " VALUES (?, '2024-09-07', '6', 'R1')"),
        {F});
    // The 14th is written before the 7th, so rows returned in the order of storage would not pass
    // for rows ordered by date.
    addMeeting(db, K, QStringLiteral("2024-09-14"), 4, 2);
    addMeeting(db, F, QStringLiteral("2024-09-07"), 6, 1);
    addMeeting(db, K, QStringLiteral("2024-09-07"), 4, 1);
    addMeeting(db, B, QStringLiteral("2024-09-08"), 1, 1);
    addMeeting(db, QStringLiteral("10220241"), QStringLiteral("2024-09-08"), 1, 1); // the other term
    // This code has no offer and so no lecturer or course, but it must still appear, with empty
    // fields, because the join keeps every timetable row of the term.
    addTimetableRow(db, QStringLiteral("55520240"), QStringLiteral("2024-09-08"), QStringLiteral("2"), 1);

    // Both sides go through this one function, so dates, times and missing values are written
    // alike and only real differences remain.
    const auto line = [](const QString &namaDn, const QDate &date, const QTime &mulai, const QTime &selesai,
                          const QString &namaMk, const QString &code, int pertemuan, int session) {
        return QStringList {namaDn, dateToText(date), timeToText(mulai), timeToText(selesai), namaMk, code,
            QString::number(pertemuan), QString::number(session)}
            .join(QLatin1Char('|'));
    };
    // The two orders differ in which of date and lecturer comes first. Equal start times are
    // settled by the order the timetable rows were stored in and then by the session rows, newest
    // first. Without these last keys the database would be free to return ties in any order, and
    // the exact comparison below would mean nothing.
    const QString order = dateFirst
        ? QStringLiteral("JADUAL_MK.TANGGAL, DOSEN.NAMA_DN NULLS FIRST, SESSION_KULIAH.MULAI NULLS FIRST, "
                         "JADUAL_MK.rowid, SESSION_KULIAH.rowid DESC NULLS LAST")
        : QStringLiteral("DOSEN.NAMA_DN NULLS FIRST, JADUAL_MK.TANGGAL, SESSION_KULIAH.MULAI NULLS FIRST, "
                         "JADUAL_MK.rowid, SESSION_KULIAH.rowid DESC NULLS LAST");
    QSqlQuery q(db.db());
    // The left joins keep rows that lack an offer, a lecturer, a course or a session. The smallest
    // room code stands for a session with several rooms. The substr() takes the last five
    // characters of the code, so 10120240 gives 20240 and is kept, while 10220241 of the other
    // semester is not.
    QVERIFY2(q.exec(QStringLiteral(
                        "SELECT DOSEN.NAMA_DN, JADUAL_MK.TANGGAL, SESSION_KULIAH.MULAI, SESSION_KULIAH.SELESAI,"
                        " MATA_KULIAH.NAMA_MK, DITAWAR_MK.KELAS, (SELECT MIN(R.KODE_RUANG) FROM JADUAL_RUANG R"
                        " WHERE R.KODE_TAWAR = JADUAL_MK.KODE_TAWAR AND R.TANGGAL = JADUAL_MK.TANGGAL"
                        " AND R.SESSION_KE = JADUAL_MK.SESSION_KE), JADUAL_MK.KODE_TAWAR, JADUAL_MK.PERTEMUAN_KE,"
                        " JADUAL_MK.SESSION_KE FROM JADUAL_MK"
                        " LEFT JOIN DITAWAR_MK ON DITAWAR_MK.KODE_TAWAR = JADUAL_MK.KODE_TAWAR"
                        " LEFT JOIN DOSEN ON DOSEN.KODE_DN = DITAWAR_MK.KODE_DN"
                        " LEFT JOIN MATA_KULIAH ON MATA_KULIAH.KODE_MK = DITAWAR_MK.KODE_MK"
                        " LEFT JOIN SESSION_KULIAH ON SESSION_KULIAH.SESSION_KE = JADUAL_MK.SESSION_KE"
                        " WHERE substr(JADUAL_MK.KODE_TAWAR, length(JADUAL_MK.KODE_TAWAR) - 4) = '20240' ORDER BY ")
                 + order),
        qPrintable(q.lastError().text()));
    QStringList expected;
    while (q.next()) {
        // The class is added only where there is a name, so the nameless course stays empty and
        // Basis Data of class A becomes "Basis Data (A)".
        QString namaMk = q.value(4).isNull() ? QString() : nameWithClass(q.value(4).toString(), q.value(5).toString());
        // The room is added even to an empty name. Session 6 of the nameless course has a room, so
        // its text is ", ruang R1" alone.
        if (!q.value(6).isNull())
            namaMk += QStringLiteral(", ruang ") + q.value(6).toString();
        expected << line(q.value(0).toString(), textToDate(q.value(1).toString()), textToTime(q.value(2).toString()),
            textToTime(q.value(3).toString()), namaMk, q.value(7).toString(), q.value(8).toInt(), q.value(9).toInt());
    }
    QStringList actual;
    const QVector<LecturerTimetableRow> rows = dateFirst
        ? queryLecturerTimetableByDate(db.db(), QStringLiteral("2024"), QStringLiteral("0"))
        : queryLecturerTimetableByLecturer(db.db(), QStringLiteral("2024"), QStringLiteral("0"));
    for (const LecturerTimetableRow &r : rows)
        actual << line(r.namaDn, r.tanggal, r.mulai, r.selesai, r.namaMk, r.kodeTawar, r.pertemuan, r.session);
    // Three offer rows of Kalkulus, two session rows of 4, 5 and 6: the join repeats rows.
    QVERIFY(expected.size() > 10);
    QCOMPARE(actual, expected);
}

// The choice of cell contents travels through the table as an int and is turned back into the
// enumeration in the test.
void TestViewGrids::lecturerGridAsItsRowsShowIt_data()
{
    QTest::addColumn<int>("cells");
    QTest::newRow("times") << int(LecturerCells::Times);
    QTest::newRow("times and courses") << int(LecturerCells::TimesAndCourses);
}

// The grid of a term is the grid its lecturer rows make, one after the other in date
// order: every text, tip and cell meeting, with several lecturers, a code offered to
// two of them, session twins, rooms, another term's rows and rows nobody teaches.
void TestViewGrids::lecturerGridAsItsRowsShowIt()
{
    QFETCH(int, cells);
    const auto shown = LecturerCells(cells);
    TempDatabase db;
    offerThreeCourses(db);
    // Citra is the third name in order, so her block starts at row 3 + 2 x 8 = 19. Sharing
    // Kalkulus with Ani, she must show the same meetings 16 rows further down.
    db.addLecturer(QStringLiteral("3"), QStringLiteral("Citra"));
    db.addOffer(QStringLiteral("101"), QStringLiteral("2024"), QStringLiteral("0"), QStringLiteral("3")); // Citra too
    db.addOffer(QStringLiteral("101"), QStringLiteral("2024"), QStringLiteral("0"), QStringLiteral("77")); // nobody
    db.addOffer(QStringLiteral("102"), QStringLiteral("2024"), QStringLiteral("1"), QStringLiteral("3"));
    // A twin of session 2 that ends later: both rows land in one cell, the later stays.
    db.exec(QStringLiteral("INSERT INTO SESSION_KULIAH (SESSION_KE, MULAI, SELESAI) VALUES ('2', '10:20', '11:50')"));
    db.exec(QStringLiteral("INSERT INTO SESSION_KULIAH (SESSION_KE, MULAI, SELESAI) VALUES ('9', '07:00', '07:50')"));
    db.exec(QStringLiteral("UPDATE DITAWAR_MK SET KELAS = 'A' WHERE KODE_TAWAR = ?"), {B});
    db.exec(QStringLiteral("INSERT INTO RUANG (KODE_RUANG, NAMA_RUANG, KAPASITAS) VALUES ('R1', 'Satu', 40)"));
    db.exec(QStringLiteral("INSERT INTO RUANG (KODE_RUANG, NAMA_RUANG, KAPASITAS) VALUES ('R2', 'Dua', 40)"));
    addMeeting(db, K, QStringLiteral("2024-09-07"), 4, 1);
    addMeeting(db, F, QStringLiteral("2024-09-07"), 4, 1);
    addMeeting(db, B, QStringLiteral("2024-09-08"), 1, 1);
    addMeeting(db, K, QStringLiteral("2024-09-14"), 1, 2);
    addMeeting(db, F, QStringLiteral("2024-09-14"), 6, 2);
    addTimetableRow(db, B, QStringLiteral("2024-09-14"), QStringLiteral("9"), 2); // 07:00 is no session's start
    addMeeting(db, QStringLiteral("10220241"), QStringLiteral("2024-09-08"), 1, 1); // the other term
    // A code nobody offers, on a date no other row uses: the 21st must get its column, 6, with no
    // entry in it.
    addTimetableRow(db, QStringLiteral("55520240"), QStringLiteral("2024-09-21"), QStringLiteral("2"), 1);
    // Two rooms for one session of Kalkulus. The entry names only the one with the smallest code,
    // R1.
    for (const char *room : {"R1", "R2"})
        db.exec(QStringLiteral("INSERT INTO JADUAL_RUANG (KODE_TAWAR, TANGGAL, SESSION_KE, KODE_RUANG)"
                               " VALUES (?, '2024-09-14', '1', ?)"),
            {K, QLatin1String(room)});
    db.exec(QStringLiteral("INSERT INTO JADUAL_RUANG (KODE_TAWAR, TANGGAL, SESSION_KE, KODE_RUANG)"
                           " VALUES (?, '2024-09-07', '5', 'R2')"),
        {F});
    const TimetableGrid grid = loadLecturerGrid(db.db(), QStringLiteral("2024"), QStringLiteral("0"), kIndonesian, shown);
    // The reference grid is built in the open from the two row queries, once ordered by lecturer
    // for the blocks and once by date for the entries. The rows themselves are checked by
    // lecturerRowsAsTheJoinGivesThem(), so together the two tests tie the grid to the stored
    // tables.
    const TimetableGrid fromRows
        = buildLecturerGrid(queryLecturerTimetableByLecturer(db.db(), QStringLiteral("2024"), QStringLiteral("0")),
            queryLecturerTimetableByDate(db.db(), QStringLiteral("2024"), QStringLiteral("0")), kIndonesian, shown);
    QCOMPARE(dump(grid), dump(fromRows));

    // Ani, Budi, Citra: Kalkulus is Ani's and Citra's, and nobody's in its third offer row.
    const bool courses = shown == LecturerCells::TimesAndCourses;
    // Inside this test the name means an entry of the lecturer grid: the times without a meeting
    // number, and the course on a second line when the cells show courses too.
    const auto entry = [&](const char *times, const QString &course) {
        return courses ? QLatin1String(times) + QLatin1Char('\n') + course : QString::fromLatin1(times);
    };
    // The comparison above would pass if both grids were wrong in the same way, so some cells are
    // also given as fixed texts. At 4,5 two rows for session 2 meet: the newer session row, ending
    // 11:50, is handled first and the older one then replaces it, which leaves 10:20-11:40.
    QVERIFY(compareCells(grid,
        {"3,1=Ani", "11,1=Budi", "19,1=Citra", "2,3=07", "2,4=08", "2,5=14", "2,6=21",
            "6,3=" + entry("14:00-15:20", QStringLiteral("Kalkulus")),
            "22,3=" + entry("14:00-15:20", QStringLiteral("Kalkulus")),
            "15,3=" + entry("15:40-17:00", QStringLiteral("Fisika, ruang R2")),
            "3,4=" + entry("09:00-10:20", QStringLiteral("Basis Data (A)")),
            "4,4=" + entry("10:20-11:40", QStringLiteral("Basis Data (A)")),
            "3,5=" + entry("09:00-10:20", QStringLiteral("Kalkulus, ruang R1")),
            "19,5=" + entry("09:00-10:20", QStringLiteral("Kalkulus, ruang R1")),
            "4,5=" + entry("10:20-11:40", QStringLiteral("Kalkulus")), "3,6=", "4,6="}));
    // The tip names the course and room in both kinds of cells, so the view that shows only times
    // still tells them.
    QCOMPARE(grid.toolTip(15, 3), QStringLiteral("Fisika, ruang R2"));
    QCOMPARE(grid.toolTip(4, 5), QStringLiteral("Kalkulus"));
    // Two session rows of number 2: the one meeting, twice, in the order the session rows come.
    const QVector<CellMeeting> twins = grid.cellMeetings(4, 5);
    // The replaced text does not take its meeting with it: both session rows leave an entry in the
    // cell, and the two are alike because they stand for one timetable row.
    QCOMPARE(twins.size(), 2);
    for (const CellMeeting &m : twins) {
        QCOMPARE(m.kodeTawar, K);
        QCOMPARE(m.pertemuan, 2);
        QCOMPARE(m.tanggal, QDate(2024, 9, 14));
        QCOMPARE(m.session, 2);
    }
    QCOMPARE(grid.cellMeetings(22, 3).size(), 1);
    QVERIFY(grid.cellMeetings(3, 6).isEmpty());

    // A document's grid shows the same texts.
    const TimetableGrid paper = loadLecturerGrid(
        db.db(), QStringLiteral("2024"), QStringLiteral("0"), kIndonesian, shown, GridUse::Document);
    QStringList windowTexts, paperTexts;
    grid.forEachCell([&](int r, int c, const QString &text, Qt::Alignment) {
        windowTexts << QStringLiteral("%1,%2=%3").arg(r).arg(c).arg(text);
    });
    paper.forEachCell([&](int r, int c, const QString &text, Qt::Alignment) {
        paperTexts << QStringLiteral("%1,%2=%3").arg(r).arg(c).arg(text);
    });
    // The addresses are part of the compared lines, so text in a wrong cell is found too. Tips are
    // left out, as only the texts are required to be equal.
    QCOMPARE(paperTexts, windowTexts);
    // A grid made for a document carries no cell meetings, which is why it is not compared by its
    // dump.
    QVERIFY(!paper.showsMeetings());
}

void TestViewGrids::courseGridFromTheCheckRows_data()
{
    QTest::addColumn<QString>("fixture");
    // Every course fixture becomes a case by itself, so a new one is covered here without a change
    // to this table.
    for (const QString &name : fixtures().keys())
        QTest::newRow(qPrintable(name)) << name;
}

// The course window builds its grid from the rows the check read (the rows of the
// term's offer codes); it must be the grid of the stored rows: every text, tip and
// meeting, also with another term's rows and codes offered in two terms.
void TestViewGrids::courseGridFromTheCheckRows()
{
    QFETCH(QString, fixture);
    TempDatabase db;
    fixtures().value(fixture)(db);
    // A code whose first offer row is of another term, offered in this one too.
    db.addOffer(QStringLiteral("301"), QStringLiteral("2023"), QStringLiteral("0"), QStringLiteral("1"));
    db.addOffer(QStringLiteral("301"), QStringLiteral("2024"), QStringLiteral("0"), QStringLiteral("1"));
    // This meeting of the other year's offer falls on 7 September 2024, a date many of the
    // fixtures use. Only the code keeps it out, so filtering by date would let it through.
    addMeeting(db, QStringLiteral("30120230"), QStringLiteral("2024-09-07"), 1, 1);
    // Two meetings in one pair: the order written lists them.
    addMeeting(db, K, QStringLiteral("2024-09-21"), 4, 7);
    // Meeting 7 was written before meeting 6 for the same sessions. With the rows handed over by
    // the check, the grid must list them in the same order as when it reads the store itself.
    addMeeting(db, K, QStringLiteral("2024-09-21"), 4, 6);
    // A room for each meeting of Kalkulus: the grid shows it under the entry.
    db.exec(QStringLiteral("INSERT INTO RUANG VALUES ('R1', 'Aula', 40)"));
    // The rooms are copied from the timetable rows that exist at this moment, so this has to come
    // after the last meeting of Kalkulus is added.
    db.exec(QStringLiteral("INSERT INTO JADUAL_RUANG SELECT KODE_TAWAR, TANGGAL, SESSION_KE, 'R1' FROM JADUAL_MK"
                           " WHERE KODE_TAWAR = ?"),
        {K});
    // Most fixtures schedule nothing in semester 1, so the second round also covers the message
    // grid for rows that come from the check.
    for (const QString &semester : {QStringLiteral("0"), QStringLiteral("1")}) {
        // The grid calls below get a pointer to these rows, so the input has to live until the
        // last of them has returned.
        const CheckInput input = loadCheckInput(db.db(), QStringLiteral("2024"), semester);
        const TimetableGrid fromStore = loadCourseGrid(db.db(), QStringLiteral("2024"), semester, kIndonesian);
        const TimetableGrid fromCheck
            = loadCourseGrid(db.db(), QStringLiteral("2024"), semester, kIndonesian, &input.rows);
        QCOMPARE(dump(fromCheck), dump(fromStore));
        // The window reads the other tables on a connection of its own, on another
        // thread, beside the check's rows; a server has no such second connection.
        std::shared_ptr<const CourseGridTables> tables;
        const QString file = fileReadableBeside(db.db());
        // An empty name is the sign that no second connection can be opened beside this one, and
        // it must appear exactly when the database is a server.
        QCOMPARE(file.isEmpty(), db.isServer());
        if (file.isEmpty()) {
            tables = readCourseGridTables(db.db(), QStringLiteral("2024"), semester);
        } else {
            // A Qt database connection may be used only in the thread that opened it, so the
            // thread gets its own through readBeside() and does not touch the main one. It is
            // joined at once: the lambda refers to local variables, and the result is read
            // straight afterwards.
            std::thread([&] {
                readBeside(file, [&](const QSqlDatabase &side) {
                    tables = readCourseGridTables(side, QStringLiteral("2024"), semester);
                });
            }).join();
        }
        // Fails here if the reading beside did not take place, before the pointer is handed on.
        // The tables are lent as a plain pointer, so the shared pointer must stay alive during the
        // call.
        QVERIFY(tables);
        const TimetableGrid fromTables
            = loadCourseGrid(db.db(), QStringLiteral("2024"), semester, kIndonesian, &input.rows, tables.get());
        QCOMPARE(dump(fromTables), dump(fromStore));
    }
}

// The grids are plain data and need no window, so the test runs with a core application and works
// without a display.
QTEST_GUILESS_MAIN(TestViewGrids)
#include "test_view_grids.moc"
