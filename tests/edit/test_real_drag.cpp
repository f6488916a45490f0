// A meeting dragged in each timetable window with real mouse input: xdotool moves
// the X server's pointer under Xvfb with a window manager, as a person's hand would.
// Run by run_real_input.sh, which starts the display and the window manager.
#include "edit_fixture.h"
#include "scripted_messages.h"

#include "data/session.h"
#include "edit/edit_history.h"
#include "views/frm_report.h"
#include "views/frm_report_dn.h"
#include "views/frozen_grid_view.h"
#include "views/timetable_editor.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QTest>

using namespace rostela;

namespace {

// Runs xdotool with `args` while the window keeps taking its events.
bool xdotool(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    if (!p.waitForStarted(5000))
        return false;
    QElapsedTimer clock;
    clock.start();
    while (p.state() != QProcess::NotRunning && clock.elapsed() < 20000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QTest::qWait(5);
    }
    // Whatever the server sent last is taken before the test looks.
    QTest::qWait(150);
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QStringList at(const QPoint &p)
{
    return {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(p.x()), QString::number(p.y())};
}

QPoint onScreen(FrozenGridView *grid, const QModelIndex &cell)
{
    return grid->viewport()->mapToGlobal(grid->visualRect(cell).center());
}

// Holds the meeting at `from`, carries it over `to` (where `held` looks at the
// window), and lets go there; a picture of the held drag goes to ROSTELA_SHOT_DIR.
void realDrag(QWidget *window, FrozenGridView *grid, const QModelIndex &from, const QModelIndex &to,
    const QString &shot, const std::function<void()> &held)
{
    const QPoint start = onScreen(grid, from);
    const QPoint end = onScreen(grid, to);
    QVERIFY(xdotool(at(start)));
    QVERIFY(xdotool({QStringLiteral("mousedown"), QStringLiteral("1")}));
    QVERIFY(xdotool(at(start + QPoint(8, 3)) + at(start + QPoint(20, 6)) + at(end)));
    held();
    const QString folder = qEnvironmentVariable("ROSTELA_SHOT_DIR");
    if (!folder.isEmpty())
        window->grab().save(QDir(folder).filePath(shot));
    QVERIFY(xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}));
}

} // namespace

class TestRealDrag : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void courseView();
    void lecturerView();

private:
    std::unique_ptr<TempDatabase> m_db;
    std::unique_ptr<ScriptedMessages> m_boxes;
};

void TestRealDrag::init()
{
    m_boxes = std::make_unique<ScriptedMessages>();
    m_db = std::make_unique<TempDatabase>();
    fillEditTerm(*m_db);
    EditHistory::instance().forgetAll();
    session().lastRun = kTerm;
}

void TestRealDrag::cleanup()
{
    m_db.reset();
    m_boxes.reset();
}

void TestRealDrag::courseView()
{
    Frm_Report w;
    w.resize(1100, 420);
    w.move(20, 20);
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    FrozenGridView *grid = w.MSFlexGrid1;
    const QModelIndex a2 = cellOf(grid, kA, 2);
    const QModelIndex march27 = grid->model()->index(a2.row() + 1, columnOf(grid, QDate(2004, 3, 27)));
    const QModelIndex sunday = grid->model()->index(a2.row(), columnOf(grid, QDate(2004, 3, 7)));
    realDrag(&w, grid, a2, march27, QStringLiteral("drag_course.png"), [&] {
        QVERIFY(w.Editor->dragging());
        QCOMPARE(grid->gridModel()->overlayColour(march27.row(), march27.column()), kAllowedColour);
        QCOMPARE(grid->gridModel()->overlayColour(sunday.row(), sunday.column()), kForbiddenColour);
        QCOMPARE(w.Editor->lblStatus->text(), QStringLiteral("Pindah ke Sabtu, 27/03/2004, sesi 6-7"));
    });
    QVERIFY(!w.Editor->dragging());
    QCOMPARE(m_db->rows("SELECT TANGGAL, SESSION_KE FROM JADUAL_MK WHERE KODE_TAWAR = '10120040' AND "
                        "PERTEMUAN_KE = 4"),
        (QStringList {"2004-03-27|6", "2004-03-27|7"}));
}

void TestRealDrag::lecturerView()
{
    Frm_Report_DN w;
    w.resize(1100, 560);
    w.move(20, 20);
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    FrozenGridView *grid = w.MSFlexGrid1;
    const QModelIndex a2 = cellOf(grid, kA, 2);
    const int april3 = columnOf(grid, QDate(2004, 4, 3));
    const QModelIndex five = grid->model()->index(a2.row() + 1, april3);
    const QModelIndex six = grid->model()->index(a2.row() + 2, april3);
    // Held over a forbidden cell, then let go over an allowed one.
    const QStringList before = m_db->rows(kRows);
    realDrag(&w, grid, a2, five, QStringLiteral("drag_lecturer.png"), [&] {
        QVERIFY(w.Editor->dragging());
        QCOMPARE(grid->gridModel()->overlayColour(five.row(), five.column()), kForbiddenColour);
        QCOMPARE(w.Editor->lblStatus->text(), QStringLiteral("Bukan pasangan sesi."));
    });
    QCOMPARE(m_db->rows(kRows), before);
    realDrag(&w, grid, a2, six, QStringLiteral("drag_lecturer_allowed.png"),
        [&] { QCOMPARE(grid->gridModel()->overlayColour(six.row(), six.column()), kAllowedColour); });
    QCOMPARE(m_db->rows("SELECT TANGGAL, SESSION_KE FROM JADUAL_MK WHERE KODE_TAWAR = '10120040' AND "
                        "PERTEMUAN_KE = 4"),
        (QStringList {"2004-04-03|6", "2004-04-03|7"}));
}

QTEST_MAIN(TestRealDrag)
#include "test_real_drag.moc"
