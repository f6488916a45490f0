/*
 * Brings the course and lecturer forms and their browse lists into states worth a picture. The
 * shots open a form by its menu command, fetch it from FormRegistry and work it by calling its
 * button handlers directly.
 */
#include "shots.h"

#include "data/session.h"
#include "master/form_dosen.h"
#include "master/form_mt_kuliah.h"
#include "master/frm_browse_dn.h"
#include "master/frm_browse_mk.h"
#include "shell/mdi_main_menu.h"
#include "term/frm_ditawar_mk.h"
#include "term/frm_ketersediaan_dn.h"
#include "ui/form_registry.h"

#include <QMdiSubWindow>
#include <QRadioButton>
#include <QSpinBox>

namespace {
// The MDI frame around a child, so the caption shows too.
QWidget *framed(QWidget *child)
{
    // A window that was not found comes in as null; passing it on lets the main loop report the
    // shot as failed.
    if (!child)
        return nullptr;
    QWidget *frame = child->parentWidget();
    return frame ? frame : child;
}
} // namespace

ROSTELA_SHOT("20_mata_kuliah", [](MDIfrmMainMenu &main) -> QWidget * {
    main.runCommand(MainCommand::MataKuliah);
    auto *form = FormRegistry::find<Form_MT_Kuliah>();
    if (form)
        form->cmdNext_Click();
    return framed(form);
});

ROSTELA_SHOT("21_mata_kuliah_tambah", [](MDIfrmMainMenu &main) -> QWidget * {
    main.runCommand(MainCommand::MataKuliah);
    auto *form = FormRegistry::find<Form_MT_Kuliah>();
    if (form)
        form->cmd_tambah_Click();
    return framed(form);
});

ROSTELA_SHOT("22_dosen", [](MDIfrmMainMenu &main) -> QWidget * {
    main.runCommand(MainCommand::Dosen);
    return framed(FormRegistry::find<Form_Dosen>());
});

ROSTELA_SHOT("23_dosen_edit", [](MDIfrmMainMenu &main) -> QWidget * {
    main.runCommand(MainCommand::Dosen);
    auto *form = FormRegistry::find<Form_Dosen>();
    if (form) {
        // Moves on one record first, so the edit starts from there.
        form->cmdNext_Click();
        form->cmd_edit_Click();
    }
    return framed(form);
});

ROSTELA_SHOT("24_browse_mk", [](MDIfrmMainMenu &main) -> QWidget * {
    main.runCommand(MainCommand::MataKuliah);
    if (auto *form = FormRegistry::find<Form_MT_Kuliah>())
        form->cmd_browse_Click();
    // The form is only the way in; the list it opens is what gets grabbed.
    return framed(FormRegistry::find<Frm_Browse_MK>());
});

ROSTELA_SHOT("25_browse_dn", [](MDIfrmMainMenu &main) -> QWidget * {
    main.runCommand(MainCommand::Dosen);
    if (auto *form = FormRegistry::find<Form_Dosen>())
        form->cmd_browse_Click();
    return framed(FormRegistry::find<Frm_Browse_DN>());
});

// The lecturer list as the unavailability window uses it, so that window has to be reached first:
// course offers for 2004, Ganjil, then continue.
ROSTELA_SHOT("26_browse_dn_ketersediaan", [](MDIfrmMainMenu &main) -> QWidget * {
    main.runCommand(MainCommand::KuliahBaru);
    auto *offers = FormRegistry::find<Frm_Ditawar_MK>();
    if (!offers)
        return nullptr;
    offers->updYear->setValue(2004); // the sample's year
    offers->Opt_Ganjil->click();
    offers->cmd_Lanjut_Click();
    // Gives up when continuing did not open the next window.
    if (!FormRegistry::find<Frm_Ketersediaan_DN>())
        return nullptr;
    // Set before the list opens, so the mode is in place while the list is being built.
    rostela::session().Browse_Mode = rostela::BrowseMode::Ketersediaan;
    return framed(FormRegistry::open<Frm_Browse_DN>());
});

ROSTELA_SHOT("27_master_in_main_window", [](MDIfrmMainMenu &main) -> QWidget * {
    main.runCommand(MainCommand::MataKuliah);
    if (auto *form = FormRegistry::find<Form_MT_Kuliah>()) {
        form->cmd_browse_Click();
        FormRegistry::showChild(form);
        form->cmdLast_Click();
    }
    // Returning main grabs the whole window with its children; the main loop leaves main out of
    // its closing step.
    return &main;
});
