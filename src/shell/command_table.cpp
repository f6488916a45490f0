#include "shell/command_table.h"

#include "data/database.h"
#include "data/session.h"
#include "generate/frm_periksa.h"
#include "generate/frm_proses.h"
#include "import/frm_impor.h"
#include "master/form_dosen.h"
#include "master/form_mt_kuliah.h"
#include "master/form_ruang.h"
#include "output/change_list_print.h"
#include "shell/frm_about.h"
#include "shell/mdi_main_menu.h"
#include "term/frm_definisi.h"
#include "term/frm_ditawar_mk.h"
#include "term/frm_harilibur.h"
#include "ui/form_registry.h"
#include "ui/message_service.h"
#include "ui/report_error.h"
#include "views/frm_perbaiki.h"
#include "views/frm_perubahan.h"
#include "views/frm_report.h"
#include "views/frm_report_dn.h"
#include "views/frm_report_rg.h"
#include "views/frm_report_smt.h"
#include "views/term_chooser.h"
#include "views/view_windows.h"

#include <QPointer>

namespace {

// "Guarded child": only while no picker workflow is under way.
template <class T> void openGuarded()
{
    if (rostela::session().Browse_Mode == rostela::BrowseMode::None)
        FormRegistry::open<T>();
}

template <class T> void openModal(bool maximised = false)
{
    T dialog(MDIfrmMainMenu::instance());
    // A timetable wants all the room there is; its own size stays its normal size.
    if (maximised)
        dialog.setWindowState(dialog.windowState() | Qt::WindowMaximized);
    dialog.exec();
}

// The course view a generation run opened without blocking, while it is open.
QPointer<Frm_Report> g_viewAfterRun;

void closeViewAfterRun()
{
    if (g_viewAfterRun)
        g_viewAfterRun->close(); // deletes itself
}

// The one check window, while it is open.
QPointer<Frm_Periksa> g_check;

void openRepair(const rostela::Term &term);

Frm_Periksa *checkWindow()
{
    if (!g_check) {
        g_check = new Frm_Periksa(MDIfrmMainMenu::instance());
        g_check->setAttribute(Qt::WA_DeleteOnClose);
        // A finding chosen there is shown in its term's course view, its cell selected.
        QObject::connect(g_check, &Frm_Periksa::findingActivated, g_check,
            [](const QString &year, const QString &semesterDigit, const rostela::Finding &finding) {
                Frm_Report *view = rostela::openTimetableView<Frm_Report>(
                    MDIfrmMainMenu::instance(), rostela::Term {year, semesterDigit});
                view->showCell(finding.namaMk, finding.tanggal);
            });
        QObject::connect(
            g_check, &Frm_Periksa::repairRequested, g_check, [](const QString &year, const QString &digit) {
                openRepair(rostela::Term {year, digit});
            });
    }
    return g_check;
}

// The repair of a term shown first; stored, the open views and the check show it.
void openRepair(const rostela::Term &term)
{
    Frm_Perbaiki dialog(
        g_check && g_check->isVisible() ? static_cast<QWidget *>(g_check.data()) : MDIfrmMainMenu::instance());
    if (!dialog.planTerm(term))
        return;
    if (dialog.exec() != QDialog::Accepted)
        return;
    rostela::refreshOpenViews(MDIfrmMainMenu::instance(), term);
    if (g_check && g_check->isVisible())
        g_check->checkTerm(term.year, term.semester);
}

// The changes of the stored timetable's term since its versions.
void openStoredTermChanges()
{
    std::optional<rostela::StoredRun> term;
    if (!withErrorTrap([&] { term = rostela::storedTimetableTerm(rostela::Conn_DB()); }))
        return;
    if (!term) {
        Msg::inform(QString::fromUtf8(rostela::kMsgNothingStored), QString::fromUtf8(rostela::kChangeListTitle),
            Msg::Icon::Information);
        return;
    }
    Frm_Perubahan dialog(MDIfrmMainMenu::instance());
    if (dialog.showTerm(rostela::Term {term->year, term->semesterDigit}))
        dialog.exec();
}

// The repair of the term whose timetable is stored.
void openStoredTermRepair()
{
    std::optional<rostela::StoredRun> term;
    if (!withErrorTrap([&] { term = rostela::storedTimetableTerm(rostela::Conn_DB()); }))
        return;
    if (!term) {
        Msg::inform(QString::fromUtf8(rostela::kMsgNothingStored), QString::fromUtf8(rostela::kRepairLabel),
            Msg::Icon::Information);
        return;
    }
    openRepair(rostela::Term {term->year, term->semesterDigit});
}

void showCheckWindow(Frm_Periksa *window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

// The check of the term whose timetable is stored.
void openStoredTermCheck()
{
    std::optional<rostela::StoredRun> term;
    if (!withErrorTrap([&] { term = rostela::storedTimetableTerm(rostela::Conn_DB()); }))
        return;
    if (!term) {
        Msg::inform(QString::fromUtf8(rostela::kMsgNothingStored), QString::fromUtf8(rostela::kCheckTitle),
            Msg::Icon::Information);
        return;
    }
    Frm_Periksa *window = checkWindow();
    if (window->checkTerm(term->year, term->semesterDigit))
        showCheckWindow(window);
    else if (!window->isVisible())
        window->close();
}

} // namespace

std::function<void()> commandOpener(MainCommand command)
{
    switch (command) {
    case MainCommand::KuliahBaru:
        return [] { FormRegistry::open<Frm_Ditawar_MK>(); };
    // The views open beside the main window, which stays usable; an open view of
    // the same term is loaded afresh and brought to the front.
    case MainCommand::LihatKuliah:
        return [] { rostela::openTimetableView<Frm_Report>(MDIfrmMainMenu::instance()); };
    case MainCommand::LihatDosen:
        return [] { rostela::openTimetableView<Frm_Report_DN>(MDIfrmMainMenu::instance()); };
    case MainCommand::LihatSemester:
        return [] { rostela::openTimetableView<Frm_Report_SMT>(MDIfrmMainMenu::instance()); };
    case MainCommand::MataKuliah:
        return [] { openGuarded<Form_MT_Kuliah>(); };
    case MainCommand::Dosen:
        return [] { openGuarded<Form_Dosen>(); };
    case MainCommand::HariLibur:
        return [] { FormRegistry::open<Frm_HariLibur>(); };
    case MainCommand::Definisi:
        return [] { FormRegistry::open<Frm_Definisi>(); };
    case MainCommand::About:
        return [] { openModal<frmAbout>(); };
    case MainCommand::PeriksaJadwal:
        return [] { openStoredTermCheck(); };
    case MainCommand::LihatRuang:
        return [] { rostela::openTimetableView<Frm_Report_RG>(MDIfrmMainMenu::instance()); };
    case MainCommand::Ruang:
        return [] { openGuarded<Form_Ruang>(); };
    case MainCommand::Impor:
        return [] { FormRegistry::open<Frm_Impor>(); };
    case MainCommand::PerbaikiJadwal:
        return [] { openStoredTermRepair(); };
    case MainCommand::PerubahanJadwal:
        return [] { openStoredTermChanges(); };
    }
    return {};
}

void openCourseViewAfterRun()
{
    closeViewAfterRun();
    // The other open views of the run's term show its new timetable.
    if (const std::optional<rostela::Term> term = rostela::lastRunTerm())
        rostela::refreshOpenViews(MDIfrmMainMenu::instance(), *term);
    auto *view = new Frm_Report(MDIfrmMainMenu::instance());
    view->setAttribute(Qt::WA_DeleteOnClose);
    g_viewAfterRun = view;
    view->showMaximized();
    view->raise();
}

void openCheckAfterRun(const rostela::StoredRun &run, const QList<rostela::Finding> &findings)
{
    Frm_Periksa *window = checkWindow();
    window->showFindings(run.year, run.semesterDigit, run, findings);
    window->show();
    if (g_viewAfterRun)
        window->placeBeside(g_viewAfterRun);
    window->raise();
}

void connectChildWindow(QWidget *form)
{
    if (auto *master = qobject_cast<rostela::RecordForm *>(form))
        QObject::connect(master, &rostela::RecordForm::recordsChanged, master,
            [] { rostela::refreshAllOpenViews(MDIfrmMainMenu::instance()); });
    if (auto *run = qobject_cast<Frm_Proses *>(form)) {
        QObject::connect(run, &Frm_Proses::runSucceeded, run, [] { openCourseViewAfterRun(); });
        QObject::connect(run, &Frm_Proses::runStoredWithFindings, run, &openCheckAfterRun);
    }
}
