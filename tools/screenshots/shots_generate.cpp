#include "shots.h"

#include "ui/form_registry.h"
#include "shell/mdi_main_menu.h"
#include "generate/frm_proses.h"

#include <QDateEdit>

// The generation window as the unavailability window leaves it, lectures dated.
ROSTELA_SHOT("40_proses", [](MDIfrmMainMenu &) -> QWidget * {
    auto *w = FormRegistry::open<Frm_Proses>();
    w->lockTerm(2004, QStringLiteral("GANJIL"));
    w->DTPicker1->setDate(QDate(2004, 9, 4));
    w->DTPicker2->setDate(QDate(2005, 1, 15));
    QWidget *frame = w->parentWidget();
    return frame ? frame : w;
});
