#include "shots.h"

#include "app/form_registry.h"
#include "app/mdi_main_menu.h"
#include "term/frm_definisi.h"
#include "term/frm_harilibur.h"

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
