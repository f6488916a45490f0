/*
 * Checks that opening a form by type while it is already open gives back the same instance in a
 * single subwindow, and that a closed form is forgotten. The main window must exist before a form
 * is opened, since forms land in its MDI area. The test closes the form once directly and once
 * through its frame, and waits each time until both widget and subwindow are gone.
 */
#include "app/form_registry.h"
#include "app/mdi_main_menu.h"
#include "app/status_line.h"
#include "data/database.h"
#include "data/global_code.h"
#include "data/program_folder.h"
#include "scripted_messages.h"
#include "temp_database.h"

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>

class ProbeForm : public QWidget {
    Q_OBJECT
public:
    ProbeForm() { setObjectName(QStringLiteral("ProbeForm")); }
};

class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void registryKeepsOneInstanceAndForgetsClosedOnes();
};

void TestMainWindow::registryKeepsOneInstanceAndForgetsClosedOnes()
{
    ScriptedMessages boxes;
    TempDatabase db(false);
    MDIfrmMainMenu main;
    main.show();
    ProbeForm *first = FormRegistry::open<ProbeForm>();
    ProbeForm *second = FormRegistry::open<ProbeForm>();
    QCOMPARE(first, second);
    QCOMPARE(main.mdiArea()->subWindowList().size(), 1);
    QCOMPARE(FormRegistry::findByName(QStringLiteral("ProbeForm")), first);
    QPointer<ProbeForm> guard(first);
    first->close();
    // Deletion may come later through the event loop, hence the retrying check instead of an
    // immediate one.
    QTRY_VERIFY(guard.isNull());
    QTRY_COMPARE(main.mdiArea()->subWindowList().size(), 0);
    QVERIFY(!FormRegistry::find<ProbeForm>());

    // Closing the frame closes the form too.
    ProbeForm *again = FormRegistry::open<ProbeForm>();
    QVERIFY(again != nullptr);
    QPointer<ProbeForm> guard2(again);
    main.mdiArea()->subWindowList().first()->close();
    QTRY_VERIFY(guard2.isNull());
    QTRY_COMPARE(main.mdiArea()->subWindowList().size(), 0);
}

QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
