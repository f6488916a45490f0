#pragma once
// The program's main window: menus, toolbar, status bar and the MDI area that hosts every working form.
#include "data/store.h"
#include "shell/main_command.h"

#include <QMainWindow>
#include <functional>

class QAction;
class QLabel;
class QMdiArea;
class QToolBar;
class QStatusBar;
class QMenu;

class MDIfrmMainMenu : public QMainWindow {
    Q_OBJECT
public:
    // `connect` false leaves the connection to connectAtStart(), so that the program
    // can show its window before it waits for the file or reports on it.
    explicit MDIfrmMainMenu(QWidget *parent = nullptr, bool connect = true);
    ~MDIfrmMainMenu() override;

    // The one main window, or nullptr.
    static MDIfrmMainMenu *instance();

    // What "Yes" to the exit question does; tests replace the process exit.
    static void setExitHandler(std::function<void()> handler);
    // Asks for a server database's password ("Kata sandi basis data"); tests replace it.
    static rostela::PasswordPrompt &passwordPrompt();

    void runCommand(MainCommand command);
    void Toolbar1_ButtonClick(int position);
    void confirmExit();
    // Opens the shared connection under the error trap (the load's last step).
    void connectAtStart();

    QMdiArea *mdiArea() const { return m_mdi; }
    QToolBar *toolbar() const { return Toolbar1; }
    QLabel *statusPanel(int index) const; // 1 to 4

    QMenu *mnuJadwal = nullptr;
    QMenu *mnuData = nullptr;
    QAction *mnuBaru = nullptr;
    QAction *mnuBuka = nullptr;
    QAction *mnuCetak = nullptr;
    QAction *mnuPeriksa = nullptr;
    QAction *mnuSemester = nullptr;
    QAction *MnuKeluar = nullptr;
    QAction *mnuMK = nullptr;
    QAction *mnuDN = nullptr;
    QAction *mnuRuang = nullptr;
    QAction *mnuJadwalRuang = nullptr;
    QAction *mnuLibur = nullptr;
    QAction *mnuDef_Um = nullptr;
    QAction *mnuImpor = nullptr;
    QAction *mnuPerbaiki = nullptr;
    QAction *mnuPerubahan = nullptr;
    QAction *MnuMetu = nullptr;
    QAction *MnuAbout = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenus();
    void buildToolbar();
    void buildStatusBar();
    void updateClock();
    void Open_Connection();

    QMdiArea *m_mdi = nullptr;
    QToolBar *Toolbar1 = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    QLabel *m_panels[4] = {};
    QString m_storeText;        // the database the program was pointed at, as the user reads it
    bool m_startFailed = false; // the database could not be opened at start
};
