/*
 * Opens the windows that prepare a term and sets them to the sample's 2004 data where they take a
 * year. Names, not places in the file, set the running order: 33 stands before 31 but runs after
 * 32.
 */
#include "shots.h"

#include "shell/mdi_main_menu.h"
#include "term/frm_definisi.h"
#include "term/frm_ditawar_mk.h"
#include "term/frm_harilibur.h"
#include "term/frm_ketersediaan_dn.h"
#include "ui/form_registry.h"

#include "term/term_widgets.h"

#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QSpinBox>

namespace {
// The MDI frame around a child, so the caption shows too.
QWidget *framed(QWidget *child)
{
    QWidget *frame = child->parentWidget();
    return frame ? frame : child;
}
} // namespace

ROSTELA_SHOT("30_definisi", [](MDIfrmMainMenu &main) -> QWidget * {
    main.runCommand(MainCommand::Definisi);
    return framed(FormRegistry::find<Frm_Definisi>());
});

ROSTELA_SHOT("33_hari_libur", [](MDIfrmMainMenu &main) -> QWidget * {
    main.runCommand(MainCommand::HariLibur);
    auto *w = FormRegistry::find<Frm_HariLibur>();
    w->updYear->setValue(2004); // the sample's year
    return framed(w);
});

ROSTELA_SHOT("31_ditawar_mk", [](MDIfrmMainMenu &main) -> QWidget * {
    main.runCommand(MainCommand::KuliahBaru);
    auto *w = FormRegistry::find<Frm_Ditawar_MK>();
    w->updYear->setValue(2004); // the sample's year; a new window opens at today's
    // click() sends the clicked signal as a user's click would; setChecked would not.
    w->Opt_Ganjil->click();
    return framed(w);
});

ROSTELA_SHOT("32_ketersediaan_dn", [](MDIfrmMainMenu &main) -> QWidget * {
    main.runCommand(MainCommand::KuliahBaru);
    auto *offers = FormRegistry::find<Frm_Ditawar_MK>();
    offers->updYear->setValue(2004);
    offers->Opt_Ganjil->click();
    // Year and semester have to be set before this step, which leads on to the unavailability
    // window.
    offers->cmd_Lanjut_Click();
    auto *w = FormRegistry::find<Frm_Ketersediaan_DN>();
    if (!w)
        return nullptr;
    // As the lecturer picker leaves it after a choice.
    w->Lbl_KodeDN->setText(QStringLiteral("1009"));
    w->txt_DN->setText(QStringLiteral("Teguh Santoso Halim, S.Kom., M.Cs."));
    // Runs last, once the lecturer's code and name are both in place.
    w->Isi_Grid();
    return framed(w);
});
