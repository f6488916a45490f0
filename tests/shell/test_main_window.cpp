/*
 * Drives the main window through its menus, toolbar and keyboard and checks which forms open,
 * which message boxes appear and whether the program would exit. Each test creates the scripted
 * messages first, then the database, then the window, so the window is destroyed first, while the
 * other two still exist. Answers are scripted before the command that asks for them. The session's
 * Browse_Mode, the exit handler and the network answer are set from outside the window, so tests
 * that set a handler or an answer take it back on their last lines.
 */
#include "data/database.h"
#include "data/program_folder.h"
#include "data/session.h"
#include "data/store.h"
#include "master/form_dosen.h"
#include "scripted_messages.h"
#include "shell/mdi_main_menu.h"
#include "temp_database.h"
#include "ui/form_registry.h"
#include "ui/status_line.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QToolBar>

// An empty form without data or questions of its own, so the registry and the exit question can be
// tested without a real form's behaviour mixing in.
class ProbeForm : public QWidget {
    Q_OBJECT
public:
    // The registry test looks the form up under this same string.
    ProbeForm() { setObjectName(QStringLiteral("ProbeForm")); }
};

class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void registryKeepsOneInstanceAndForgetsClosedOnes();
    void menusAndToolbar();
    void exitQuestion_data();
    void exitQuestion();
    void exitSettlesAnUnsavedForm_data();
    void exitSettlesAnUnsavedForm();
    void guardedCommandsDoNothingWhileAPickerServes_data();
    void guardedCommandsDoNothingWhileAPickerServes();
    void anOpenMasterFormGuardsTheOthers();
    void kuliahBaruTwiceLeavesOneWindow();
    void statusPanelNamesTheStore();
    void fileOnANetworkFolderIsWarnedOnce();
};

// Forces the answer to the network question, so no real share is needed, and counts the boxes once
// after the window is built and again after a command.
void TestMainWindow::fileOnANetworkFolderIsWarnedOnce()
{
    ScriptedMessages boxes;
    TempDatabase db(false);
    // The answer has to be set before the window is built, because the warning is expected as soon
    // as the constructor returns.
    rostela::setNetworkFileSystemAnswer(true);
    {
        // The inner block destroys the window while the forced answer still holds.
        MDIfrmMainMenu main;
        QCOMPARE(main.statusPanel(4)->text(), QString("Connected..."));
        if (db.isServer()) {
            // A server database is no file on a share.
            QCOMPARE(boxes.count(), 0);
        } else {
            // The warning has to name both the setting to change and the database file, so the
            // user can tell what it is about.
            QCOMPARE(boxes.count(), 1);
            QCOMPARE(boxes.last().icon, Msg::Icon::Warning);
            QVERIFY2(boxes.last().text.contains(QString("\"Beberapa pengguna\"")), qPrintable(boxes.last().text));
            QVERIFY(boxes.last().text.contains(QString("rostela.mdb")));
        }
        // Working on does not warn again.
        main.mnuMK->trigger();
        QCOMPARE(boxes.count(), db.isServer() ? 0 : 1);
    }
    // std::nullopt takes the forced answer away again, so that later tests do not meet the
    // warning.
    rostela::setNetworkFileSystemAnswer(std::nullopt);
}

// The "Connected..." panel says which database the program works on: the file, or the
// server database rostela.ini names.
void TestMainWindow::statusPanelNamesTheStore()
{
    ScriptedMessages boxes;
    TempDatabase db(false);
    MDIfrmMainMenu main;
    QCOMPARE(main.statusPanel(4)->text(), QString("Connected..."));
    const QString tip = main.statusPanel(4)->toolTip();
    // The tooltip has to be the store's own description word for word; the next check makes sure
    // that this description really contains the server database's name or the file's path.
    QCOMPARE(tip, db.store().describe());
    QVERIFY2(tip.contains(db.isServer() ? db.store().name : QDir::toNativeSeparators(db.path())), qPrintable(tip));
    QCOMPARE(boxes.count(), 0);
}

// With one master form open, neither the menu nor the toolbar may open another. The lock is the
// session's Browse_Mode: opening the form sets it to Active, and closing the form empties it
// again.
void TestMainWindow::anOpenMasterFormGuardsTheOthers()
{
    ScriptedMessages boxes;
    TempDatabase db(false);
    MDIfrmMainMenu main;
    main.show();
    // Starts from None, because a mode left behind by another test would block the first form as
    // well.
    rostela::session().Browse_Mode = rostela::BrowseMode::None;
    main.mnuDN->trigger();
    QCOMPARE(main.mdiArea()->subWindowList().size(), 1);
    QCOMPARE(rostela::browseModeText(rostela::session().Browse_Mode), QString("Active"));
    main.mnuMK->trigger();
    // Toolbar positions count from 1, so 4 is Mata Kuliah and 5 is Dosen, the form that is already
    // open.
    main.Toolbar1_ButtonClick(4);
    main.Toolbar1_ButtonClick(5);
    QCOMPARE(main.mdiArea()->subWindowList().size(), 1);
    QVERIFY(FormRegistry::findByName("Form_Dosen"));
    QVERIFY(!FormRegistry::findByName("Form_MT_Kuliah"));
    QVERIFY(FormRegistry::closeAll());
    // The frames may go only once the event loop runs, so the count is polled instead of read
    // once.
    QTRY_COMPARE(main.mdiArea()->subWindowList().size(), 0);
    QCOMPARE(rostela::browseModeText(rostela::session().Browse_Mode), QString());
}

void TestMainWindow::kuliahBaruTwiceLeavesOneWindow()
{
    ScriptedMessages boxes;
    TempDatabase db(false);
    MDIfrmMainMenu main;
    main.show();
    // The menu item and toolbar position 1, Jadwal Baru, have to lead to the same form. The second
    // call brings the existing window to the front instead of adding one.
    main.mnuBaru->trigger();
    main.Toolbar1_ButtonClick(1);
    QCOMPARE(main.mdiArea()->subWindowList().size(), 1);
    QWidget *form = FormRegistry::findByName("Frm_Ditawar_MK");
    QVERIFY(form);
    QCOMPARE(main.mdiArea()->activeSubWindow()->widget(), form);
}

void TestMainWindow::menusAndToolbar()
{
    ScriptedMessages boxes;
    TempDatabase db(false);
    MDIfrmMainMenu main;
    QCOMPARE(main.windowTitle(), QString("Rostela Management"));
    QStringList top;
    for (QAction *a : main.menuBar()->actions())
        top << a->text();
    // The ampersands are compared too, as they set the keys: &Keluar is what makes Alt+K work in
    // the exit test.
    QCOMPARE(top, (QStringList {"&Jadwal", "&Data", "&Keluar", "&About"}));
    QStringList jadwal;
    for (QAction *a : main.mnuJadwal->actions())
        jadwal << (a->isSeparator() ? QString("-") : a->text());
    // Keluar is the one entry here with K as its key letter, so pressing K in the open menu picks
    // it without a choice between entries.
    QCOMPARE(jadwal,
        (QStringList {"Kuliah &Baru", "K&uliah", "&Dosen", "Jadwal per &Semester", "Jadwal Rua&ng", "&Periksa Jadwal",
            "Pe&rbaiki Jadwal", "Perubahan &Jadwal", "-", "&Keluar"}));
    QStringList data;
    for (QAction *a : main.mnuData->actions())
        data << (a->isSeparator() ? QString("-") : a->text());
    QCOMPARE(data,
        (QStringList {"&Mata Kuliah", "D&osen", "&Ruang", "&Hari Libur", "Definisi &Umum", "-", "&Impor Data..."}));
    // The toolbar shows icons only, so the tooltip is the label a user gets to read. The order
    // matters as well: the eight names are positions 1 to 8 of Toolbar1_ButtonClick.
    QStringList tips, texts;
    for (QAction *a : main.toolbar()->actions()) {
        tips << a->toolTip();
        texts << a->text();
    }
    const QStringList buttons {"Jadwal Baru", "Lihat Jadwal Kuliah", "Lihat Jadwal Dosen", "Mata Kuliah", "Dosen",
        "Hari Libur", "Definisi", "About Us"};
    QCOMPARE(tips, buttons);
    QCOMPARE(texts, buttons);
    QCOMPARE(main.toolbar()->toolButtonStyle(), Qt::ToolButtonIconOnly);
    // Positions outside 1..8 do nothing.
    main.Toolbar1_ButtonClick(0);
    main.Toolbar1_ButtonClick(9);
    QCOMPARE(boxes.count(), 0);
    QCOMPARE(main.mdiArea()->subWindowList().size(), 0);
}

void TestMainWindow::exitQuestion_data()
{
    // Two ways to leave and two answers give four rows; both menu items have to ask the same
    // question.
    QTest::addColumn<bool>("topLevelItem");
    QTest::addColumn<bool>("yes");
    QTest::newRow("Jadwal > Keluar, No") << false << false;
    QTest::newRow("top-level Keluar, No") << true << false;
    QTest::newRow("Jadwal > Keluar, Yes") << false << true;
    QTest::newRow("top-level Keluar, Yes") << true << true;
}

void TestMainWindow::exitQuestion()
{
    QFETCH(bool, topLevelItem);
    QFETCH(bool, yes);
    ScriptedMessages boxes;
    TempDatabase db(false);
    int exits = 0;
    // The handler counts where the program would end, so the test process survives a Yes. It holds
    // a reference to a local variable and has to be removed before the function returns.
    MDIfrmMainMenu::setExitHandler([&exits] { ++exits; });
    MDIfrmMainMenu main;
    main.show();
    ProbeForm *child = FormRegistry::open<ProbeForm>();
    // QPointer turns null when the form is destroyed, which shows afterwards whether the exit
    // question closed it.
    QPointer<ProbeForm> guard(child);
    boxes.answer(yes);
    (topLevelItem ? main.MnuMetu : main.MnuKeluar)->trigger();
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().text, QString("Yakin Ingin Keluar Dari Aplikasi?"));
    QCOMPARE(boxes.last().title, QString("Keluar"));
    QVERIFY(boxes.last().question);
    QCOMPARE(boxes.last().icon, Msg::Icon::Question);
    QCOMPARE(exits, yes ? 1 : 0);
    // The answer No leaves the windows and the connection as they were.
    QVERIFY(!guard.isNull());
    // These checks hold in the Yes rows too, because the handler only counts and closes nothing.
    QVERIFY(main.isVisible());
    QVERIFY(rostela::Conn_DB().isOpen());
    QCOMPARE(main.statusPanel(4)->text(), QString("Connected..."));
    MDIfrmMainMenu::setExitHandler(nullptr);
}

// Each row names the way out, the answer to the unsaved data, the boxes expected in order, the
// number of exits and the name left in the database. With Ya, three boxes appear: the question,
// the notice that the data was saved, and the exit question. Batal ends the sequence after the
// first.
void TestMainWindow::exitSettlesAnUnsavedForm_data()
{
    QTest::addColumn<bool>("topLevelItem");
    // The answer travels as an int, which spares registering the enum as a type for test data.
    QTest::addColumn<int>("answer"); // to "Data belum disimpan. Simpan sekarang?"
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<int>("exits");
    QTest::addColumn<QString>("stored");
    const QString unsaved = QStringLiteral("Data belum disimpan. Simpan sekarang?");
    const QString sure = QStringLiteral("Yakin Ingin Keluar Dari Aplikasi?");
    const QString saved = QStringLiteral("Informasi telah tersimpan");
    QTest::newRow("Alt+K, Ya saves, then exits")
        << true << int(Msg::Answer::Yes) << QStringList {unsaved, saved, sure} << 1 << "Budi Santoso";
    QTest::newRow("Alt+K, Tidak drops, then exits")
        << true << int(Msg::Answer::No) << QStringList {unsaved, sure} << 1 << "Budi";
    QTest::newRow("Alt+K, Batal keeps the program")
        << true << int(Msg::Answer::Cancel) << QStringList {unsaved} << 0 << "Budi";
    QTest::newRow("Jadwal, Keluar, Ya saves")
        << false << int(Msg::Answer::Yes) << QStringList {unsaved, saved, sure} << 1 << "Budi Santoso";
    QTest::newRow("Jadwal, Keluar, Batal keeps the program")
        << false << int(Msg::Answer::Cancel) << QStringList {unsaved} << 0 << "Budi";
}

void TestMainWindow::exitSettlesAnUnsavedForm()
{
    QFETCH(bool, topLevelItem);
    QFETCH(int, answer);
    QFETCH(QStringList, asked);
    QFETCH(int, exits);
    QFETCH(QString, stored);
    ScriptedMessages boxes;
    TempDatabase db(false);
    int exited = 0;
    MDIfrmMainMenu::setExitHandler([&exited] { ++exited; });
    // A mode other than None would keep the lecturer form from opening.
    rostela::session().Browse_Mode = rostela::BrowseMode::None;
    {
        MDIfrmMainMenu main;
        main.show();
        main.activateWindow();
        // Key presses are sent to the focus widget, and there is none until the window is active.
        QVERIFY(QTest::qWaitForWindowActive(&main));
        // The lecturer has to be stored before the form opens, so that there is a record to edit.
        db.addLecturer(QStringLiteral("1003"), QStringLiteral("Budi"));
        main.runCommand(MainCommand::Dosen);
        auto *form = FormRegistry::find<Form_Dosen>();
        QVERIFY(form);
        QTest::mouseClick(form->cmd_edit, Qt::LeftButton);
        auto *name = form->findChild<QLineEdit *>(QStringLiteral("txt_nama_dn"));
        name->setFocus();
        // Moves the cursor to the end without selecting. Typing then appends, making "Budi
        // Santoso"; with the text selected it would be replaced.
        name->end(false);
        QTest::keyClicks(name, QStringLiteral(" Santoso"));
        if (answer == int(Msg::Answer::Cancel))
            boxes.answerCancel();
        else
            boxes.answer(answer == int(Msg::Answer::Yes));
        // A second answer is scripted only where the exit question is expected. The notice between
        // the two questions gets none, so the Ya rows have three boxes and two answers.
        if (exits)
            boxes.answerYes();
        if (topLevelItem) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_K, Qt::AltModifier);
        } else {
            // Alt+J opens the menu, and the K has to go to the menu itself once it is visible;
            // sent earlier, it would be typed at the wrong place.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_J, Qt::AltModifier);
            QTRY_VERIFY(main.mnuJadwal->isVisible());
            QTest::keyClick(main.mnuJadwal, Qt::Key_K);
        }
        // Comparing the whole list checks the order as well: the unsaved data is settled before
        // the exit question is asked.
        QTRY_COMPARE(boxes.texts(), asked);
        QCOMPARE(exited, exits);
        if (!exits) {
            // After Batal the form has to be as the user left it, still editing and with the typed
            // name. The cancel button then ends the edit, so the form can be closed below.
            QCOMPARE(form->mode(), QStringLiteral("Edit"));
            QCOMPARE(name->text(), QStringLiteral("Budi Santoso"));
            QTest::mouseClick(form->cmd_batal, Qt::LeftButton);
        }
        // Reads the table, not the form, so only a name that was really saved counts.
        QCOMPARE(db.scalar(QStringLiteral("SELECT NAMA_DN FROM DOSEN")).toString(), stored);
        FormRegistry::closeAll();
    }
    // Closed forms may be waiting for deleteLater, and no event loop runs here to carry it out.
    // They are destroyed now, before the session is reset.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    rostela::resetSession();
    MDIfrmMainMenu::setExitHandler(nullptr);
}

void TestMainWindow::guardedCommandsDoNothingWhileAPickerServes_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("toolbar");
    // Three modes, each through menu and toolbar, give six rows. The modes are kept as text, so a
    // failing row names the mode it ran with.
    for (const char *mode : {"Active", "Tawarkan MK", "Ketersediaan"}) {
        QTest::addRow("%s, menu", mode) << QString(mode) << false;
        QTest::addRow("%s, toolbar", mode) << QString(mode) << true;
    }
}

void TestMainWindow::guardedCommandsDoNothingWhileAPickerServes()
{
    QFETCH(QString, mode);
    QFETCH(bool, toolbar);
    ScriptedMessages boxes;
    TempDatabase db(false);
    MDIfrmMainMenu main;
    main.show();
    rostela::session().Browse_Mode = rostela::browseModeFromText(mode);
    // Positions 4 and 5 are the toolbar's counterparts of mnuMK and mnuDN, so both branches try
    // the same two commands.
    if (toolbar) {
        main.Toolbar1_ButtonClick(4);
        main.Toolbar1_ButtonClick(5);
    } else {
        main.mnuMK->trigger();
        main.mnuDN->trigger();
    }
    QCOMPARE(main.mdiArea()->subWindowList().size(), 0);
    QCOMPARE(boxes.count(), 0);
    // A refused command must leave the mode alone, or the picker that set it would lose its lock.
    QCOMPARE(rostela::browseModeText(rostela::session().Browse_Mode), mode);
    // Sets the mode back by hand, as no form was opened whose closing would clear it.
    rostela::session().Browse_Mode = rostela::BrowseMode::None;
}

void TestMainWindow::registryKeepsOneInstanceAndForgetsClosedOnes()
{
    ScriptedMessages boxes;
    TempDatabase db(false);
    MDIfrmMainMenu main;
    main.show();
    ProbeForm *first = FormRegistry::open<ProbeForm>();
    ProbeForm *second = FormRegistry::open<ProbeForm>();
    // The second open has to return the existing form, not a new one in a second frame.
    QCOMPARE(first, second);
    QCOMPARE(main.mdiArea()->subWindowList().size(), 1);
    QCOMPARE(FormRegistry::findByName(QStringLiteral("ProbeForm")), first);
    QPointer<ProbeForm> guard(first);
    QMdiSubWindow *frame = main.mdiArea()->subWindowList().first();
    first->close();
    QVERIFY(!frame->isVisible()); // at once, not only when the form is deleted later
    // The form is destroyed later, from the event loop, so its end and the frame's are waited for.
    QTRY_VERIFY(guard.isNull());
    QTRY_COMPARE(main.mdiArea()->subWindowList().size(), 0);
    // The registry must not keep a pointer to the destroyed form, or the next open would hand it
    // out.
    QVERIFY(!FormRegistry::find<ProbeForm>());

    // Closing the frame closes the form too.
    ProbeForm *again = FormRegistry::open<ProbeForm>();
    QVERIFY(again != nullptr);
    QPointer<ProbeForm> guard2(again);
    // The same end reached from the other side: the user closes the frame, and the form inside has
    // to be destroyed with it.
    main.mdiArea()->subWindowList().first()->close();
    QTRY_VERIFY(guard2.isNull());
    QTRY_COMPARE(main.mdiArea()->subWindowList().size(), 0);
}

QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
