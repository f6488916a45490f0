// Hand changes in the two timetable windows: a meeting dragged with the mouse,
// what the cells show while it is held, the keyboard's list, pins, undo and redo,
// publishing and restoring, and the run that asks before it drops pins.
#include "edit_fixture.h"
#include "scripted_messages.h"

#include "data/database.h"
#include "data/session.h"
#include "edit/edit_history.h"
#include "edit/timetable_edit.h"
#include "edit/timetable_versions.h"
#include "generate/frm_proses.h"
#include "ui/status_line.h"
#include "views/frm_report.h"
#include "views/frm_report_dn.h"
#include "views/frm_report_smt.h"
#include "views/frozen_grid_view.h"
#include "views/timetable_editor.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

using namespace rostela;

namespace {

// The first cell (top row) that shows meeting `number` of `code`.
// A picture of `widget` for a person to look at, when ROSTELA_SHOT_DIR names a folder.
void shoot(QWidget *widget, const QString &name)
{
    // Without the variable the string is empty and nothing is written, so ordinary runs leave no
    // pictures behind.
    const QString folder = qEnvironmentVariable("ROSTELA_SHOT_DIR");
    if (!folder.isEmpty())
        widget->grab().save(folder + QLatin1Char('/') + name);
}

// Scrolls first, because a cell outside the viewport has no place there to click. The point is in
// viewport coordinates, which is why drag() sends its events to the viewport.
QPoint centre(FrozenGridView *grid, const QModelIndex &cell)
{
    grid->scrollTo(cell);
    return grid->visualRect(cell).center();
}

// Presses on `from`, moves across to `to` in steps (checking the drag in `during`),
// and releases there.
void drag(
    FrozenGridView *grid, const QModelIndex &from, const QModelIndex &to, const std::function<void()> &during = {})
{
    // The events go to the viewport because that is the widget of an item view that receives the
    // mouse.
    QWidget *port = grid->viewport();
    const QPoint start = centre(grid, from);
    QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, start);
    // Twelve pixels is more than Qt's default start distance for a drag, which is ten, so this
    // first step is too long to pass for a shaky click.
    QTest::mouseMove(port, start + QPoint(12, 0));
    // The target is measured after the scroll for `from` and is not scrolled to itself, so the
    // window must be large enough to show both cells at once.
    const QPoint end = grid->visualRect(to).center();
    QTest::mouseMove(port, end);
    // The button is still down here. A check that fails in `during` returns from that function
    // only, so the release below is still sent and the drag does not stay open.
    if (during)
        during();
    QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, end);
}

// Runs `open` (which shows a modal window) and hands the modal window to `inspect`.
void withModal(const std::function<void()> &open, const std::function<void(QWidget *)> &inspect)
{
    // `open` does not return while the modal window is up. The timer is therefore set before it,
    // and fires inside the event loop that the modal window runs.
    bool seen = false;
    QTimer::singleShot(0, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        seen = modal != nullptr;
        if (modal)
            inspect(modal);
        // If `inspect` left the window open it is closed here, since otherwise `open` would never
        // return and the test would hang. A window that has closed itself is no longer the active
        // one and is left alone.
        if (QApplication::activeModalWidget() == modal && modal)
            modal->close();
    });
    open();
    // Catches an `open` that showed nothing, in which case `inspect` and all its checks would have
    // been skipped without notice. The failure ends this helper only; the calling test goes on.
    QVERIFY2(seen, "no modal window was open");
}

// Gives each row as date, session and number joined by "|", two rows for a meeting, so one
// comparison covers place and numbering together.
QStringList aljabarRows(const TempDatabase &db)
{
    return db.rows("SELECT TANGGAL, SESSION_KE, PERTEMUAN_KE FROM JADUAL_MK WHERE KODE_TAWAR = '10120040' "
                   "ORDER BY TANGGAL, SESSION_KE");
}

} // namespace

// The tests work real windows with mouse, keys and menus, then compare three things: the rows in
// the database, the colours and texts in the grid, and the messages asked for.
class TestEditWindows : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void courseViewDragShowsTargetsAndMoves();
    void courseViewDropOnAnotherCourseSwaps();
    void lecturerViewDragMovesToTheRowsSession();
    void moveWithTheKeyboardList();
    void pinShownAndBlocksTheDrag();
    void undoRedoFromTheKeysAndTheMenu();
    void publishRestoreAndMarkDifferences();
    void newRunAsksBeforeDroppingPins();
    void semesterViewBesideShowsTheMove();

private:
    std::unique_ptr<TempDatabase> m_db;
    // Answers the message boxes from a list filled by the test and keeps their texts. An answer
    // has to be put in before the action that asks.
    std::unique_ptr<ScriptedMessages> m_boxes;
};

// Starts each test from the same term and an empty history.
void TestEditWindows::init()
{
    m_boxes = std::make_unique<ScriptedMessages>();
    m_db = std::make_unique<TempDatabase>();
    fillEditTerm(*m_db);
    // The history is one object for the whole process. Without this, steps from an earlier test
    // would still be there, and the checks on the undo entry's text and state would fail.
    EditHistory::instance().forgetAll();
    // The tests create the windows without naming a term, so the session has to hold the fixture's
    // term beforehand.
    session().lastRun = kTerm;
}

void TestEditWindows::cleanup()
{
    m_db.reset();
    m_boxes.reset();
}

// Drags the same meeting twice: first to a date that refuses it, where nothing may change, then to
// one that takes it.
void TestEditWindows::courseViewDragShowsTargetsAndMoves()
{
    Frm_Report w;
    w.resize(1200, 500);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    FrozenGridView *grid = w.MSFlexGrid1;
    const QModelIndex a2 = cellOf(grid, kA, 2);
    QVERIFY(a2.isValid());
    const QStringList before = aljabarRows(*m_db);

    // Sunday 7 March has no pair for Aljabar: Basis Data (Ani) and Struktur Data (semester 3) are there.
    const QModelIndex sunday = grid->model()->index(a2.row(), columnOf(grid, QDate(2004, 3, 7)));
    // The checks run while the meeting is held, because the colours of the possible targets exist
    // only until the release.
    drag(grid, a2, sunday, [&] {
        QVERIFY(w.Editor->dragging());
        TimetableGridModel *model = grid->gridModel();
        QCOMPARE(model->overlayColour(sunday.row(), sunday.column()), kForbiddenColour);
        // The tooltip can have several lines; the reason for the refusal is the last.
        QCOMPARE(model->data(sunday, Qt::ToolTipRole).toString().split('\n').last(),
            QStringLiteral("Dosen yang sama mengajar Basis Data pada sesi 1-2."));
        // 27 March counts as allowed although Aljabar 4 is there in 4-5, since 6-7 is still free.
        // Both of the course's rows take the colour.
        const int march27 = columnOf(grid, QDate(2004, 3, 27));
        QCOMPARE(model->overlayColour(a2.row(), march27), kAllowedColour);
        QCOMPARE(model->overlayColour(a2.row() + 1, march27), kAllowedColour);
        QCOMPARE(model->overlayColour(a2.row(), a2.column()), kDraggedColour);
        QCOMPARE(w.Editor->lblStatus->text(), QStringLiteral("Dosen yang sama mengajar Basis Data pada sesi 1-2."));
        QCOMPARE(StatusLine::text(), w.Editor->lblStatus->text());
    });
    QVERIFY(!w.Editor->dragging());
    QCOMPARE(aljabarRows(*m_db), before);
    // An invalid colour means that the cell has no overlay, so the release has cleared the marks.
    QVERIFY(!grid->gridModel()->overlayColour(sunday.row(), sunday.column()).isValid());

    // Saturday 27 March already holds Aljabar 4 in 4-5: the meeting takes 6-7 there.
    const QModelIndex march27 = grid->model()->index(a2.row() + 1, columnOf(grid, QDate(2004, 3, 27)));
    // Dropped on the lower of the course's two rows. In this window the date decides and the
    // session is found for it, as the status text shows.
    drag(grid, a2, march27,
        [&] { QCOMPARE(w.Editor->lblStatus->text(), QStringLiteral("Pindah ke Sabtu, 27/03/2004, sesi 6-7")); });
    // Meeting 2 now comes after the one in 4-5 on the same day, so it becomes 4, while the former
    // 3 and 4 become 2 and 3.
    QCOMPARE(aljabarRows(*m_db),
        (QStringList {"2004-03-06|4|1", "2004-03-06|5|1", "2004-03-20|4|2", "2004-03-20|5|2", "2004-03-27|4|3",
            "2004-03-27|5|3", "2004-03-27|6|4", "2004-03-27|7|4"}));
    // The window shows it at once: two meetings in the date's cell, numbered again.
    QCOMPARE(grid->grid().text(a2.row(), march27.column()).split('\n').size(), 2);
    // The first line of the cell is the meeting that was there before, formerly number 4 and now
    // 3.
    QVERIFY(grid->grid().text(a2.row(), march27.column()).startsWith(QLatin1String(" 3- ")));
    QVERIFY(w.Editor->mnuUndo->isEnabled());
    // The undo entry names the number the meeting had when it was moved, 2, not its new one.
    QCOMPARE(w.Editor->mnuUndo->text(), QStringLiteral("&Undo Pindah Aljabar pertemuan 2"));
    // A plain move asks nothing; only the swap in the next test puts up a question.
    QCOMPARE(m_boxes->count(), 0);
}

// A drop on a cell held by another course offers to swap the two meetings, and asks before it does
// so.
void TestEditWindows::courseViewDropOnAnotherCourseSwaps()
{
    Frm_Report w;
    w.resize(1200, 500);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    FrozenGridView *grid = w.MSFlexGrid1;
    // Aljabar 3 (Saturday 20 March) onto Struktur Data 1 (Sunday 7 March): both may take the other's place.
    m_boxes->answerYes();
    // The question comes up while the release is handled, so the answer had to be put in before
    // the drag.
    drag(grid, cellOf(grid, kA, 3), cellOf(grid, kC, 1), [&] {
        QCOMPARE(w.Editor->lblStatus->text(),
            QStringLiteral("Tukar dengan Struktur Data pertemuan 1 (Minggu, 07/03/2004, sesi 3-4)"));
    });
    QCOMPARE(m_boxes->count(), 1);
    QVERIFY(m_boxes->last().question);
    QCOMPARE(m_boxes->last().text,
        QStringLiteral("Tukar Aljabar pertemuan 3 (Sabtu, 20/03/2004, sesi 4-5) dengan "
                       "Struktur Data pertemuan 1 (Minggu, 07/03/2004, sesi 3-4)?"));
    // 20 March is still before Struktur Data's other dates, 28 March, 3 and 10 April, so the
    // meeting keeps number 1.
    QCOMPARE(m_db->rows("SELECT TANGGAL, SESSION_KE FROM JADUAL_MK WHERE KODE_TAWAR = '10320040' AND PERTEMUAN_KE = 1"),
        (QStringList {"2004-03-20|4", "2004-03-20|5"}));
    // Aljabar's former meeting 3 is looked up as 2: 7 March comes right after 6 March, so it is
    // numbered before 13 March.
    QCOMPARE(m_db->rows("SELECT TANGGAL, SESSION_KE FROM JADUAL_MK WHERE KODE_TAWAR = '10120040' AND PERTEMUAN_KE = 2"),
        (QStringList {"2004-03-07|3", "2004-03-07|4"}));
}

// In this window a row stands for a session, so the row of the drop chooses the session, unlike
// the course window, where the date alone was enough.
void TestEditWindows::lecturerViewDragMovesToTheRowsSession()
{
    Frm_Report_DN w;
    w.resize(1200, 600);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    FrozenGridView *grid = w.MSFlexGrid1;
    const QModelIndex a2 = cellOf(grid, kA, 2); // Ani's block, row of session 4
    QVERIFY(a2.isValid());
    // Struktur Data, also semester 3, has sessions 4-5 on this day, so 6-7 does not clash with it.
    const int april3 = columnOf(grid, QDate(2004, 4, 3));
    const QStringList before = aljabarRows(*m_db);
    // Row of session 5 on Saturday 3 April: not the start of a pair.
    const QModelIndex five = grid->model()->index(a2.row() + 1, april3);
    drag(grid, a2, five, [&] {
        QCOMPARE(grid->gridModel()->overlayColour(five.row(), five.column()), kForbiddenColour);
        QCOMPARE(w.Editor->lblStatus->text(), QStringLiteral("Bukan pasangan sesi."));
    });
    QCOMPARE(aljabarRows(*m_db), before);
    // Row of session 6 there is free for Ani and semester 3.
    const QModelIndex six = grid->model()->index(a2.row() + 2, april3);
    drag(grid, a2, six);
    // 3 April is later than 6, 20 and 27 March, so the moved meeting is found under number 4.
    QCOMPARE(m_db->rows("SELECT TANGGAL, SESSION_KE FROM JADUAL_MK WHERE KODE_TAWAR = '10120040' AND "
                        "PERTEMUAN_KE = 4"),
        (QStringList {"2004-04-03|6", "2004-04-03|7"}));
    // The cell shows the clock time of its own session only, here session 6, and not that of the
    // whole pair.
    QCOMPARE(grid->grid().text(six.row(), six.column()), QStringLiteral("17:00-18:20\nAljabar"));
}

// Moves a meeting without the mouse. Struktur Data 1 can go to sessions 1-2 of its own day, as
// Basis Data there has another lecturer and another semester, so that place heads the list.
void TestEditWindows::moveWithTheKeyboardList()
{
    Frm_Report w;
    w.resize(1200, 500);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    FrozenGridView *grid = w.MSFlexGrid1;
    grid->setFocus();
    // The dialog works on the current cell, so it has to be set before the key is sent; the focus
    // lets the grid receive the shortcut.
    grid->setCurrentIndex(cellOf(grid, kC, 1));
    QVERIFY(w.Editor->mnuPindahkan->isEnabled());
    withModal([&] { QTest::keyClick(grid, Qt::Key_M, Qt::ControlModifier); },
        [&](QWidget *dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Pindahkan Pertemuan"));
            shoot(dialog, QStringLiteral("pindahkan.png"));
            auto *list = dialog->findChild<QListWidget *>(QStringLiteral("lstTujuan"));
            QVERIFY(list->count() > 10);
            // The nearest allowed place first, the forbidden ones at the end with their reason.
            QCOMPARE(list->item(0)->text(), QStringLiteral("Minggu, 07/03/2004, sesi 1-2"));
            QListWidgetItem *last = list->item(list->count() - 1);
            // Forbidden places stay in the list to show their reason, but are disabled so that
            // they cannot be chosen.
            QVERIFY(!(last->flags() & Qt::ItemIsEnabled));
            bool holiday = false;
            // The whole list is searched, since the place of the holiday among the forbidden
            // entries is not part of the check. An entry's text is the place, a colon and the
            // reason.
            for (int i = 0; i < list->count(); ++i)
                holiday
                    = holiday || list->item(i)->text() == QStringLiteral("Minggu, 14/03/2004, sesi 1-2: Hari libur.");
            QVERIFY(holiday);
            list->setCurrentRow(0);
            // Return accepts the dialog, so withModal finds it closed already and has nothing left
            // to close.
            QTest::keyClick(list, Qt::Key_Return);
        });
    // The meeting stays on 7 March, the course's first date, so its number is still 1.
    QCOMPARE(m_db->rows("SELECT TANGGAL, SESSION_KE FROM JADUAL_MK WHERE KODE_TAWAR = '10320040' AND PERTEMUAN_KE = 1"),
        (QStringList {"2004-03-07|1", "2004-03-07|2"}));
    // The context menu holds the same actions.
    QVERIFY(w.Editor->mnuEdit->actions().contains(w.Editor->mnuPindahkan));
}

// Pins a meeting from the keyboard, opens a second window to see that the pin comes from the
// database, then works on the whole course.
void TestEditWindows::pinShownAndBlocksTheDrag()
{
    Frm_Report w;
    w.resize(1200, 500);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    FrozenGridView *grid = w.MSFlexGrid1;
    grid->setFocus();
    grid->setCurrentIndex(cellOf(grid, kA, 2));
    // One menu entry serves both ways: its text follows the current meeting and changes once that
    // meeting is pinned, as checked below.
    QCOMPARE(w.Editor->mnuKunci->text(), QStringLiteral("&Kunci"));
    QTest::keyClick(grid, Qt::Key_L, Qt::ControlModifier);
    QCOMPARE(m_db->rows(kPins), QStringList {"10120040|2"});
    const QModelIndex a2 = cellOf(grid, kA, 2);
    QCOMPARE(grid->gridModel()->overlayColour(a2.row(), a2.column()), kPinnedColour);
    // The pin is drawn on both rows of the course for that date.
    QCOMPARE(grid->gridModel()->overlayColour(a2.row() + 1, a2.column()), kPinnedColour);
    QVERIFY(grid->gridModel()->data(a2, Qt::ToolTipRole).toString().endsWith(QLatin1String("Dikunci")));
    QCOMPARE(w.Editor->mnuKunci->text(), QStringLiteral("Buka &kunci"));

    // After a restart of the window the pin is still drawn and the meeting stays put.
    Frm_Report again;
    again.resize(1200, 500);
    again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    // The cell is looked up again because a model index belongs to one model and cannot be used in
    // another window's grid.
    const QModelIndex pinned = cellOf(again.MSFlexGrid1, kA, 2);
    QCOMPARE(again.MSFlexGrid1->gridModel()->overlayColour(pinned.row(), pinned.column()), kPinnedColour);
    const QStringList before = aljabarRows(*m_db);
    // The drag test shows that 27 March accepts this very meeting, so only the pin can stop the
    // drag from starting here.
    drag(again.MSFlexGrid1, pinned,
        again.MSFlexGrid1->model()->index(pinned.row(), columnOf(again.MSFlexGrid1, QDate(2004, 3, 27))),
        [&] { QVERIFY(!again.Editor->dragging()); });
    QCOMPARE(again.Editor->lblStatus->text(), QStringLiteral("Pertemuan ini dikunci."));
    QCOMPARE(aljabarRows(*m_db), before);

    // The whole course, then loose again from the menu.
    again.MSFlexGrid1->setCurrentIndex(pinned);
    again.Editor->mnuKunciMk->trigger();
    // The course entry adds the three missing pins to the one already there, which makes four.
    QCOMPARE(m_db->scalar("SELECT count(*) FROM JADUAL_KUNCI").toInt(), 4);
    again.Editor->mnuBukaKunciMk->trigger();
    QCOMPARE(m_db->rows(kPins), QStringList());
}

// Makes two steps, a move and a pin, then takes them back and does them again from two windows to
// show that they share one history.
void TestEditWindows::undoRedoFromTheKeysAndTheMenu()
{
    Frm_Report w;
    Frm_Report_DN lecturers;
    w.resize(1200, 500);
    w.show();
    lecturers.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The state before any change, which undoing both steps must bring back exactly.
    const QStringList run = m_db->rows(kRows);
    FrozenGridView *grid = w.MSFlexGrid1;
    drag(
        grid, cellOf(grid, kA, 2), grid->model()->index(cellOf(grid, kA, 2).row(), columnOf(grid, QDate(2004, 3, 27))));
    grid->setCurrentIndex(cellOf(grid, kB, 1));
    w.Editor->mnuKunci->trigger();
    // Holds the timetable rows without the pins, which are in a table of their own and are
    // compared separately with kPins.
    const QStringList edited = m_db->rows(kRows);
    QVERIFY(edited != run);
    // The lecturer window of the term shows the change too, and undoes it as well.
    QVERIFY(cellOf(lecturers.MSFlexGrid1, kA, 4).isValid());
    // The latest step was made in the other window, yet this one offers to undo it.
    QCOMPARE(lecturers.Editor->mnuUndo->text(), QStringLiteral("&Undo Kunci pertemuan"));

    grid->setFocus();
    // Steps come back last first: the pin goes here, and the move on the next undo from the
    // lecturer window.
    QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(m_db->rows(kPins), QStringList());
    lecturers.Editor->mnuUndo->trigger();
    QCOMPARE(m_db->rows(kRows), run);
    // Both steps are undone, so the entry has to be off in the first window too, although the last
    // undo came from the other.
    QVERIFY(!w.Editor->mnuUndo->isEnabled());
    // Redo runs in the original order, so the move is offered first and the pin after it.
    QCOMPARE(w.Editor->mnuRedo->text(), QStringLiteral("&Redo Pindah Aljabar pertemuan 2"));
    QTest::keyClick(grid, Qt::Key_Y, Qt::ControlModifier);
    w.Editor->mnuRedo->trigger();
    QCOMPARE(m_db->rows(kRows), edited);
    QCOMPARE(m_db->rows(kPins), QStringList {"10220040|1"});
    QVERIFY(!w.Editor->mnuRedo->isEnabled());
}

// Follows one version through its life: published, looked at, compared with the changed timetable
// and restored.
void TestEditWindows::publishRestoreAndMarkDifferences()
{
    Frm_Report w;
    w.resize(1200, 500);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    FrozenGridView *grid = w.MSFlexGrid1;
    // Kept for the end, where restoring version 1 must give exactly these rows.
    const QStringList published = m_db->rows(kRows);
    withModal([&] { w.Editor->mnuTerbitkan->trigger(); },
        [&](QWidget *dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Terbitkan Jadwal"));
            QTest::keyClicks(dialog->findChild<QLineEdit *>(QStringLiteral("txtCatatan")), "dikirim ke dosen");
            // The button ends the dialog, and the message checked below names the new version.
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("cmdTerbitkan")), Qt::LeftButton);
        });
    QCOMPARE(m_db->rows("SELECT VERSI_KE, CATATAN FROM VERSI_JADUAL"), QStringList {"1|dikirim ke dosen"});
    QVERIFY(m_boxes->last().text.startsWith(
        QStringLiteral("Jadwal 2004 GANJIL diterbitkan sebagai Versi 1 \u2014 dikirim ke dosen ")));

    drag(
        grid, cellOf(grid, kC, 1), grid->model()->index(cellOf(grid, kC, 1).row(), columnOf(grid, QDate(2004, 3, 27))));
    // 27 March is just before Struktur Data's next date, 28 March, so the meeting is still number
    // 1. The date comes twice, once for each session.
    QCOMPARE(m_db->rows("SELECT TANGGAL FROM JADUAL_MK WHERE KODE_TAWAR = '10320040' AND PERTEMUAN_KE = 1"),
        (QStringList {"2004-03-27", "2004-03-27"}));

    // Version 1 in a window of its own, read-only: Struktur Data 1 still on Sunday 7 March.
    withModal([&] { w.Editor->mnuVersi->trigger(); },
        [&](QWidget *dialog) {
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("cmdLihat")), Qt::LeftButton);
            Frm_Report *version = nullptr;
            // The version opens as a window of its own, so it is searched for among the top-level
            // ones. The number tells it apart from the editing window, which is of the same class.
            for (QWidget *top : QApplication::topLevelWidgets()) {
                if (auto *r = qobject_cast<Frm_Report *>(top); r && r->shownVersion() == 1)
                    version = r;
            }
            QVERIFY(version);
            shoot(version, QStringLiteral("versi_lihat.png"));
            QCOMPARE(
                version->windowTitle(), QStringLiteral("Jadwal Kuliah \u2014 2004 GANJIL \u2014 Versi 1 (hanya baca)"));
            const QModelIndex old = cellOf(version->MSFlexGrid1, kC, 1);
            QCOMPARE(version->MSFlexGrid1->grid().columnDate(old.column()), QDate(2004, 3, 7));
            QVERIFY(!version->Editor->mnuKunci->isEnabled());
            // The history does hold a step, the move just made, so undo is off because the window
            // is read-only and not because there is nothing to undo.
            QVERIFY(!version->Editor->mnuUndo->isEnabled());
            const QStringList now = m_db->rows(kRows);
            // Tries the same move that the editing window accepted; here the drag must not even
            // start.
            drag(version->MSFlexGrid1, old,
                version->MSFlexGrid1->model()->index(old.row(), columnOf(version->MSFlexGrid1, QDate(2004, 3, 27))),
                [&] { QVERIFY(!version->Editor->dragging()); });
            QCOMPARE(m_db->rows(kRows), now);
            // withModal closes the modal window only, so the test closes this one itself.
            version->close();
        });

    // Marked against version 1: Struktur Data's meetings (each moved or numbered again), nothing else.
    withModal([&] { w.Editor->mnuVersi->trigger(); },
        [&](QWidget *dialog) {
            auto *list = dialog->findChild<QListWidget *>(QStringLiteral("lstVersi"));
            shoot(dialog, QStringLiteral("versi.png"));
            QCOMPARE(list->count(), 1);
            QVERIFY(list->item(0)->text().startsWith(QStringLiteral("Versi 1 \u2014 dikirim ke dosen")));
            // No entry is chosen first: the dialog already works on the only version in the list.
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("cmdTandai")), Qt::LeftButton);
        });
    QCOMPARE(w.Editor->markedVersion(), 1);
    const QModelIndex moved = cellOf(grid, kC, 1);
    QCOMPARE(grid->gridModel()->overlayColour(moved.row(), moved.column()), kDifferentColour);
    const QModelIndex same = cellOf(grid, kA, 1);
    // Aljabar 1 is the same in version 1, so its cell must stay without a colour.
    QVERIFY(!grid->gridModel()->overlayColour(same.row(), same.column()).isValid());
    QVERIFY(grid->gridModel()->data(moved, Qt::ToolTipRole).toString().endsWith(QLatin1String("Berbeda dari Versi 1")));
    shoot(&w, QStringLiteral("tandai.png"));

    // Restoring asks first, so the answer is put in before the dialog is opened.
    m_boxes->answerYes();
    withModal([&] { w.Editor->mnuVersi->trigger(); },
        [&](QWidget *dialog) {
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("cmdPulihkan")), Qt::LeftButton);
        });
    // All the rows are compared, so the restore has to bring back places and numbers alike.
    QCOMPARE(m_db->rows(kRows), published);
    QVERIFY(!grid->gridModel()->overlayColour(same.row(), same.column()).isValid());
    const QModelIndex back = cellOf(grid, kC, 1);
    // This meeting was marked before; now that the rows equal version 1 again, no mark may be
    // left.
    QVERIFY(!grid->gridModel()->overlayColour(back.row(), back.column()).isValid());
    // A restore is itself a step in the history and can be undone like a move.
    QCOMPARE(w.Editor->mnuUndo->text(), QStringLiteral("&Undo Pulihkan versi 1"));
}

// Runs the same form twice, first answered with no and then with yes.
void TestEditWindows::newRunAsksBeforeDroppingPins()
{
    // The pin is set directly in the database, without a window. The key names the meeting as it
    // is stored: code, number, date and first session.
    QVERIFY(setPinned(m_db->db(), kTerm, {MeetingKey {kA, 1, QDate(2004, 3, 6), 4}}, true).done);
    const QStringList before = m_db->rows(kRows);
    Frm_Proses w;
    w.show();
    w.lblYear->setText(QStringLiteral("2004"));
    w.Opt_Ganjil->setChecked(true);
    w.DTPicker1->setDate(QDate(2004, 3, 6));
    w.DTPicker2->setDate(QDate(2004, 6, 26));
    m_boxes->answerNo();
    w.cmd_Proses->click();
    QCOMPARE(m_boxes->count(), 1);
    QCOMPARE(m_boxes->last().text,
        QStringLiteral("Jadwal 2004 GANJIL memiliki 1 pertemuan yang dikunci. Proses baru "
                       "mengganti seluruh jadwal itu dan membuka kuncinya. Lanjutkan?"));
    // After a no, both the timetable and the pin must be as they were.
    QCOMPARE(m_db->rows(kRows), before);
    QCOMPARE(m_db->rows(kPins), QStringList {"10120040|1"});

    // Empties the record of the first run, so that the count below speaks of the second run only.
    m_boxes->clear();
    m_boxes->answerYes();
    for (int i = 0; i < 4; ++i)
        m_boxes->answerNo(); // whatever the run asks afterwards
    w.cmd_Proses->click();
    // At least one, since how many questions follow the first is left open.
    QVERIFY(m_boxes->count() >= 1);
    QCOMPARE(m_db->rows(kPins), QStringList());
    QVERIFY(m_db->rows(kRows) != before);
}

// A semester view open beside the window shows a move at once.
void TestEditWindows::semesterViewBesideShowsTheMove()
{
    // Both windows belong to this owner, which deletes them at the end of the test, also when a
    // check fails and returns early.
    QWidget owner;
    auto *w = new Frm_Report(&owner);
    auto *semester = new Frm_Report_SMT(&owner);
    w->resize(1200, 500);
    w->show();
    semester->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    FrozenGridView *grid = w->MSFlexGrid1;
    // Aljabar's column of the semester view, entry by entry.
    auto aljabarShows = [&](const char *entry) {
        // Looks through column 3 only and compares the whole entry, so the number and the time
        // both have to match.
        bool found = false;
        semester->MSFlexGrid1->grid().forEachCell([&](int, int column, const QString &text, Qt::Alignment) {
            found = found || (column == 3 && text == QLatin1String(entry));
        });
        return found;
    };
    // Makes sure that column 3 really is Aljabar's; otherwise the next check would pass simply by
    // looking in the wrong place.
    QCOMPARE(semester->MSFlexGrid1->grid().text(1, 3), QStringLiteral("Aljabar"));
    QVERIFY(!aljabarShows(" 4- 17:00-20:00"));
    withModal(
        [&] {
            grid->setCurrentIndex(cellOf(grid, kA, 1));
            w->Editor->mnuPindahkan->trigger();
        },
        [&](QWidget *dialog) {
            auto *list = dialog->findChild<QListWidget *>(QStringLiteral("lstTujuan"));
            // The entry is found by its text, as its place depends on how the list is sorted.
            for (int i = 0; i < list->count(); ++i) {
                if (list->item(i)->text() == QStringLiteral("Sabtu, 17/04/2004, sesi 6-7"))
                    list->setCurrentRow(i);
            }
            // Confirms that the loop found the entry before the button moves the meeting there.
            QCOMPARE(list->currentItem()->text(), QStringLiteral("Sabtu, 17/04/2004, sesi 6-7"));
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("cmdPindahkan")), Qt::LeftButton);
        });
    // Meeting 1 goes behind 27 March and becomes number 4, which is why this query and the entry
    // below ask for 4.
    QCOMPARE(m_db->rows("SELECT TANGGAL FROM JADUAL_MK WHERE KODE_TAWAR = '10120040' AND PERTEMUAN_KE = 4"),
        (QStringList {"2004-04-17", "2004-04-17"}));
    // The semester window was not touched after the move, so it must have refreshed itself.
    // Sessions 6-7 appear there as one time, 17:00 to 20:00.
    QVERIFY(aljabarShows(" 4- 17:00-20:00"));
}

QTEST_MAIN(TestEditWindows)
#include "test_edit_windows.moc"
