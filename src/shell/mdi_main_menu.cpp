/*
 * Runs the main window: it builds the menus, toolbar and status bar, opens the shared database
 * connection, and turns each menu or toolbar choice into an opened window. Menu actions call
 * runCommand() directly, while toolbar buttons reach it through their position number; it blocks
 * all but the About box after a failed start. Child windows live in the MDI area handed to
 * FormRegistry, which is also asked to settle or close them before the program ends. The window
 * pointer, exit handler and password prompt are function-local statics shared by the whole
 * process.
 */
#include "shell/mdi_main_menu.h"

#include "data/database.h"
#include "data/db_error.h"
#include "data/program_folder.h"
#include "data/session.h"
#include "data/stored_terms.h"
#include "shell/command_table.h"
#include "shell/toolbar_images.h"
#include "ui/form_registry.h"
#include "ui/message_service.h"
#include "ui/report_error.h"
#include "ui/status_line.h"
#include "ui/twips.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <cstdlib>

using namespace rostela;

namespace {

constexpr qint64 ErrSettings = 5;
const QString kNetworkFolderText = QStringLiteral(
    "Berkas basis data rostela.mdb berada di folder jaringan. Berkas di folder jaringan dapat rusak bila "
    "dipakai beberapa pengguna sekaligus; untuk bekerja bersama gunakan server basis data "
    "(lihat README, bagian \"Beberapa pengguna\").");

// Holds the window built last. A function-local static is made on first use, so it does not depend
// on the order in which other globals are set up.
MDIfrmMainMenu *&theInstance()
{
    static MDIfrmMainMenu *w = nullptr;
    return w;
}

std::function<void()> &exitHandler()
{
    // std::_Exit ends the process without running destructors or atexit handlers, so closeEvent()
    // and its closeDatabase() play no part in this way out.
    static std::function<void()> handler = [] { std::_Exit(0); };
    return handler;
}

} // namespace

MDIfrmMainMenu::MDIfrmMainMenu(QWidget *parent, bool connect) : QMainWindow(parent)
{
    // Set before anything else, because connecting further down may ask for a password, and that
    // dialog takes its parent from here.
    theInstance() = this;
    setObjectName(QStringLiteral("MDIfrmMainMenu"));
    setWindowTitle(Msg::applicationTitle());
    setWindowIcon(QApplication::windowIcon());

    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName(QStringLiteral("mdiArea"));
    m_mdi->setBackground(palette().color(QPalette::Window));
    setCentralWidget(m_mdi);
    // The registry gets the area and the hook before the menus exist, so no command can open a
    // window ahead of them.
    FormRegistry::setMdiArea(m_mdi);
    FormRegistry::setOpenedHook(connectChildWindow);

    buildMenus();
    buildToolbar();
    buildStatusBar();

    // Form load: place the window (its restored position: centred across, a third down), then connect.
    resize(800, 600);
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        // With 1920 by 1040 available from 0, 0 and a window of 800 by 600, this gives x = 1120 /
        // 2 = 560 and y = 440 / 3 = 146. Adding left() and top() keeps the window clear of a
        // taskbar docked on those sides.
        const QRect avail = screen->availableGeometry();
        move(avail.left() + (avail.width() - width()) / 2, avail.top() + (avail.height() - height()) / 3);
    }
    if (connect)
        connectAtStart();
}

void MDIfrmMainMenu::connectAtStart()
{
    withErrorTrap([this] { Open_Connection(); });
    // The flag comes from the connection itself and not from a caught error, since
    // Open_Connection() also returns normally when the database file is missing.
    m_startFailed = !Conn_DB().isOpen();
}

MDIfrmMainMenu::~MDIfrmMainMenu()
{
    // The status line points at a label owned by this window, so it is detached before Qt deletes
    // the children.
    StatusLine::attach(nullptr);
    FormRegistry::setOpenedHook({});
    // A window built later may have taken the slot already; its entry must survive the end of this
    // one.
    if (theInstance() == this)
        theInstance() = nullptr;
}

MDIfrmMainMenu *MDIfrmMainMenu::instance()
{
    return theInstance();
}

void MDIfrmMainMenu::setExitHandler(std::function<void()> handler)
{
    // An empty function restores the default exit, because calling an empty std::function would
    // throw.
    exitHandler() = handler ? std::move(handler) : [] { std::_Exit(0); };
}

void MDIfrmMainMenu::buildMenus()
{
    mnuJadwal = menuBar()->addMenu(QStringLiteral("&Jadwal"));
    mnuJadwal->setObjectName(QStringLiteral("mnuJadwal"));
    // Adds one entry, names it and connects it. `slot` is auto because each lambda passed in has a
    // type of its own, and `this` as context ends the connection together with the window.
    auto item = [this](QMenu *menu, const char *text, const char *name, auto slot) {
        QAction *a = menu->addAction(QString::fromUtf8(text));
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    mnuBaru = item(mnuJadwal, "Kuliah &Baru", "mnuBaru", [this] { runCommand(MainCommand::KuliahBaru); });
    mnuBuka = item(mnuJadwal, "K&uliah", "mnuBuka", [this] { runCommand(MainCommand::LihatKuliah); });
    mnuCetak = item(mnuJadwal, "&Dosen", "mnuCetak", [this] { runCommand(MainCommand::LihatDosen); });
    mnuSemester
        = item(mnuJadwal, "Jadwal per &Semester", "mnuSemester", [this] { runCommand(MainCommand::LihatSemester); });
    mnuJadwalRuang
        = item(mnuJadwal, "Jadwal Rua&ng", "mnuJadwalRuang", [this] { runCommand(MainCommand::LihatRuang); });
    mnuPeriksa = item(mnuJadwal, "&Periksa Jadwal", "mnuPeriksa", [this] { runCommand(MainCommand::PeriksaJadwal); });
    mnuPerbaiki
        = item(mnuJadwal, "Pe&rbaiki Jadwal", "mnuPerbaiki", [this] { runCommand(MainCommand::PerbaikiJadwal); });
    mnuPerubahan = item(
        mnuJadwal, "Perubahan &Jadwal", "mnuPerubahan", [this] { runCommand(MainCommand::PerubahanJadwal); });
    mnuJadwal->addSeparator()->setObjectName(QStringLiteral("mnusparator"));
    MnuKeluar = item(mnuJadwal, "&Keluar", "MnuKeluar", [this] { confirmExit(); });

    mnuData = menuBar()->addMenu(QStringLiteral("&Data"));
    mnuData->setObjectName(QStringLiteral("mnuData"));
    mnuMK = item(mnuData, "&Mata Kuliah", "mnuMK", [this] { runCommand(MainCommand::MataKuliah); });
    mnuDN = item(mnuData, "D&osen", "mnuDN", [this] { runCommand(MainCommand::Dosen); });
    mnuRuang = item(mnuData, "&Ruang", "mnuRuang", [this] { runCommand(MainCommand::Ruang); });
    mnuLibur = item(mnuData, "&Hari Libur", "mnuLibur", [this] { runCommand(MainCommand::HariLibur); });
    mnuDef_Um = item(mnuData, "Definisi &Umum", "mnuDef_Um", [this] { runCommand(MainCommand::Definisi); });
    mnuData->addSeparator();
    mnuImpor = item(mnuData, "&Impor Data...", "mnuImpor", [this] { runCommand(MainCommand::Impor); });

    // A second way out, placed directly on the menu bar; it asks the same question as the entry in
    // the first menu.
    MnuMetu = menuBar()->addAction(QStringLiteral("&Keluar"));
    MnuMetu->setObjectName(QStringLiteral("MnuMetu"));
    connect(MnuMetu, &QAction::triggered, this, [this] { confirmExit(); });
    MnuAbout = menuBar()->addAction(QStringLiteral("&About"));
    MnuAbout->setObjectName(QStringLiteral("MnuAbout"));
    connect(MnuAbout, &QAction::triggered, this, [this] { runCommand(MainCommand::About); });
}

void MDIfrmMainMenu::buildToolbar()
{
    Toolbar1 = addToolBar(QStringLiteral("Toolbar1"));
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setMovable(false);
    Toolbar1->setFixedHeight(rostela::twips(420));
    Toolbar1->setIconSize(QSize(20, 20));
    Toolbar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // The order is tied to MainCommand and to the pictures in drawPicture(): entry 6, "Definisi",
    // becomes position 7, which is MainCommand::Definisi and picture 7. Moving a text alone would
    // put it on the wrong button.
    static const char *const texts[8] = {"Jadwal Baru", "Lihat Jadwal Kuliah", "Lihat Jadwal Dosen", "Mata Kuliah",
        "Dosen", "Hari Libur", "Definisi", "About Us"};
    // ImageList1: the pictures are drawn, so they look the same on every platform.
    for (int i = 0; i < 8; ++i) {
        // The text is the button's own (screen readers use it); it shows as the tip only.
        QAction *a = Toolbar1->addAction(toolbarIcon(i + 1), QString::fromUtf8(texts[i]));
        a->setToolTip(QString::fromUtf8(texts[i]));
        a->setObjectName(QStringLiteral("Toolbar1_Button%1").arg(i + 1));
        const int position = i + 1;
        connect(a, &QAction::triggered, this, [this, position] { Toolbar1_ButtonClick(position); });
    }
}

void MDIfrmMainMenu::buildStatusBar()
{
    StatusBar1 = statusBar();
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setFixedHeight(rostela::twips(375));
    StatusBar1->setSizeGripEnabled(false);
    // Indexes run from 0 here, but object names and statusPanel() count from 1. Panels 0 and 1
    // show date and time, and panel 3 has stretch 1, so it takes the width the others leave for
    // the status text.
    for (int i = 0; i < 4; ++i) {
        m_panels[i] = new QLabel(StatusBar1);
        m_panels[i]->setObjectName(QStringLiteral("StatusBar1_Panel%1").arg(i + 1));
        m_panels[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        m_panels[i]->setContentsMargins(4, 0, 4, 0);
        // A status bar panel's usual least width, so the empty free panel still shows as one.
        if (i < 3)
            m_panels[i]->setMinimumWidth(rostela::twips(1440));
        StatusBar1->addWidget(m_panels[i], i == 3 ? 1 : 0);
    }
    StatusLine::attach(m_panels[3]);
    StatusLine::set(QString());
    // Called once by hand, or date and time would stay blank until the timer first fires a second
    // later.
    updateClock();
    auto *clock = new QTimer(this);
    connect(clock, &QTimer::timeout, this, &MDIfrmMainMenu::updateClock);
    clock->start(1000);
}

void MDIfrmMainMenu::updateClock()
{
    const QDateTime now = QDateTime::currentDateTime();
    // A default-constructed QLocale follows QLocale::setDefault(), which main() calls before this
    // window is built.
    const QLocale locale;
    m_panels[0]->setText(locale.toString(now.date(), QLocale::ShortFormat));
    m_panels[1]->setText(locale.toString(now.time(), QLocale::ShortFormat));
}

QLabel *MDIfrmMainMenu::statusPanel(int index) const
{
    // Index 1 gives m_panels[0] and 4 gives m_panels[3]; anything else gives nullptr, which the
    // caller must expect.
    return index >= 1 && index <= 4 ? m_panels[index - 1] : nullptr;
}

void MDIfrmMainMenu::Open_Connection()
{
    QString problem;
    const StoreLocation store = configuredStore(programFolder(), &problem);
    // A configuration problem leaves as an exception for the trap in connectAtStart(), before any
    // store is touched.
    if (!problem.isEmpty())
        throw AppError(ErrSettings, problem);
    // Kept in a member before the file is looked for, because the message below and the later one
    // in runCommand() both name the database with it.
    m_storeText = store.isServer() ? store.describe() : QDir::toNativeSeparators(store.path);
    // The program never makes a database of its own, so a missing file is the
    // office's to put back; the engine's own words would not say so.
    if (!store.isServer() && !QFileInfo::exists(store.path)) {
        Msg::inform(QStringLiteral("Berkas basis data tidak ditemukan. Program tidak membuat basis data sendiri: "
                                   "salin berkas rostela.mdb (atau cadangannya) ke folder program, atau buat basis "
                                   "data kosong dengan perintah \"rostela-db init\", lalu jalankan program lagi.\r\n"
                                   "Berkas: %1")
                        .arg(m_storeText),
            QString(), Msg::Icon::Critical);
        return;
    }
    openProgramStore(store, passwordPrompt());
    if (Conn_DB().isOpen()) {
        StatusLine::set(QStringLiteral("Connected..."));
        m_panels[3]->setToolTip(store.describe());
        // The views open on the stored timetable, as after a run. A store that cannot
        // tell simply has none; the windows report its faults when they use it.
        if (!session().lastRun) {
            try {
                // Reached only when the session has no run yet, so a run already recorded there is
                // not overwritten. Only DbError is swallowed; other exceptions go on to the error
                // trap.
                session().lastRun = latestRunTerm(Conn_DB());
            } catch (const DbError &) { }
        }
    }
    // File locks over a network share are not to be trusted with several users.
    if (!store.isServer() && onNetworkFileSystem(store.path))
        Msg::inform(kNetworkFolderText, QString(), Msg::Icon::Warning);
}

// Returns a reference to the one stored prompt, so assigning through it changes the prompt for
// every later connection. `again` adds the line saying that the previous password was wrong.
PasswordPrompt &MDIfrmMainMenu::passwordPrompt()
{
    static PasswordPrompt prompt = [](const StoreLocation &store, bool again) -> std::optional<QString> {
        QInputDialog dialog(theInstance());
        dialog.setWindowTitle(QStringLiteral("Kata sandi basis data"));
        dialog.setLabelText((again ? QStringLiteral("Kata sandi salah.\n") : QString())
            + QStringLiteral("Kata sandi untuk %1:").arg(store.describe()));
        dialog.setTextEchoMode(QLineEdit::Password);
        dialog.setInputMethodHints(Qt::ImhHiddenText | Qt::ImhNoPredictiveText | Qt::ImhSensitiveData);
        // Cancelling gives nullopt, which differs from accepting an empty field: that returns an
        // empty string as the password.
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.textValue();
    };
    return prompt;
}

// The guard needs both a failed start and a connection that is still closed. A window whose
// connectAtStart() has not run is therefore not blocked, and neither is one whose database has
// been opened since.
void MDIfrmMainMenu::runCommand(MainCommand command)
{
    // Without a database every window but the About box would only fail.
    if (command != MainCommand::About && m_startFailed && !Conn_DB().isOpen()) {
        Msg::inform(QStringLiteral("Basis data belum terbuka, sehingga jendela ini tidak dapat dibuka. Perbaiki "
                                   "masalah yang dilaporkan saat program dimulai, lalu jalankan program lagi.\r\n"
                                   "Basis data: %1")
                        .arg(m_storeText),
            QString(), Msg::Icon::Warning);
        return;
    }
    // An empty opener means the command has no window, and the choice then does nothing.
    if (auto open = commandOpener(command))
        withErrorTrap(open);
}

void MDIfrmMainMenu::Toolbar1_ButtonClick(int position)
{
    // MainCommand goes up to 15, so the cast alone would let 9 open the schedule check; the
    // toolbar is held to its eight buttons.
    if (position < 1 || position > 8)
        return;
    runCommand(static_cast<MainCommand>(position));
}

void MDIfrmMainMenu::confirmExit()
{
    // The program ends at once on Yes, so what a form still holds is settled first.
    if (!FormRegistry::settleAll())
        return;
    // The default handler does not return. A replaced one may, and the main window then simply
    // stays open.
    if (Msg::ask(QStringLiteral("Yakin Ingin Keluar Dari Aplikasi?"), QStringLiteral("Keluar")))
        exitHandler()();
}

void MDIfrmMainMenu::closeEvent(QCloseEvent *event)
{
    // A false result means that not every form closed. Ignoring the event keeps the main window
    // and its connection alive for those left.
    if (!FormRegistry::closeAll()) {
        event->ignore();
        return;
    }
    // The closed children go now, so none of their queries outlives the connection.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Closed last, after the forms and their pending deletions. Deferred deletes normally wait for
    // the event loop, which would come too late here.
    closeDatabase();
    event->accept();
}
