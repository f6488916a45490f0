#include "shell/command_table.h"

#include "generate/frm_proses.h"
#include "shell/mdi_main_menu.h"
#include "ui/form_registry.h"
#include "shell/frm_about.h"
#include "data/session.h"
#include "master/form_dosen.h"
#include "master/form_mt_kuliah.h"
#include "term/frm_definisi.h"
#include "term/frm_ditawar_mk.h"
#include "term/frm_harilibur.h"
#include "views/frm_report.h"
#include "views/frm_report_dn.h"

#include <QPointer>

namespace {

// "Guarded child": only while no picker workflow is under way.
template <class T>
void openGuarded()
{
    if (rostela::session().Browse_Mode == rostela::BrowseMode::None)
        FormRegistry::open<T>();
}

template <class T>
void openModal()
{
    T dialog(MDIfrmMainMenu::instance());
    dialog.exec();
}

// The course view a generation run opened without blocking, while it is open.
QPointer<Frm_Report> g_viewAfterRun;

void closeViewAfterRun()
{
    if (g_viewAfterRun)
        g_viewAfterRun->close(); // deletes itself
}

} // namespace

std::function<void()> commandOpener(MainCommand command)
{
    switch (command) {
    case MainCommand::KuliahBaru: return [] { FormRegistry::open<Frm_Ditawar_MK>(); };
    case MainCommand::LihatKuliah:
        // A view still open from a run is replaced by a freshly loaded one.
        return [] {
            closeViewAfterRun();
            openModal<Frm_Report>();
        };
    case MainCommand::LihatDosen: return [] { openModal<Frm_Report_DN>(); };
    case MainCommand::MataKuliah: return [] { openGuarded<Form_MT_Kuliah>(); };
    case MainCommand::Dosen: return [] { openGuarded<Form_Dosen>(); };
    case MainCommand::HariLibur: return [] { FormRegistry::open<Frm_HariLibur>(); };
    case MainCommand::Definisi: return [] { FormRegistry::open<Frm_Definisi>(); };
    case MainCommand::About: return [] { openModal<frmAbout>(); };
    }
    return {};
}

void openCourseViewAfterRun()
{
    closeViewAfterRun();
    auto *view = new Frm_Report(MDIfrmMainMenu::instance());
    view->setAttribute(Qt::WA_DeleteOnClose);
    g_viewAfterRun = view;
    view->show();
}

void connectChildWindow(QWidget *form)
{
    if (auto *run = qobject_cast<Frm_Proses *>(form))
        QObject::connect(run, &Frm_Proses::runSucceeded, run, [] { openCourseViewAfterRun(); });
}
