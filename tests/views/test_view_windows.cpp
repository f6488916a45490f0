// The two timetable windows: what they show, how the main window opens them,
// and the command-line export that must give the same cells.
#include "scripted_messages.h"
#include "temp_database.h"
#include "timetable_fixture.h"

#include "data/date_text.h"
#include "data/session.h"
#include "generate/frm_proses.h"
#include "output/csv_export.h"
#include "shell/command_table.h"
#include "shell/mdi_main_menu.h"
#include "ui/form_registry.h"

#include "checks.h"
#include "view_window.h"
#include "grids/course_grid.h"
#include "grids/lecturer_grid.h"
#include "views/frm_report.h"
#include "views/frm_report_dn.h"
#include "views/frm_report_rg.h"
#include "views/frozen_grid_view.h"
#include "views/output_toolbar.h"
#include "views/term_chooser.h"
#include <QDateEdit>
#include <QPushButton>

#include <QApplication>
#include <QHeaderView>
#include <QPointer>
#include <QProcess>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

using namespace rostela;

namespace {

// Kalkulus (semester 1) by Ani and Basis Data (semester 3) by Budi, 2024 GANJIL,
// on 20 weekends so that the dates scroll.
void twentyWeekends(const TempDatabase &db)
{
    // The second half of each pair is the lecturer code: addOffer takes course, year, semester
    // code and lecturer. Semester code "0" is the one the windows title GANJIL.
    db.addCourse(QStringLiteral("101"), QStringLiteral("Kalkulus"), QStringLiteral("3"), QStringLiteral("1"));
    db.addCourse(QStringLiteral("201"), QStringLiteral("Basis Data"), QStringLiteral("2"), QStringLiteral("3"));
    db.addLecturer(QStringLiteral("1"), QStringLiteral("Ani"));
    db.addLecturer(QStringLiteral("2"), QStringLiteral("Budi, \"Pak\""));
    db.addOffer(QStringLiteral("101"), QStringLiteral("2024"), QStringLiteral("0"), QStringLiteral("1"));
    db.addOffer(QStringLiteral("201"), QStringLiteral("2024"), QStringLiteral("0"), QStringLiteral("2"));
    // 2024-09-07 is a Saturday. Twenty steps of seven days run to Saturday 2025-01-18 and its
    // Sunday, 2025-01-19, so the grids get 40 different dates.
    QDate saturday(2024, 9, 7);
    for (int i = 1; i <= 20; ++i, saturday = saturday.addDays(7)) {
        // The offer code is course, year and semester code run together: 101, 2024 and 0 give
        // 10120240. It has to match the offer added above. The number 4 is the first session of
        // the meeting and i is the meeting's number; each meeting fills two sessions in a row,
        // here 14:00-15:20 and the one after it.
        addMeeting(db, QStringLiteral("10120240"), saturday.toString(Qt::ISODate), 4, i);
        addMeeting(db, QStringLiteral("20120240"), saturday.addDays(1).toString(Qt::ISODate), 1, i);
    }
}

// The grid fills the window under its tool bar.
QRect belowToolBar(const QWidget &w)
{
    // QRect::bottom() is the last row inside the rectangle, so the first free row is one further
    // down. A bar at y 0 with height 30 has bottom 29, and the grid starts at 30.
    const int top = w.findChild<rostela::OutputToolBar *>()->geometry().bottom() + 1;
    return QRect(0, top, w.width(), w.height() - top);
}

// The windows take their term from this shared session state while they are being constructed, so
// a test has to call this before it creates one. Null strings stand for the state before a run.
void setTerm(const QString &tahun, const QString &semester)
{
    rostela::session().lastRun = rostela::Term {tahun, semester};
}

// Every cell the view's model shows, as the builder made it.
bool compareWithGrid(const FrozenGridView *view, const TimetableGrid &grid)
{
    // QCOMPARE ends in a plain return by default, which a function with a bool result cannot use;
    // hence the CHECK_ macros here and the QVERIFY that callers put round the call.
    const QAbstractItemModel *m = view->model();
    // The sizes come first, because the loops below take their limits from the expected grid and
    // address the view's model with them.
    CHECK_COMPARE(m->rowCount(), grid.rowCount());
    CHECK_COMPARE(m->columnCount(), grid.columnCount());
    for (int r = 0; r < grid.rowCount(); ++r)
        for (int c = 0; c < grid.columnCount(); ++c)
            CHECK_COMPARE(m->index(r, c).data().toString(), grid.text(r, c));
    // Spans belong to the view and not to its model, so comparing the texts alone would miss a
    // merged block that is drawn unmerged.
    for (const GridSpan &s : grid.spans()) {
        CHECK_COMPARE(view->rowSpan(s.row, s.column), s.rowSpan);
        CHECK_COMPARE(view->columnSpan(s.row, s.column), s.columnSpan);
    }
    return true;
}

// RFC 4180 fields, line by line.
QList<QStringList> parseCsv(const QString &text)
{
    // A line is added only when its CR LF is met. Text after the last CR LF is dropped, so a
    // caller that compares the number of lines also checks that the last line is terminated.
    QList<QStringList> lines;
    QStringList fields;
    QString field;
    bool quoted = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (quoted) {
            // Inside quotes a doubled quote is one literal quote. The field "Budi, ""Pak""" comes
            // out as Budi, "Pak": the comma is kept as text, each doubled quote adds one
            // character, and the last single quote closes the field.
            if (ch == QLatin1Char('"') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                field += ch;
                // Step over the second quote of the pair, or the next round would take it for the
                // closing one.
                ++i;
            } else if (ch == QLatin1Char('"')) {
                quoted = false;
            } else {
                field += ch;
            }
        } else if (ch == QLatin1Char('"')) {
            quoted = true;
        } else if (ch == QLatin1Char(',')) {
            fields << field;
            field.clear();
        } else if (ch == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n')) {
            // The last field of a line has no comma after it, so the line end has to store it.
            fields << field;
            lines << fields;
            fields.clear();
            field.clear();
            // The line feed belongs to the line end just handled; without this step it would
            // become the first character of the next line.
            ++i;
        } else {
            field += ch;
        }
    }
    return lines;
}

// What one run of the command-line tool left behind. The exit code stays -1 for a run that
// crashed, which is none of the codes 0, 1 and 2 that the tests expect.
struct ToolRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the tool as a separate process and waits up to a minute for it. ROSTELA_DB_TOOL has to be a
// string literal supplied by the build, since QStringLiteral is applied to it directly.
ToolRun runTool(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral(ROSTELA_DB_TOOL), args);
    p.waitForFinished(60000);
    // QProcess gives a meaningful exit code only after a normal exit, so the status is asked
    // first. Both output channels are read whole, as raw bytes, and kept apart.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
        p.readAllStandardError()};
}


} // namespace

// Qt Test runs the private slots in the order of declaration. A slot ending in _data fills the
// table for the slot of the same name, which then runs once for each row; initTestCase runs once
// before them, and init before each test and each row.
class TestViewWindows : public QObject {
    Q_OBJECT
private slots:
    // The windows format with the default locale, which the program sets at start.
    void initTestCase() { QLocale::setDefault(rostela::programLocale(QLocale::system())); }
    // The session outlives a single test, so the term is cleared each time; otherwise a window
    // could show the term that an earlier test had set.
    void init() { setTerm(QString(), QString()); }
    void courseWindowShowsTheGridWithFrozenPanes();
    void lecturerWindowShowsTheGrid();
    void gridsTakeWheelDragAndResize_data();
    void gridsTakeWheelDragAndResize();
    void wheelScrollsTheGridFromEveryPane();
    void emptyTimetableShowsTheMessage_data();
    void emptyTimetableShowsTheMessage();
    void databaseFailureIsReportedAndLeavesTheGridEmpty();
    void menuAndToolbarOpenTheViewsBesideTheMainWindow();
    void viewAfterRunIsLoadedAfreshByTheMenu();
    void generatedTimetableShowsThroughTheMenu();
    void exportEqualsTheWindowCellForCell_data();
    void exportEqualsTheWindowCellForCell();
    void exportRefusesBadArguments_data();
    void exportRefusesBadArguments();
};

void TestViewWindows::courseWindowShowsTheGridWithFrozenPanes()
{
    // Collects the message boxes the program would show, so that a test can count and read them.
    // It is declared before the window and therefore also outlives it.
    ScriptedMessages boxes;
    TempDatabase db;
    twentyWeekends(db);
    setTerm(QStringLiteral("2024"), QStringLiteral("0"));

    Frm_Report w;
    w.show();
    // Sizes, scroll ranges and the panes' visibility are only settled once the window is on
    // screen.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(boxes.count(), 0);
    QCOMPARE(w.objectName(), QStringLiteral("Frm_Report"));
    QCOMPARE(w.windowTitle(), QStringLiteral("Jadwal Kuliah \u2014 2024 GANJIL"));
    QVERIFY(w.isWindow());
    QCOMPARE(w.size(), QSize(662, 364));
    FrozenGridView *grid = w.MSFlexGrid1;
    QCOMPARE(grid->objectName(), QStringLiteral("MSFlexGrid1"));
    QCOMPARE(grid->geometry(), belowToolBar(w));
    w.resize(900, 500);
    // The new layout may arrive through the event loop, so the comparison is repeated until it
    // holds or times out.
    QTRY_COMPARE(grid->geometry(), belowToolBar(w));

    // The expected grid is built here straight from the database for the same term, and then
    // compared with what the window has loaded by itself.
    QVERIFY(compareWithGrid(grid,
        buildCourseGrid(queryCourseTimetable(db.db(), QStringLiteral("2024"), QStringLiteral("0")),
            queryOfferedCourses(db.db(), QStringLiteral("2024"), QStringLiteral("0")), QLocale())));
    QCOMPARE(grid->model()->rowCount(), 9);
    // The 40 dates start at column 4 and would need 44 columns; the grid has at least 50.
    QCOMPARE(grid->model()->columnCount(), 50);
    QCOMPARE(grid->cellText(3, 1), QStringLiteral("Kalkulus"));
    QCOMPARE(grid->cellText(3, 4), QStringLiteral(" 1- 14:00-15:20"));
    // Column 43 is 4 + 39, the last of the 40 dates. Row 6 is the lower of the two rows of Basis
    // Data, so it holds the second session of meeting 20.
    QCOMPARE(grid->cellText(6, 43), QStringLiteral(" 20- 10:20-11:40"));
    QCOMPARE(grid->rowSpan(3, 1), 2);
    QCOMPARE(grid->columnWidth(0), 0);
    QCOMPARE(grid->columnWidth(1), 333);
    // 100 pixels, or wider where this font needs more room for an entry.
    QCOMPARE(grid->grid().columnWidth(4), 100);
    QVERIFY(grid->columnWidth(4) >= 100);
    QVERIFY(grid->columnWidth(4) > grid->fontMetrics().horizontalAdvance(grid->cellText(6, 43)));
    QVERIFY(grid->columnWidth(1) > grid->fontMetrics().horizontalAdvance(grid->cellText(2, 1)));
    QCOMPARE(grid->model()->index(3, 4).data(Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignCenter);
    // The pointer on a course tells who teaches it; on a date without entry, nothing.
    QCOMPARE(grid->model()->index(3, 1).data(Qt::ToolTipRole).toString(), QStringLiteral("Ani"));
    QCOMPARE(grid->model()->index(3, 4).data(Qt::ToolTipRole).toString(), QStringLiteral("Kalkulus\nAni"));
    QVERIFY(!grid->model()->index(7, 4).data(Qt::ToolTipRole).isValid());
    QCOMPARE(grid->model()->index(2, 4).data(Qt::ToolTipRole).toString(), grid->cellText(2, 4));
    QCOMPARE(grid->model()->index(3, 1).data(Qt::TextAlignmentRole).value<Qt::Alignment>(),
        Qt::AlignLeft | Qt::AlignVCenter);

    // Scrolled to the last dates, the names and the month/day rows stay in place.
    QCOMPARE(grid->visibleFrozenColumns(), 4);
    QCOMPARE(grid->visibleFrozenRows(), 3);
    // The frozen labels are table views of their own, laid over the grid. The grid has to keep
    // their scroll positions and column widths in step with its own.
    QTableView *left = grid->frozenLeft();
    QTableView *top = grid->frozenTop();
    QVERIFY(left->isVisible() && top->isVisible() && grid->frozenCorner()->isVisible());
    // Column 0 counts among the four frozen columns but has width 0, so the pane is as wide as
    // columns 1 to 3.
    QCOMPARE(left->width(), grid->columnWidth(1) + grid->columnWidth(2) + grid->columnWidth(3));
    // Each pane hides what it does not freeze: the left one the dates from column 4, the top one
    // the course rows from row 3.
    QVERIFY(left->isColumnHidden(4) && !left->isColumnHidden(1));
    QVERIFY(top->isRowHidden(3) && !top->isRowHidden(2));
    QVERIFY(grid->horizontalScrollBar()->maximum() > 0);
    grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum());
    // The top pane carries the month and day headings, so it has to move sideways with the dates,
    // while the left pane has to stay at 0.
    QCOMPARE(top->horizontalScrollBar()->value(), grid->horizontalScrollBar()->maximum());
    QCOMPARE(left->horizontalScrollBar()->value(), 0);
    QCOMPARE(left->visualRect(left->model()->index(3, 1)).left(), 0);
    // The last column is in view beside the frozen labels.
    const QRect last = grid->visualRect(grid->model()->index(3, 49));
    // The grid's coordinates start at the viewport's left edge, which the left pane covers. A date
    // cell is in sight only if it begins at or after that pane's width.
    QVERIFY(last.left() >= left->width() && last.right() <= grid->viewport()->width());

    // Moving the cursor back to the first date brings it out from under the labels.
    grid->setCurrentIndex(grid->model()->index(3, 4));
    grid->scrollTo(grid->model()->index(3, 4));
    // Scrolling to the viewport's edge would leave the cell hidden beneath the labels; it has to
    // stop exactly where the left pane ends.
    QCOMPARE(grid->visualRect(grid->model()->index(3, 4)).left(), left->width());
    // The hidden column 0 is never the cursor's.
    QTest::keyClick(grid, Qt::Key_Home);
    QCOMPARE(grid->currentIndex().column(), 1);

    // A window too narrow for labels and dates freezes nothing, so the dates can still be reached.
    w.resize(400, 300);
    // Column 1 alone takes 333 of the 400 pixels. At most 67 are left beside it, less than one
    // date column of 100.
    QTRY_COMPARE(grid->visibleFrozenColumns(), 0);
    QVERIFY(!left->isVisible());
}

void TestViewWindows::lecturerWindowShowsTheGrid()
{
    ScriptedMessages boxes;
    TempDatabase db;
    twentyWeekends(db);
    setTerm(QStringLiteral("2024"), QStringLiteral("0"));

    Frm_Report_DN w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(boxes.count(), 0);
    QCOMPARE(w.objectName(), QStringLiteral("Frm_Report_DN"));
    QCOMPARE(w.windowTitle(), QStringLiteral("Jadwal Dosen \u2014 2024 GANJIL"));
    QCOMPARE(w.size(), QSize(658, 362));
    QCOMPARE(w.MSFlexGrid1->geometry(), belowToolBar(w));
    // At first each entry names its course under its clock times.
    QVERIFY(w.chk_Mata_Kuliah->isChecked());
    // The expected cells are loaded with the course names, as the window starts with that option
    // on. The second comparison, further down, leaves the argument out and gets the times alone.
    QVERIFY(compareWithGrid(w.MSFlexGrid1,
        loadLecturerGrid(
            db.db(), QStringLiteral("2024"), QStringLiteral("0"), QLocale(), LecturerCells::TimesAndCourses)));
    // 80 timetable rows: 40 grid rows, more than the 19 the two blocks need.
    QCOMPARE(w.MSFlexGrid1->model()->rowCount(), 40);
    // Each lecturer has a block of eight rows, one for each session of the day. Ani has rows 3 to
    // 10 and Budi rows 11 to 18, which makes the 19 rows mentioned above.
    QCOMPARE(w.MSFlexGrid1->cellText(3, 1), QStringLiteral("Ani"));
    QCOMPARE(w.MSFlexGrid1->cellText(11, 1), QStringLiteral("Budi, \"Pak\""));
    QCOMPARE(w.MSFlexGrid1->rowSpan(3, 1), 8);
    // Session 4 is the fourth row of Ani's block, 3 + 3 = 6, and column 3 is the first date here.
    // Budi's session 1 is the first row of his block, 11, under the first Sunday in column 4.
    QCOMPARE(w.MSFlexGrid1->cellText(6, 3), QStringLiteral("14:00-15:20\nKalkulus"));
    QCOMPARE(w.MSFlexGrid1->cellText(11, 4), QStringLiteral("09:00-10:20\nBasis Data"));
    // Row 6 holds entries of two lines; row 5, Ani's session 3, has none and keeps the lower
    // height.
    QVERIFY(w.MSFlexGrid1->rowHeight(6) > w.MSFlexGrid1->rowHeight(5));
    QCOMPARE(w.MSFlexGrid1->visibleFrozenColumns(), 3);

    // Switched off, the cells are the clock times alone.
    if (QWidget *button = w.Output_Bar->widgetForAction(w.chk_Mata_Kuliah))
        QTest::mouseClick(button, Qt::LeftButton);
    // widgetForAction gives null if the bar has no button for the action. The click is then left
    // out, the option stays on and this check fails.
    QVERIFY(!w.chk_Mata_Kuliah->isChecked());
    QVERIFY(compareWithGrid(
        w.MSFlexGrid1, loadLecturerGrid(db.db(), QStringLiteral("2024"), QStringLiteral("0"), QLocale())));
    QCOMPARE(w.MSFlexGrid1->cellText(6, 3), QStringLiteral("14:00-15:20"));
    QCOMPARE(boxes.count(), 0);
}

void TestViewWindows::gridsTakeWheelDragAndResize_data()
{
    // Two views, four panes and two directions make 16 rows, with names such as "lecturer,
    // frozenTop, sideways". Except for "dates", the pane names are also the object names by which
    // the test finds the panes.
    QTest::addColumn<bool>("lecturerView");
    QTest::addColumn<QString>("pane");
    QTest::addColumn<bool>("horizontal");
    for (bool lecturerView : {false, true})
        for (const char *pane : {"dates", "frozenLeft", "frozenTop", "frozenCorner"})
            for (bool horizontal : {false, true})
                QTest::addRow(
                    "%s, %s, %s", lecturerView ? "lecturer" : "course", pane, horizontal ? "sideways" : "down")
                    << lecturerView << QString::fromLatin1(pane) << horizontal;
}

// A wheel turn over any pane of either grid scrolls the dates (sideways turns too),
// a drag over the panes only moves the cursor, and resizing keeps the panes in place.
void TestViewWindows::gridsTakeWheelDragAndResize()
{
    QFETCH(bool, lecturerView);
    QFETCH(QString, pane);
    QFETCH(bool, horizontal);
    ScriptedMessages boxes;
    TempDatabase db;
    twentyWeekends(db);
    setTerm(QStringLiteral("2024"), QStringLiteral("0"));
    std::unique_ptr<QDialog> w;
    if (lecturerView)
        w.reset(new Frm_Report_DN);
    else
        w.reset(new Frm_Report);
    // Low enough that even the nine rows of the course grid need a vertical scroll bar, and wide
    // enough that the labels stay frozen. The checks on the target and on the bar's maximum below
    // depend on both.
    w->resize(720, 240);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    auto *grid = w->findChild<FrozenGridView *>(QStringLiteral("MSFlexGrid1"));
    // "dates" is the grid's own viewport; the other names are looked up as child views. Events go
    // to the viewport because that is the widget under the pointer.
    QWidget *target
        = pane == QLatin1String("dates") ? grid->viewport() : grid->findChild<QTableView *>(pane)->viewport();
    QVERIFY(target->isVisible());
    QScrollBar *bar = horizontal ? grid->horizontalScrollBar() : grid->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);

    // Sends one wheel event to the middle of the pane. 120 is one notch of an ordinary wheel in
    // Qt's units, and negative steps move towards the end: turn(-3) is three notches down or to
    // the right.
    auto turn = [&](int steps) {
        const QPoint at(target->width() / 2, target->height() / 2);
        const QPoint delta = horizontal ? QPoint(steps * 120, 0) : QPoint(0, steps * 120);
        QWheelEvent wheel(
            at, target->mapToGlobal(at), QPoint(), delta, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &wheel);
    };
    turn(-1);
    QVERIFY(bar->value() > 0);
    // Whichever pane took the wheel, the top pane has to follow the grid sideways and the left
    // pane has to follow it down.
    QCOMPARE(grid->frozenTop()->horizontalScrollBar()->value(), grid->horizontalScrollBar()->value());
    QCOMPARE(grid->frozenLeft()->verticalScrollBar()->value(), grid->verticalScrollBar()->value());
    // On beyond either end: the bar stops there and the window lives on.
    for (int i = 0; i < 300; ++i)
        turn(-3);
    // The bar has to be exactly at its end before the way back is tried, so that the second loop
    // crosses the whole range.
    QCOMPARE(bar->value(), bar->maximum());
    for (int i = 0; i < 300; ++i)
        turn(3);
    QCOMPARE(bar->value(), 0);

    // A drag across the pane neither scrolls the frozen labels away nor changes the grid.
    const TimetableGrid before = grid->grid();
    // The drag runs from corner to corner. Item views tend to scroll by themselves when a drag
    // gets near their edge, which would push the labels out of a frozen pane.
    QTest::mousePress(target, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QTest::mouseMove(target, QPoint(target->width() - 5, target->height() - 5));
    QTest::mouseRelease(target, Qt::LeftButton, Qt::NoModifier, QPoint(target->width() - 5, target->height() - 5));
    QCOMPARE(grid->frozenLeft()->horizontalScrollBar()->value(), 0);
    QCOMPARE(grid->frozenTop()->verticalScrollBar()->value(), 0);
    // The texts of the two grids are compared through their CSV form.
    QCOMPARE(gridToCsv(grid->grid()), gridToCsv(before));

    // Resized down to nothing and back, the frozen panes come back over the grid.
    for (const QSize &size : {QSize(120, 60), QSize(1, 1), QSize(900, 500)}) {
        w->resize(size);
        // Lets the pending events run, so that the window is laid out at each size in turn and
        // does not go straight to the last one.
        QTest::qWait(0);
    }
    QTRY_COMPARE(grid->geometry(), belowToolBar(*w));
    QCOMPARE(grid->visibleFrozenColumns(), lecturerView ? 3 : 4);
    QCOMPARE(grid->visibleFrozenRows(), 3);
    // The left pane has to reach down over the full height of the viewport again, or dates would
    // show where the names belong.
    QCOMPARE(grid->frozenLeft()->height(), grid->viewport()->height());
    QCOMPARE(boxes.count(), 0);
}

// The wheel over the dates, over the frozen names and over the scroll bar itself
// moves the rows; none of them may hand the wheel round in a circle.
void TestViewWindows::wheelScrollsTheGridFromEveryPane()
{
    ScriptedMessages boxes;
    TempDatabase db;
    twentyWeekends(db);
    setTerm(QStringLiteral("2024"), QStringLiteral("0"));
    Frm_Report_DN w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    FrozenGridView *grid = w.MSFlexGrid1;
    QScrollBar *rows = grid->verticalScrollBar();
    QVERIFY(rows->maximum() > 0);
    // The cast gives the three pointers one common type, which the braced list needs. The scroll
    // bar is a target itself because the views may pass wheel events on to it.
    for (QWidget *target : {grid->viewport(), grid->frozenLeft()->viewport(), static_cast<QWidget *>(rows)}) {
        // Read again for each target, since the rows go on from where the previous turn left them.
        const int before = rows->value();
        const QPoint at = target->rect().center();
        QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
            Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &wheel);
        QVERIFY2(rows->value() > before, target->metaObject()->className());
        // The names have to stay beside their own rows, whichever widget received the wheel.
        QCOMPARE(grid->frozenLeft()->verticalScrollBar()->value(), rows->value());
    }
}

void TestViewWindows::emptyTimetableShowsTheMessage_data()
{
    QTest::addColumn<bool>("lecturerView");
    QTest::addColumn<QString>("tahun");
    // A null year stands for "no run yet" and also tells the test to leave the database empty.
    // With the year 2023 the meetings of 2024 are stored but must not be shown.
    QTest::newRow("course view before any run, nothing stored") << false << QString();
    QTest::newRow("course view, a year without timetable") << false << QStringLiteral("2023");
    QTest::newRow("lecturer view, empty timetable") << true << QString();
}

void TestViewWindows::emptyTimetableShowsTheMessage()
{
    QFETCH(bool, lecturerView);
    QFETCH(QString, tahun);
    ScriptedMessages boxes;
    TempDatabase db;
    if (!tahun.isNull()) // before any run, a stored timetable would be shown
        twentyWeekends(db);
    setTerm(tahun, QStringLiteral("0"));

    std::unique_ptr<QWidget> w;
    if (lecturerView)
        w.reset(new Frm_Report_DN);
    else
        w.reset(new Frm_Report);
    // The window was never shown, so the message has to come from its construction.
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().text, QStringLiteral("BELUM ADA DATA JADWAL KULIAH\r\nSilahkan Periksa Kembali Prosesnya."));
    QCOMPARE(boxes.last().title, QStringLiteral("View"));
    QCOMPARE(boxes.last().icon, Msg::Icon::Information);
    auto *grid = w->findChild<FrozenGridView *>(QStringLiteral("MSFlexGrid1"));
    // An empty timetable leaves a grid of two rows and two columns, with the usual width for the
    // names.
    QCOMPARE(grid->model()->rowCount(), 2);
    QCOMPARE(grid->model()->columnCount(), 2);
    QCOMPARE(grid->columnWidth(1), 333);
}

void TestViewWindows::databaseFailureIsReportedAndLeavesTheGridEmpty()
{
    ScriptedMessages boxes;
    TempDatabase db;
    twentyWeekends(db);
    setTerm(QStringLiteral("2024"), QStringLiteral("0"));
    // The other tables and their rows stay, so the windows meet a failing query and not an empty
    // result.
    db.exec(QStringLiteral("DROP TABLE SESSION_KULIAH"));

    Frm_Report course;
    QCOMPARE(boxes.count(), 1);
    // The message has to name the missing table. Case is ignored because database servers may fold
    // the case of table names.
    QVERIFY2(boxes.last().text.contains(QStringLiteral("SESSION_KULIAH"), Qt::CaseInsensitive),
        qPrintable(boxes.last().text));
    QCOMPARE(course.MSFlexGrid1->model()->rowCount(), 2);
    QCOMPARE(course.MSFlexGrid1->model()->columnCount(), 2);

    Frm_Report_DN lecturer;
    // The count runs on from the first window: one box for each of the two.
    QCOMPARE(boxes.count(), 2);
    // A failed query must not be reported as a timetable without data.
    QVERIFY(boxes.last().text != kEmptyTimetableText);
    QCOMPARE(lecturer.MSFlexGrid1->model()->rowCount(), 2);
}

void TestViewWindows::menuAndToolbarOpenTheViewsBesideTheMainWindow()
{
    ScriptedMessages boxes;
    TempDatabase db;
    twentyWeekends(db);
    setTerm(QStringLiteral("2024"), QStringLiteral("0"));
    MDIfrmMainMenu main;
    main.show();

    // What a view looked like while it was open. The values are copied because the windows are
    // gone by the time they are checked.
    struct Seen {
        QString name;
        QString cell;
        bool modal = false;
        bool maximised = false;
        QSize normal;
    };
    // Makes the check that withView runs on the opened window. It keeps a reference to the given
    // Seen, so that object has to outlive the call, as the local ones below do.
    auto record = [](Seen &seen) {
        return [&seen](QWidget *w) {
            seen.name = w->objectName();
            seen.modal = w->isModal();
            seen.maximised = w->isMaximized();
            // normalGeometry() is the size the window would have if restored, and can be read
            // while it is maximised.
            seen.normal = w->normalGeometry().size();
            // Cell (3, 1) is the first name under the headings. It shows that the window has
            // loaded its data and tells the views apart by content.
            if (auto *grid = w->findChild<FrozenGridView *>(QStringLiteral("MSFlexGrid1")))
                seen.cell = grid->cellText(3, 1);
        };
    };
    Seen menuCourse, toolbarCourse, menuLecturer, toolbarLecturer, menuSemester;
    // The menu entry and its tool bar button are tried separately, and both have to open the same
    // view: button 2 the course view, button 3 the lecturer view.
    withView([&] { main.mnuBuka->trigger(); }, record(menuCourse));
    withView([&] { main.Toolbar1_ButtonClick(2); }, record(toolbarCourse));
    withView([&] { main.mnuCetak->trigger(); }, record(menuLecturer));
    withView([&] { main.Toolbar1_ButtonClick(3); }, record(toolbarLecturer));
    withView([&] { main.mnuSemester->trigger(); }, record(menuSemester));
    for (const Seen *s : {&menuCourse, &toolbarCourse})
        QVERIFY(s->name == QLatin1String("Frm_Report") && !s->modal && s->cell == QLatin1String("Kalkulus"));
    for (const Seen *s : {&menuLecturer, &toolbarLecturer})
        QVERIFY(s->name == QLatin1String("Frm_Report_DN") && !s->modal && s->cell == QLatin1String("Ani"));
    QVERIFY(menuSemester.name == QLatin1String("Frm_Report_SMT") && !menuSemester.modal);
    QCOMPARE(menuSemester.cell, QStringLiteral("September"));
    // They open maximised; restored, they have their own size.
    for (const Seen *s : {&menuCourse, &toolbarCourse, &menuLecturer, &toolbarLecturer, &menuSemester})
        QVERIFY(s->maximised);
    QCOMPARE(menuCourse.normal, QSize(662, 364));
    QCOMPARE(menuLecturer.normal, QSize(658, 362));
    QCOMPARE(boxes.count(), 0);
    // The views are children of the main window. They have to be destroyed and not only hidden,
    // which may take a turn of the event loop.
    QTRY_VERIFY(main.findChildren<Frm_Report *>().isEmpty());
}

void TestViewWindows::viewAfterRunIsLoadedAfreshByTheMenu()
{
    ScriptedMessages boxes;
    TempDatabase db;
    twentyWeekends(db);
    setTerm(QStringLiteral("2024"), QStringLiteral("0"));
    MDIfrmMainMenu main;
    main.show();

    openCourseViewAfterRun();
    QList<Frm_Report *> open = main.findChildren<Frm_Report *>();
    QCOMPARE(open.size(), 1);
    // A QPointer turns null when its object is destroyed, so the test can later tell a replaced
    // window from a reused one.
    QPointer<Frm_Report> afterRun = open.first();
    QVERIFY(afterRun->isVisible() && afterRun->isWindow() && !afterRun->isModal());
    QVERIFY(!QApplication::activeModalWidget());

    // A second run replaces the first run's view.
    openCourseViewAfterRun();
    QTRY_VERIFY(afterRun.isNull());
    // The earlier list still holds the pointer to the destroyed view, so the views are looked up
    // again.
    open = main.findChildren<Frm_Report *>();
    QCOMPARE(open.size(), 1);
    afterRun = open.first();

    // The timetable changes; the menu brings the open view of the term up again, loaded afresh.
    db.exec(QStringLiteral("DELETE FROM JADUAL_MK WHERE TANGGAL = '2024-09-07'"));
    QString firstDay;
    int windows = 0;
    withView([&] { main.mnuBuka->trigger(); },
        [&](QWidget *w) {
            firstDay = w->findChild<FrozenGridView *>(QStringLiteral("MSFlexGrid1"))->cellText(2, 4);
            // Counted while the menu's view is open: the view from the run must not remain visible
            // beside it.
            for (Frm_Report *view : main.findChildren<Frm_Report *>())
                windows += view->isVisible() ? 1 : 0;
        });
    QCOMPARE(firstDay, QStringLiteral("08"));
    QCOMPARE(windows, 1);
    QTRY_VERIFY(afterRun.isNull());
    QCOMPARE(boxes.count(), 0);
}

void TestViewWindows::generatedTimetableShowsThroughTheMenu()
{
    ScriptedMessages boxes;
    TempDatabase db;
    db.addCourse(QStringLiteral("101"), QStringLiteral("Kalkulus"), QStringLiteral("3"), QStringLiteral("1"));
    db.addCourse(QStringLiteral("102"), QStringLiteral("Fisika Dasar"), QStringLiteral("2"), QStringLiteral("1"));
    db.addCourse(QStringLiteral("301"), QStringLiteral("Basis Data"), QStringLiteral("3"), QStringLiteral("3"));
    db.addLecturer(QStringLiteral("1"), QStringLiteral("Ani"));
    db.addLecturer(QStringLiteral("2"), QStringLiteral("Budi"));
    db.addOffer(QStringLiteral("101"), QStringLiteral("2024"), QStringLiteral("0"), QStringLiteral("1"), 40);
    db.addOffer(QStringLiteral("102"), QStringLiteral("2024"), QStringLiteral("0"), QStringLiteral("2"), 35);
    db.addOffer(QStringLiteral("301"), QStringLiteral("2024"), QStringLiteral("0"), QStringLiteral("1"), 20);
    // The holiday is a Saturday inside the chosen period, so the run has to pass over a day it
    // could otherwise use.
    db.addHoliday(QStringLiteral("2024"), QStringLiteral("2024-09-14"));

    // The run in its window: it closes itself and leaves the course view open.
    MDIfrmMainMenu main;
    main.show();
    Frm_Proses *proses = FormRegistry::open<Frm_Proses>();
    proses->lockTerm(2024, QStringLiteral("GANJIL"));
    proses->DTPicker1->setDate(QDate(2024, 9, 7));
    proses->DTPicker2->setDate(QDate(2025, 1, 26));
    QTest::qWait(0); // the window's activation notice
    proses->cmd_Proses->click();
    // The run has to finish and close its window within the default timeout of QTRY_VERIFY, which
    // is five seconds.
    QTRY_VERIFY(!FormRegistry::find<Frm_Proses>());
    // The finished run has put its term into the session, which is where the menu's view takes it
    // from.
    QCOMPARE(rostela::session().Gen_Tahun(), QStringLiteral("2024"));
    QList<Frm_Report *> afterRun = main.findChildren<Frm_Report *>();
    QCOMPARE(afterRun.size(), 1);
    QVERIFY(afterRun.first()->isVisible() && !afterRun.first()->isModal());
    const TimetableGrid afterRunGrid = afterRun.first()->MSFlexGrid1->grid();

    // The menu then shows the same term in a view of its own.
    TimetableGrid shown;
    withView([&] { main.mnuBuka->trigger(); },
        [&](QWidget *w) {
            QCOMPARE(w->objectName(), QStringLiteral("Frm_Report"));
            // The grid is copied out here, because the window does not last beyond withView.
            shown = w->findChild<FrozenGridView *>(QStringLiteral("MSFlexGrid1"))->grid();
        });
    // The prompt for the start and end dates is the only message allowed. Having no message at all
    // passes as well.
    for (const Msg::Box &box : boxes.boxes())
        QCOMPARE(box.text, QStringLiteral("Tentukan AWAL dan AKHIR perkuliahan."));
    QCOMPARE(gridToCsv(shown), gridToCsv(afterRunGrid));

    // Every stored session is in its course's rows, under its date: the first of
    // a meeting's pair above, the second below; nothing else is in the date columns.
    QMap<QString, int> upperRow {
        {QStringLiteral("Kalkulus"), 0}, {QStringLiteral("Fisika Dasar"), 0}, {QStringLiteral("Basis Data"), 0}};
    // Courses take two rows each from row 3 on, so a step of two meets upper rows only: Kalkulus
    // in 3, Fisika Dasar in 5 and Basis Data in 7.
    for (int r = 3; r < shown.rowCount(); r += 2)
        if (upperRow.contains(shown.text(r, 1)))
            upperRow[shown.text(r, 1)] = r;
    QCOMPARE(shown.text(3, 1), QStringLiteral("Kalkulus")); // semester 1, most credits first
    QCOMPARE(shown.text(7, 1), QStringLiteral("Basis Data"));
    const QStringList dates = db.rows(QStringLiteral("SELECT DISTINCT TANGGAL FROM JADUAL_MK ORDER BY TANGGAL"));
    QVERIFY(!dates.contains(QStringLiteral("2024-09-14")));
    // Four label columns come before the dates, and there are never fewer than 50 columns: 40
    // dates would give 50, 47 dates would give 51.
    QCOMPARE(shown.columnCount(), std::max(50, 4 + int(dates.size())));
    // Sorting by offer, date and session puts the two sessions of a meeting next to each other,
    // the earlier one first. The loop below relies on this when it tells them apart by i % 2.
    const QStringList stored = db.rows(
        QStringLiteral("SELECT MATA_KULIAH.NAMA_MK, JADUAL_MK.TANGGAL, JADUAL_MK.PERTEMUAN_KE, SESSION_KULIAH.MULAI,"
                       " SESSION_KULIAH.SELESAI FROM JADUAL_MK JOIN DITAWAR_MK USING (KODE_TAWAR)"
                       " JOIN MATA_KULIAH USING (KODE_MK) JOIN SESSION_KULIAH USING (SESSION_KE)"
                       " ORDER BY JADUAL_MK.KODE_TAWAR, JADUAL_MK.TANGGAL, JADUAL_MK.SESSION_KE"));
    // The credits add up to 3 + 2 + 3 = 8. Four meetings for each credit make 32, and two sessions
    // for each meeting make 64 rows.
    QCOMPARE(stored.size(), 4 * (3 + 2 + 3) * 2);
    for (int i = 0; i < stored.size(); ++i) {
        // The fields of a row are joined by a bar, in the order of the SELECT: name, date, meeting
        // number, start, end.
        const QStringList f = stored.at(i).split(QLatin1Char('|'));
        // The dates are sorted and start at column 4, so the third date, with index 2, is in
        // column 6.
        const int column = 4 + int(dates.indexOf(f.at(1)));
        const QDate day = QDate::fromString(f.at(1), Qt::ISODate);
        QCOMPARE(shown.text(2, column), QLocale::system().toString(day, QStringLiteral("dd")));
        // An even i is the first session of a meeting and goes in the course's upper row, an odd i
        // is the second and goes in the row below.
        const int row = upperRow.value(f.at(0)) + (i % 2);
        // Meeting 1 from 14:00 to 15:20 reads " 1- 14:00-15:20", with the leading blank.
        QCOMPARE(shown.text(row, column),
            QLatin1Char(' ') + f.at(2) + QStringLiteral("- ") + f.at(3) + QLatin1Char('-') + f.at(4));
    }
    int entries = 0;
    for (int r = 3; r < shown.rowCount(); ++r)
        for (int c = 4; c < shown.columnCount(); ++c)
            entries += shown.text(r, c).isEmpty() ? 0 : 1;
    // The loop above found a cell for each stored session. An equal count now shows that there are
    // no further entries in the date columns.
    QCOMPARE(entries, stored.size());
}

void TestViewWindows::exportEqualsTheWindowCellForCell_data()
{
    QTest::addColumn<QString>("view");
    QTest::addColumn<bool>("toFile");
    QTest::newRow("course view to standard output") << "course" << false;
    QTest::newRow("course view to a file") << "course" << true;
    QTest::newRow("lecturer view to standard output") << "lecturer" << false;
    QTest::newRow("lecturer view to a file") << "lecturer" << true;
    QTest::newRow("room view to standard output") << "room" << false;
    QTest::newRow("room view to a file") << "room" << true;
}

void TestViewWindows::exportEqualsTheWindowCellForCell()
{
    QFETCH(QString, view);
    QFETCH(bool, toFile);
    ScriptedMessages boxes;
    TempDatabase db;
    twentyWeekends(db);
    setTerm(QStringLiteral("2024"), QStringLiteral("0"));
    // The fixture assigns no rooms. Kalkulus gets R1 and the other course LAB2, for each session
    // already in the timetable.
    if (view == QLatin1String("room")) {
        db.exec(QStringLiteral("INSERT INTO RUANG VALUES ('R1', 'Aula', 60)"));
        db.exec(QStringLiteral("INSERT INTO RUANG VALUES ('LAB2', 'Lab', 30)"));
        db.exec(QStringLiteral("INSERT INTO JADUAL_RUANG SELECT KODE_TAWAR, TANGGAL, SESSION_KE, "
                               "CASE WHEN KODE_TAWAR = '10120240' THEN 'R1' ELSE 'LAB2' END FROM JADUAL_MK"));
    }

    QStringList args {QStringLiteral("export"), db.target(), QStringLiteral("--view"), view};
    // The lecturer export is given no term. The fixture stores only 2024 GANJIL, the term the
    // window is set to, so both sides cover the same meetings.
    if (view != QLatin1String("lecturer"))
        args << QStringLiteral("--year") << QStringLiteral("2024") << QStringLiteral("--semester")
             << QStringLiteral("GANJIL");
    const QString file = db.folder() + QStringLiteral("/jadwal.csv");
    if (toFile)
        args << QStringLiteral("--output") << file;
    const ToolRun run = runTool(args);
    QCOMPARE(run.exitCode, 0);
    QByteArray csv = run.out;
    if (toFile) {
        // With --output the cells go to the file alone, and standard output has to stay empty.
        QVERIFY(csv.isEmpty());
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        csv = f.readAll();
    }

    std::unique_ptr<QWidget> w;
    if (view == QLatin1String("lecturer")) {
        auto *lecturer = new Frm_Report_DN;
        w.reset(lecturer);
        // The CSV keeps the cells without the course names the window adds.
        lecturer->chk_Mata_Kuliah->setChecked(false);
    } else if (view == QLatin1String("room")) {
        w.reset(new Frm_Report_RG);
    } else {
        w.reset(new Frm_Report);
    }
    const QAbstractItemModel *m = w->findChild<FrozenGridView *>(QStringLiteral("MSFlexGrid1"))->model();
    const QList<QStringList> lines = parseCsv(QString::fromUtf8(csv));
    // The CSV leaves out row 0 and the hidden column 0 of the grid. Line r - 1 and field c - 1
    // therefore belong to cell (r, c).
    QCOMPARE(lines.size(), m->rowCount() - 1);
    for (int r = 1; r < m->rowCount(); ++r) {
        QCOMPARE(lines.at(r - 1).size(), m->columnCount() - 1);
        for (int c = 1; c < m->columnCount(); ++c)
            QCOMPARE(lines.at(r - 1).at(c - 1), m->index(r, c).data().toString());
    }
    // Merged cells repeat their text.
    const int nameRow = view == QLatin1String("lecturer") ? 11 : 3;
    // These two lines are neighbouring rows of one merged name. For the lecturer view they are
    // rows 11 and 12, whose name contains a comma and quotes, so the quoting of the export is
    // tried as well.
    QCOMPARE(lines.at(nameRow - 1).at(0), lines.at(nameRow).at(0));
    // Two empty cells would also be equal, so the name has to be there.
    QVERIFY(!lines.at(nameRow - 1).at(0).isEmpty());
    if (view == QLatin1String("room") && toFile) {
        // Its workbook: the one sheet the window's "Simpan Excel..." writes.
        QCOMPARE(lines.at(2).at(0), QStringLiteral("LAB2 Lab (30)"));
        const QString book = db.folder() + QStringLiteral("/ruang.xlsx");
        // The last argument is the CSV file name that follows --output. It is cut off and replaced
        // by the workbook's name, which is why this part runs only in the row that writes to a
        // file.
        QCOMPARE(runTool(args.mid(0, args.size() - 1) << book << QStringLiteral("--format") << QStringLiteral("xlsx"))
                     .exitCode,
            0);
        // An xlsx file is a zip archive, and unzip -p prints one entry of it to standard output.
        // The test needs that program on the machine.
        QProcess unzip;
        unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), book, QStringLiteral("xl/workbook.xml")});
        QVERIFY(unzip.waitForFinished(30000));
        const QString sheets = QString::fromUtf8(unzip.readAllStandardOutput());
        QCOMPARE(sheets.count(QStringLiteral("<sheet name=")), 1);
        QVERIFY2(sheets.contains(QStringLiteral("<sheet name=\"Jadwal Ruang\"")), qPrintable(sheets));
    }
}

void TestViewWindows::exportRefusesBadArguments_data()
{
    // Each row holds only the options; the test puts "export" and the database in front of them.
    QTest::addColumn<QStringList>("options");
    QTest::newRow("no view") << QStringList {};
    QTest::newRow("unknown view") << QStringList {"--view", "rooms"};
    QTest::newRow("course without year") << QStringList {"--view", "course", "--semester", "GENAP"};
    QTest::newRow("course, year not four digits")
        << QStringList {"--view", "course", "--year", "24", "--semester", "GENAP"};
    QTest::newRow("course, semester word wrong")
        << QStringList {"--view", "course", "--year", "2024", "--semester", "1"};
    QTest::newRow("year without semester") << QStringList {"--view", "lecturer", "--year", "2024"};
    QTest::newRow("option without value") << QStringList {"--view", "lecturer", "--output"};
    QTest::newRow("unknown option") << QStringList {"--view", "lecturer", "--sheet", "1"};
    // "@DB" is a placeholder, because the temporary database does not exist yet when the table is
    // filled. The test replaces it with the real path.
    QTest::newRow("output onto the database") << QStringList {"--view", "lecturer", "--output", "@DB"};
    QTest::newRow("pdf onto the database") << QStringList {"--view", "lecturer", "--format", "pdf", "--output", "@DB"};
    QTest::newRow("unknown format") << QStringList {"--view", "lecturer", "--format", "doc", "--output", "x.doc"};
    QTest::newRow("pdf without output") << QStringList {"--view", "lecturer", "--format", "pdf"};
    QTest::newRow("teaching without format") << QStringList {"--view", "teaching", "--output", "x"};
    QTest::newRow("teaching as csv") << QStringList {"--view", "teaching", "--format", "csv", "--output", "x"};
    QTest::newRow("teaching with a term")
        << QStringList {"--view", "teaching", "--format", "ics", "--year", "2024", "--output", "x"};
    QTest::newRow("calendar without folder") << QStringList {"--view", "teaching", "--format", "ics"};
    QTest::newRow("room view as a calendar") << QStringList {"--view", "room", "--format", "ics", "--output", "x"};
}

void TestViewWindows::exportRefusesBadArguments()
{
    QFETCH(QStringList, options);
    TempDatabase db;
    if (db.isServer() && options.contains(QStringLiteral("@DB")))
        QSKIP("a server database is no file that an export could write over");
    options.replaceInStrings(QStringLiteral("@DB"), db.path());
    const ToolRun run = runTool(QStringList {QStringLiteral("export"), db.target()} + options);
    // Exit code 2 stands for wrong usage. The explanation goes to standard error, so that nothing
    // can be mistaken for exported data.
    QCOMPARE(run.exitCode, 2);
    QVERIFY(run.out.isEmpty());
    QVERIFY(run.err.contains("usage: rostela-db export"));
    if (!db.isServer()) {
        QFile file(db.path());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // An SQLite file begins with this text. If the export had written over the database, the
        // first bytes would be different.
        QVERIFY(file.read(16).startsWith("SQLite format 3"));
    }

    // A file that is not there is an error of its own, not an empty export.
    const ToolRun missing = runTool({QStringLiteral("export"), db.folder() + QStringLiteral("/none.mdb"),
        QStringLiteral("--view"), QStringLiteral("lecturer")});
    // Here the arguments are in order and the database is missing, so the code is 1 and not 2. The
    // attempt must not create the file either.
    QCOMPARE(missing.exitCode, 1);
    QVERIFY(missing.out.isEmpty());
    QVERIFY(!QFile::exists(db.folder() + QStringLiteral("/none.mdb")));
}

// Supplies main() with a QApplication, which the widgets need. The .moc include after it is
// required because a class with Q_OBJECT is defined in a .cpp file.
QTEST_MAIN(TestViewWindows)
#include "test_view_windows.moc"
