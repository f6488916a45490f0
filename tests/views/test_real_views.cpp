// Two timetable views open beside the main window, with real input: xdotool
// clicks the menus under Xvfb with a window manager, as a person would, and the
// main window still answers while both views are open.
// Run by run_real_input.sh, which starts the display and the window manager.
#include "output_fixture.h"
#include "scripted_messages.h"

#include "data/session.h"
#include "shell/mdi_main_menu.h"
#include "term/frm_harilibur.h"
#include "ui/form_registry.h"
#include "views/frm_report.h"
#include "views/frm_report_dn.h"
#include "views/frozen_grid_view.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMenuBar>
#include <QProcess>
#include <QTest>
#include <QToolBar>

using namespace rostela;

namespace {

// Runs xdotool with `args` while the windows keep taking their events.
bool xdotool(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    if (!p.waitForStarted(5000))
        return false;
    QElapsedTimer clock;
    clock.start();
    while (p.state() != QProcess::NotRunning && clock.elapsed() < 20000)
        QTest::qWait(10);
    QTest::qWait(300); // what the server sent last is taken before the test looks
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool clickAt(const QPoint &p)
{
    return xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(p.x()),
        QString::number(p.y()), QStringLiteral("click"), QStringLiteral("1")});
}

// Jadwal, then `item`, with the mouse.
bool chooseFromJadwal(MDIfrmMainMenu &main, QAction *item)
{
    QMenuBar *bar = main.menuBar();
    if (!clickAt(bar->mapToGlobal(bar->actionGeometry(main.mnuJadwal->menuAction()).center())))
        return false;
    if (!QTest::qWaitFor([&] { return main.mnuJadwal->isVisible(); }))
        return false;
    return clickAt(main.mnuJadwal->mapToGlobal(main.mnuJadwal->actionGeometry(item).center()));
}

} // namespace

class TestRealViews : public QObject {
    Q_OBJECT
private slots:
    void twoViewsBesideAUsableMainWindow();
};

void TestRealViews::twoViewsBesideAUsableMainWindow()
{
    ScriptedMessages boxes;
    TempDatabase db;
    twoLecturers(db, 4);
    session().lastRun = Term {QStringLiteral("2024"), QStringLiteral("0")};
    MDIfrmMainMenu main;
    main.resize(1000, 700);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QVERIFY(xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(main.winId())}));

    QVERIFY(chooseFromJadwal(main, main.mnuBuka));
    QTRY_VERIFY(main.findChild<Frm_Report *>() && main.findChild<Frm_Report *>()->isVisible());
    Frm_Report *course = main.findChild<Frm_Report *>();
    QVERIFY(!course->isModal() && !QApplication::activeModalWidget());
    QVERIFY(QTest::qWaitForWindowExposed(course));

    // The main window comes to the front over the maximised view and takes the next choice.
    QVERIFY(xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(main.winId())}));
    QVERIFY(chooseFromJadwal(main, main.mnuCetak));
    QTRY_VERIFY(main.findChild<Frm_Report_DN *>() && main.findChild<Frm_Report_DN *>()->isVisible());
    Frm_Report_DN *lecturer = main.findChild<Frm_Report_DN *>();
    QVERIFY(QTest::qWaitForWindowExposed(lecturer));
    QVERIFY(course->isVisible() && lecturer->isVisible());
    QCOMPARE(course->MSFlexGrid1->cellText(3, 1), QStringLiteral("Kalkulus"));
    QCOMPARE(lecturer->MSFlexGrid1->cellText(3, 1), QStringLiteral("Ani"));

    // With both open, a click on the main window's tool bar opens a working window.
    QVERIFY(xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(main.winId())}));
    QToolBar *tools = main.toolbar();
    QAction *holidays = tools->actions().at(5);
    QVERIFY(clickAt(tools->mapToGlobal(tools->actionGeometry(holidays).center())));
    QTRY_VERIFY(FormRegistry::find<Frm_HariLibur>());
    QVERIFY(course->isVisible() && lecturer->isVisible());
    QCOMPARE(boxes.count(), 0);
    course->close();
    lecturer->close();
}

QTEST_MAIN(TestRealViews)
#include "test_real_views.moc"
