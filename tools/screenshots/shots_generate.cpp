#include "shots.h"

#include "data/database.h"
#include "generate/frm_periksa.h"
#include "generate/frm_proses.h"
#include "generate/generation_run.h"
#include "shell/mdi_main_menu.h"
#include "ui/form_registry.h"

#include <QApplication>
#include <QDateEdit>
#include <QRadioButton>

// The generation window as the unavailability window leaves it, lectures dated.
ROSTELA_SHOT("40_proses", [](MDIfrmMainMenu &) -> QWidget * {
    auto *w = FormRegistry::open<Frm_Proses>();
    w->lockTerm(2004, QStringLiteral("GANJIL"));
    w->DTPicker1->setDate(QDate(2004, 9, 4));
    w->DTPicker2->setDate(QDate(2005, 1, 15));
    w->Opt_Muat->setChecked(true); // the fitting method, its settings enabled
    QWidget *frame = w->parentWidget();
    return frame ? frame : w;
});

// The check of the timetable the view shots generated, as Jadwal > Periksa Jadwal shows it.
ROSTELA_SHOT("56_periksa", [](MDIfrmMainMenu &main) -> QWidget * {
    main.mnuPeriksa->trigger();
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (auto *w = qobject_cast<Frm_Periksa *>(top); w && w->isVisible())
            return w;
    }
    return nullptr;
});

// A run of the same term ending four weeks earlier: what no longer fits is listed.
ROSTELA_SHOT("57_periksa_temuan", [](MDIfrmMainMenu &) -> QWidget * {
    const rostela::RunResult run = rostela::runGeneration(
        rostela::Conn_DB(), {QStringLiteral("2004"), QStringLiteral("0"), QDate(2004, 9, 4), QDate(2004, 12, 18)});
    if (!run.done)
        return nullptr;
    auto *w = new Frm_Periksa(MDIfrmMainMenu::instance());
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->showFindings(run.stored.year, run.stored.semesterDigit, run.stored, run.findings);
    w->show();
    return w;
});
