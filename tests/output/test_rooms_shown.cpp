// Two classes of one course, each in its room: the views, the teaching list and the
// calendar show them apart and name the room of every meeting.
#include "generate/generation_run.h"
#include "grids/course_grid.h"
#include "grids/lecturer_grid.h"
#include "grids/room_grid.h"
#include "grids/semester_grid.h"
#include "output/html_site.h"
#include "output/ics_export.h"
#include "output/teaching_list.h"
#include "temp_database.h"
#include "term/term_store.h"

#include <QBuffer>
#include <QTest>

using namespace rostela;

// Each test starts from the same generated timetable: one course, class A with Budi in R1, class B
// with Sri in R2, four meetings each. The tests read it through different views and exports, so a
// change to init() shifts the expected numbers in all of them.
class TestRoomsShown : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test, so a test may delete rooms or close one without affecting the next.
    void init();
    void cleanup() { m_db.reset(); }
    void courseViewNamesClassesAndRooms();
    void lecturerViewNamesClassesAndRooms();
    void teachingListAndCalendarCarryTheRoom();
    void roomViewOneRowPerRoomAndSession();
    void semesterViewNamesRooms();
    void semesterCalendarAndWebPagesCarryTheRoom();
    void withoutRoomsNothingChanges();

private:
    QString semesterCalendar() const;
    QHash<QString, QString> webPages() const;
    // Held by pointer so that init() can build a new database for each test and cleanup() can drop
    // it again.
    std::unique_ptr<TempDatabase> m_db;
};

// Writes the calendar of semester 3 into memory and returns it as text. The fixed time stamp keeps
// the output the same from run to run.
QString TestRoomsShown::semesterCalendar() const
{
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    writeSemesterCalendar(querySemesterTimetable(m_db->db(), QStringLiteral("2004"), QStringLiteral("0"),
                              QStringLiteral("3")),
        QStringLiteral("Tahun 2004 Semester GENAP"), QDateTime(QDate(2004, 1, 1), QTime(8, 0), Qt::UTC), out);
    return QString::fromUtf8(out.data());
}

// The pages of the term's web site, by file name.
QHash<QString, QString> TestRoomsShown::webPages() const
{
    QHash<QString, QString> pages;
    // Each entry carries a name and a function that writes its content, so a page is produced only
    // when write() is called. Everything is written, but only the .html files are kept, and counts
    // over the result leave out calendars and style sheets.
    for (const NamedDocument &file : htmlSiteFiles(m_db->db(), Term {QStringLiteral("2004"), QStringLiteral("0")},
             QDateTime(QDate(2004, 1, 1), QTime(8, 0), Qt::UTC), QDate(2004, 1, 1))) {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        file.write(out);
        if (file.name.endsWith(QStringLiteral(".html")))
            pages.insert(file.name, QString::fromUtf8(out.data()));
    }
    return pages;
}

void TestRoomsShown::init()
{
    m_db = std::make_unique<TempDatabase>();
    // The last value is the semester, 3, by which the semester view and its calendar find the
    // course.
    m_db->addCourse(QStringLiteral("204"), QStringLiteral("Basis Data"), QStringLiteral("1"), QStringLiteral("3"));
    m_db->addLecturer(QStringLiteral("11"), QStringLiteral("Budi"));
    m_db->addLecturer(QStringLiteral("12"), QStringLiteral("Sri"));
    // Class A is larger than the small room; B fits it.
    addOfferedCourse(m_db->db(), NewOffer {"204", "11", "2004", "0", "45", "A"});
    // With 20 students B fits R2 with its 25 places, while A with 45 needs the 60 of R1. The sizes
    // thus decide the rooms that the tests expect.
    addOfferedCourse(m_db->db(), NewOffer {"204", "12", "2004", "0", "20", "B"});
    m_db->exec(QStringLiteral("INSERT INTO RUANG VALUES ('R1', 'Aula', 60)"));
    m_db->exec(QStringLiteral("INSERT INTO RUANG VALUES ('R2', 'Seminar', 25)"));
    // Comes last, because the run needs the offers and the rooms in place. It writes the timetable
    // that the views read.
    const RunResult r = runGeneration(
        m_db->db(), RunRequest {QStringLiteral("2004"), QStringLiteral("0"), QDate(2004, 3, 6), QDate(2004, 6, 26)});
    // When a check in init() fails, Qt Test skips the test itself, so no test works on an
    // incomplete timetable.
    QVERIFY(r.done);
    QCOMPARE(r.findings.size(), 0);
}

void TestRoomsShown::courseViewNamesClassesAndRooms()
{
    const TimetableGrid grid = loadCourseGrid(m_db->db(), QStringLiteral("2004"), QStringLiteral("0"), QLocale::c());
    // Rows 0 to 2 are headings, and each class takes two rows: A has 3 and 4, B has 5 and 6.
    QCOMPARE(grid.text(3, 1), QStringLiteral("Basis Data (A)"));
    QCOMPARE(grid.text(5, 1), QStringLiteral("Basis Data (B)"));
    // Each class's first meeting, with its room under it and in its tip.
    const auto firstEntry = [&grid](int row) {
        for (int c = 0; c < grid.columnCount(); ++c)
            if (grid.columnDate(c).isValid() && !grid.text(row, c).isEmpty())
                return c;
        return -1;
    };
    const int a = firstEntry(3), b = firstEntry(5);
    // Both must be real columns before they are used as indexes below.
    QVERIFY(a >= 0 && b >= 0);
    // The cell text is given as the failure message. In this view the room stands on a line of its
    // own, hence the line break in the match.
    QVERIFY2(grid.text(3, a).endsWith(QStringLiteral("\nR1")), qPrintable(grid.text(3, a)));
    QVERIFY2(grid.text(5, b).endsWith(QStringLiteral("\nR2")), qPrintable(grid.text(5, b)));
    QCOMPARE(grid.toolTip(3, a), QStringLiteral("Basis Data (A)\nBudi\nRuang R1"));
    // Row 6 is the second row of class B, so the tip is there as well as on the row that names the
    // class.
    QCOMPARE(grid.toolTip(6, b), QStringLiteral("Basis Data (B)\nSri\nRuang R2"));
}

void TestRoomsShown::lecturerViewNamesClassesAndRooms()
{
    const TimetableGrid grid = loadLecturerGrid(
        m_db->db(), QStringLiteral("2004"), QStringLiteral("0"), QLocale::c(), LecturerCells::TimesAndCourses);
    // Collects each different tip once from the date columns. Comparing the complete list also
    // proves that no tip pairs a class with the wrong room.
    QStringList tips;
    for (int r = 0; r < grid.rowCount(); ++r)
        for (int c = 0; c < grid.columnCount(); ++c)
            if (!grid.toolTip(r, c).isEmpty() && !tips.contains(grid.toolTip(r, c)) && grid.columnDate(c).isValid())
                tips << grid.toolTip(r, c);
    // The order found depends on where the run placed the meetings, so the list is sorted before
    // comparing.
    tips.sort();
    QCOMPARE(tips, (QStringList {"Basis Data (A), ruang R1", "Basis Data (B), ruang R2"}));
}

void TestRoomsShown::teachingListAndCalendarCarryTheRoom()
{
    const QVector<TeachingList> lists = queryTeachingLists(m_db->db());
    // Checked first, because the lines below index both lists.
    QCOMPARE(lists.size(), 2);
    QCOMPARE(lists[0].namaDn, QStringLiteral("Budi"));
    QCOMPARE(lists[0].meetings.size(), 4);
    // Field 4 of a line holds the course, with the class in brackets and the room after a comma.
    QCOMPARE(teachingListLines(lists[0]).first().at(4), QStringLiteral("Basis Data (A), ruang R1"));
    QCOMPARE(teachingListLines(lists[1]).first().at(4), QStringLiteral("Basis Data (B), ruang R2"));
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    // Only Sri's list is passed, so the four events are hers, and each must carry both the room
    // and the class.
    writeLecturerCalendar({lists[1]}, QDateTime(QDate(2004, 1, 1), QTime(8, 0), Qt::UTC), out);
    const QString ics = QString::fromUtf8(out.data());
    QCOMPARE(ics.count(QStringLiteral("LOCATION:Ruang R2\r\n")), 4);
    QCOMPARE(ics.count(QStringLiteral("SUMMARY:Basis Data (B)\r\n")), 4);
}

void TestRoomsShown::roomViewOneRowPerRoomAndSession()
{
    const TimetableGrid grid = loadRoomGrid(m_db->db(), QStringLiteral("2004"), QStringLiteral("0"), QLocale::c());
    QVERIFY(!grid.showsEmptyMessage());
    // Two rooms of seven sessions each, by code.
    QCOMPARE(grid.text(3, 1), QStringLiteral("R1 Aula (60)"));
    QCOMPARE(grid.text(3, 2), QStringLiteral("1"));
    // R1 fills rows 3 to 9, one per session, so R2 starts at row 3 + 7 = 10 and ends at row 16.
    QCOMPARE(grid.text(10, 1), QStringLiteral("R2 Seminar (25)"));
    QStringList inR1, inR2;
    grid.forEachCell([&](int r, int c, const QString &text, Qt::Alignment) {
        if (r < 3 || !grid.columnDate(c).isValid() || text.isEmpty()) // below the month and day rows
            return;
        (r < 10 ? inR1 : inR2) << text;
    });
    // Counted before the duplicates are removed, since afterwards only one entry per class is
    // left.
    QCOMPARE(inR1.size(), 8); // four meetings of two sessions
    QCOMPARE(inR2.size(), 8);
    inR1.removeDuplicates();
    inR2.removeDuplicates();
    QCOMPARE(inR1, QStringList {"Basis Data (A)"});
    QCOMPARE(inR2, QStringList {"Basis Data (B)"});

    // A room closed on a date of the view: its free sessions that day say so.
    int first = 0;
    // The loop has no limit of its own. It ends because the eight entries counted above prove that
    // there is a date column.
    while (!grid.columnDate(first).isValid())
        ++first;
    // The room is closed after the run, so meetings already placed on that date stay where they
    // are. The grid has to be loaded again to show the closure.
    m_db->exec(QStringLiteral("INSERT INTO RUANG_OFF VALUES ('R2', ?)"), {grid.columnDate(first).toString(Qt::ISODate)});
    const TimetableGrid closed = loadRoomGrid(m_db->db(), QStringLiteral("2004"), QStringLiteral("0"), QLocale::c());
    QStringList column;
    for (int r = 3; r < 17; ++r)
        column << closed.text(r, first);
    for (int r = 3; r < 10; ++r) // R1 as it was
        QCOMPARE(closed.text(r, first), grid.text(r, first));
    // A session of R2 that was free now shows the notice and its tip, while one in use keeps its
    // entry.
    for (int r = 10; r < 17; ++r) {
        QCOMPARE(closed.text(r, first),
            grid.text(r, first).isEmpty() ? QStringLiteral("tidak tersedia") : grid.text(r, first));
        if (grid.text(r, first).isEmpty())
            QCOMPARE(closed.toolTip(r, first), QStringLiteral("Ruang R2 tidak dapat dipakai pada tanggal ini."));
    }
    // A meeting takes two of the seven sessions, so a date with one meeting leaves 7 - 2 = 5 free
    // and a date without one leaves 7. This also ensures that the loop above met free cells.
    QVERIFY(column.count(QStringLiteral("tidak tersedia")) >= 5);
}

void TestRoomsShown::semesterViewNamesRooms()
{
    const TimetableGrid grid = loadSemesterGrid(
        m_db->db(), QStringLiteral("2004"), QStringLiteral("0"), QStringLiteral("3"), QLocale::c());
    QCOMPARE(grid.text(1, 3), QStringLiteral("Basis Data (A)"));
    QCOMPARE(grid.text(1, 4), QStringLiteral("Basis Data (B)"));
    // Every meeting of a class with its room under the entry and in the tip.
    int a = 0, b = 0;
    for (int r = 3; r < grid.rowCount(); ++r) {
        // Columns 3 and 4 belong to classes A and B, as the headings checked above show.
        for (int c : {3, 4}) {
            const QString text = grid.text(r, c);
            if (text.isEmpty())
                continue;
            const bool classA = c == 3;
            (classA ? a : b) += 1;
            // Time and room share one line here, for example a text ending in :00 R1, whereas the
            // course view breaks the line before the room.
            QVERIFY2(text.endsWith(classA ? QStringLiteral(":00 R1") : QStringLiteral(":00 R2")), qPrintable(text));
            QVERIFY2(!text.contains(QLatin1Char('\n')), qPrintable(text));
            QCOMPARE(grid.toolTip(r, c),
                classA ? QStringLiteral("Basis Data (A)\nBudi\nRuang R1") : QStringLiteral("Basis Data (B)\nSri\nRuang R2"));
        }
    }
    // One cell per meeting, so four per class. The room view counts eight for the same meetings
    // because it has a row for each session.
    QCOMPARE(a, 4);
    QCOMPARE(b, 4);
}

void TestRoomsShown::semesterCalendarAndWebPagesCarryTheRoom()
{
    const QString ics = semesterCalendar();
    // Two classes of four meetings each. The rooms below must split the eight events evenly.
    QCOMPARE(ics.count(QStringLiteral("BEGIN:VEVENT")), 8);
    QCOMPARE(ics.count(QStringLiteral("LOCATION:Ruang R1\r\n")), 4);
    QCOMPARE(ics.count(QStringLiteral("LOCATION:Ruang R2\r\n")), 4);
    // The students' page, the course page and each lecturer's page name the room of every meeting.
    const QHash<QString, QString> pages = webPages();
    for (const QString &page : {QStringLiteral("semester-3.html"), QStringLiteral("jadwal-kuliah.html")}) {
        // value() gives an empty string for a page that does not exist, so a wrong file name fails
        // here with a count of 0.
        QCOMPARE(pages.value(page).count(QStringLiteral("<span class=\"room\">Ruang R1</span>")), 4);
        QCOMPARE(pages.value(page).count(QStringLiteral("<span class=\"room\">Ruang R2</span>")), 4);
    }
    QCOMPARE(pages.value(QStringLiteral("dosen-11.html")).count(QStringLiteral(">Ruang R1<")), 4);
    // An absent page would pass this check too, but the count of 4 above has already shown that
    // the page is there.
    QVERIFY(!pages.value(QStringLiteral("dosen-11.html")).contains(QStringLiteral("Ruang R2")));
}

// A database without rooms: no room in any cell, tip, list line or calendar.
void TestRoomsShown::withoutRoomsNothingChanges()
{
    // The timetable from init() still has its rooms, so the run is repeated with the table empty.
    // The count of 0 afterwards shows that the earlier room entries are gone as well.
    m_db->exec(QStringLiteral("DELETE FROM RUANG"));
    QVERIFY(runGeneration(
        m_db->db(), RunRequest {QStringLiteral("2004"), QStringLiteral("0"), QDate(2004, 3, 6), QDate(2004, 6, 26)})
                .done);
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT count(*) FROM JADUAL_RUANG")).toInt(), 0);
    const TimetableGrid grid = loadCourseGrid(m_db->db(), QStringLiteral("2004"), QStringLiteral("0"), QLocale::c());
    // A failing QVERIFY leaves only the lambda, so the walk goes on to the other cells, but the
    // test still counts as failed.
    grid.forEachCell(
        [](int, int, const QString &text, Qt::Alignment) { QVERIFY(!text.contains(QStringLiteral("\nR"))); });
    const QVector<TeachingList> lists = queryTeachingLists(m_db->db());
    // The class stays in the text; only the comma and the room after it are dropped.
    QCOMPARE(teachingListLines(lists[0]).first().at(4), QStringLiteral("Basis Data (A)"));
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    writeLecturerCalendar(lists, QDateTime(QDate(2004, 1, 1), QTime(8, 0), Qt::UTC), out);
    QVERIFY(!out.data().contains("LOCATION"));
    const TimetableGrid semester = loadSemesterGrid(
        m_db->db(), QStringLiteral("2004"), QStringLiteral("0"), QStringLiteral("3"), QLocale::c());
    int entries = 0;
    semester.forEachCell([&](int r, int c, const QString &text, Qt::Alignment) {
        // Skips the three heading rows and the three leading columns, so only meetings are
        // counted.
        if (r < 3 || c < 3)
            return;
        ++entries;
        QVERIFY2(text.endsWith(QStringLiteral(":00")), qPrintable(text));
        QVERIFY(!semester.toolTip(r, c).contains(QStringLiteral("Ruang")));
    });
    // Without this count the checks inside the lambda would also pass if no cell were visited.
    // Four meetings of two classes make 8.
    QCOMPARE(entries, 8);
    const QString ics = semesterCalendar();
    // The events themselves must still be there, or the missing LOCATION would prove nothing.
    QCOMPARE(ics.count(QStringLiteral("BEGIN:VEVENT")), 8);
    QVERIFY(!ics.contains(QStringLiteral("LOCATION")));
    const QHash<QString, QString> pages = webPages();
    // Keeps the loop below from passing merely because there are no pages.
    QVERIFY(!pages.isEmpty());
    for (const QString &html : pages)
        QVERIFY(!html.contains(QStringLiteral("Ruang")));
    // This view has its rows from the rooms, so without rooms it shows its empty message although
    // the meetings exist.
    QVERIFY(loadRoomGrid(m_db->db(), QStringLiteral("2004"), QStringLiteral("0"), QLocale::c()).showsEmptyMessage());
}

// Grids and exports are tested without a window, so the core application that this macro creates
// is enough and no display is needed.
QTEST_GUILESS_MAIN(TestRoomsShown)
#include "test_rooms_shown.moc"
