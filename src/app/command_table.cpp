/*
 * Turns a menu command into a callable that opens its window, through the form registry or as a
 * modal dialog. Two commands yield an empty function, which throws if called, so a caller has to
 * test the result first.
 */
#include "app/command_table.h"

#include "app/form_registry.h"
#include "app/frm_about.h"
#include "data/global_code.h"
#include "master/form_dosen.h"
#include "master/form_mt_kuliah.h"
#include "term/frm_definisi.h"
#include "term/frm_ditawar_mk.h"
#include "term/frm_harilibur.h"

namespace {

// "Guarded child": only while no picker workflow is under way.
template <class T>
void openGuarded()
{
    // Browse_Mode is read when the callable runs, not when commandOpener hands it out.
    if (Global_Code::Browse_Mode.isEmpty())
        FormRegistry::open<T>();
}

template <class T>
void openModal()
{
    T dialog(MDIfrmMainMenu::instance());
    dialog.exec();
}

} // namespace

std::function<void()> commandOpener(MainCommand command)
{
    switch (command) {
    case MainCommand::KuliahBaru: return [] { FormRegistry::open<Frm_Ditawar_MK>(); };
    case MainCommand::LihatKuliah: return {};
    case MainCommand::LihatDosen: return {};
    case MainCommand::MataKuliah: return [] { openGuarded<Form_MT_Kuliah>(); };
    case MainCommand::Dosen: return [] { openGuarded<Form_Dosen>(); };
    case MainCommand::HariLibur: return [] { FormRegistry::open<Frm_HariLibur>(); };
    case MainCommand::Definisi: return [] { FormRegistry::open<Frm_Definisi>(); };
    case MainCommand::About: return [] { openModal<frmAbout>(); };
    }
    // Reached only by a value outside the enumerators listed above.
    return {};
}

void openCourseViewAfterRun()
{
}
