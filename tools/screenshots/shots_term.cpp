#include "shots.h"

#include "app/form_registry.h"
#include "app/mdi_main_menu.h"
#include "term/frm_definisi.h"
#include "term/frm_harilibur.h"
#include "term/frm_ditawar_mk.h"
#include "term/frm_ketersediaan_dn.h"

#include <QMdiSubWindow>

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
    return framed(FormRegistry::find<Frm_HariLibur>());
});

ROSTELA_SHOT("31_ditawar_mk", [](MDIfrmMainMenu &main) -> QWidget * {
    main.runCommand(MainCommand::KuliahBaru);
    return framed(FormRegistry::find<Frm_Ditawar_MK>());
});

ROSTELA_SHOT("32_ketersediaan_dn", [](MDIfrmMainMenu &main) -> QWidget * {
    main.runCommand(MainCommand::KuliahBaru);
    auto *offers = FormRegistry::find<Frm_Ditawar_MK>();
    offers->cmd_Lanjut_Click();
    auto *w = FormRegistry::find<Frm_Ketersediaan_DN>();
    if (!w)
        return nullptr;
    return framed(w);
});
