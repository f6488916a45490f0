/*
 * Pictures the timetable views plain, scrolled and maximised, and has their tool bars save PDFs.
 * The shots go through openOnSampleTimetable, which picks a term, generates a timetable if none is
 * stored and opens the view; a null from it passes up to the main loop as a failure. The other
 * helpers then resize and scroll that view or press its buttons.
 */
#include "shots.h"

#include "data/database.h"
#include "data/session.h"
#include "data/sql.h"
#include "generate/generation_run.h"
#include "shell/mdi_main_menu.h"
#include "views/frm_report.h"
#include "views/frm_report_dn.h"
#include "views/frm_report_rg.h"
#include "views/frm_report_smt.h"
#include "views/frozen_grid_view.h"
#include "views/output_toolbar.h"

#include <QDir>
#include <QFileInfo>
#include <QScrollBar>
#include <QTest>
#include <QTextStream>

using namespace rostela;

namespace {

// The sample's busiest term, generated when the sample holds no timetable yet,
// from the first Saturday of its months for 20 weeks.
template <class View> View *openOnSampleTimetable(MDIfrmMainMenu &main)
{
    QSqlDatabase db = Conn_DB();
    // Ties on the count go to the earliest term, so the choice stays the same from run to run.
    QSqlQuery term = runSql(db,
        QStringLiteral("SELECT TAHUN, SEMESTER FROM DITAWAR_MK GROUP BY TAHUN, SEMESTER"
                       " ORDER BY COUNT(*) DESC, TAHUN, SEMESTER LIMIT 1"));
    if (!term.next())
        return nullptr;
    const QString tahun = term.value(0).toString();
    const QString digit = term.value(1).toString();
    // Set before the view is built, also when the timetable was already stored.
    rostela::session().lastRun = rostela::Term {tahun, digit};

    QSqlQuery stored = runSql(db, QStringLiteral("SELECT COUNT(*) FROM JADUAL_MK"));
    // Generation runs only while JADUAL_MK is empty; otherwise the view opens on the rows already
    // there.
    if (stored.next() && stored.value(0).toInt() == 0) {
        // Digit 0 starts in September, any other in February. For 2004 and 0, 1 September is a
        // Wednesday, so the start is Saturday the 4th and the end, 141 days later, Sunday 23
        // January 2005.
        QDate saturday(tahun.toInt(), digit == QLatin1String("0") ? 9 : 2, 1);
        while (saturday.dayOfWeek() != Qt::Saturday)
            saturday = saturday.addDays(1);
        const RunResult run = runGeneration(db, {tahun, digit, saturday, saturday.addDays(7 * 20 + 1)});
        if (!run.done) {
            QTextStream(stderr) << "generation refused: " << run.refusal << '\n';
            return nullptr;
        }
    }
    auto *view = new View(&main);
    // Closing deletes the view; if it is never closed, main deletes it as its parent.
    view->setAttribute(Qt::WA_DeleteOnClose);
    view->show();
    return view;
}

// Large, with the dates scrolled on by 20 columns: the labels and the month and day rows stay.
QWidget *scrolledOn(FrozenGridView *grid, QWidget *window)
{
    // Resized first, since the scroll range depends on the viewport's size.
    window->resize(1180, 760);
    // Columns count from 0, so the number of frozen ones is also the index of the first that
    // scrolls.
    const int first = grid->grid().frozenColumns();
    // Both positions shift alike with the scroll offset, so their difference is the plain width of
    // 20 columns: 600 if each is 30 pixels wide.
    grid->horizontalScrollBar()->setValue(
        grid->columnViewportPosition(first + 20) - grid->columnViewportPosition(first));
    return window;
}

} // namespace

ROSTELA_SHOT(
    "50_view_jadwal", [](MDIfrmMainMenu &main) -> QWidget * { return openOnSampleTimetable<Frm_Report>(main); });

ROSTELA_SHOT("51_view_jadwal_scrolled", [](MDIfrmMainMenu &main) -> QWidget * {
    Frm_Report *view = openOnSampleTimetable<Frm_Report>(main);
    return view ? scrolledOn(view->MSFlexGrid1, view) : nullptr;
});

ROSTELA_SHOT("52_view_jadwal_dosen",
    [](MDIfrmMainMenu &main) -> QWidget * { return openOnSampleTimetable<Frm_Report_DN>(main); });

ROSTELA_SHOT("53_view_jadwal_dosen_scrolled", [](MDIfrmMainMenu &main) -> QWidget * {
    Frm_Report_DN *view = openOnSampleTimetable<Frm_Report_DN>(main);
    return view ? scrolledOn(view->MSFlexGrid1, view) : nullptr;
});

// Maximised on the screen, scrolled half-way down and on by 5 dates.
QWidget *maximisedMidway(FrozenGridView *grid, QWidget *window)
{
    window->showMaximized();
    window->resize(1280, 870);
    // Lets the new size take effect, so the scroll ranges used below are current.
    QTest::qWait(200);
    const int first = grid->grid().frozenColumns();
    grid->horizontalScrollBar()->setValue(
        grid->columnViewportPosition(first + 5) - grid->columnViewportPosition(first));
    grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum() / 2);
    return window;
}

ROSTELA_SHOT("54_view_jadwal_maximised", [](MDIfrmMainMenu &main) -> QWidget * {
    Frm_Report *view = openOnSampleTimetable<Frm_Report>(main);
    return view ? maximisedMidway(view->MSFlexGrid1, view) : nullptr;
});

ROSTELA_SHOT("55_view_jadwal_dosen_maximised", [](MDIfrmMainMenu &main) -> QWidget * {
    Frm_Report_DN *view = openOnSampleTimetable<Frm_Report_DN>(main);
    return view ? maximisedMidway(view->MSFlexGrid1, view) : nullptr;
});

// The documents the tool bars save, written where the screenshot script renders
// their first pages (ROSTELA_SHOT_DOCUMENTS names the folder).
template <class View> QWidget *savingDocuments(MDIfrmMainMenu &main, const std::function<void(View *)> &press)
{
    View *view = openOnSampleTimetable<View>(main);
    const QString folder = qEnvironmentVariable("ROSTELA_SHOT_DOCUMENTS");
    // With no folder named, the view is still grabbed, but press is not called and no document is
    // saved.
    if (!view || folder.isEmpty())
        return view;
    QDir().mkpath(folder);
    OutputDialogs::setSaveName([folder](QWidget *, const QString &, const QString &proposed, const QString &) {
        // Only the file name of the proposal is kept: out/plan.pdf becomes plan.pdf inside folder.
        return QDir(folder).filePath(QFileInfo(proposed).fileName());
    });
    press(view);
    // Cleared again so that the callback does not outlast this shot.
    OutputDialogs::setSaveName({});
    return view;
}

ROSTELA_SHOT("56_view_jadwal_documents", [](MDIfrmMainMenu &main) -> QWidget * {
    return savingDocuments<Frm_Report>(main, [](Frm_Report *view) { view->Output_Bar->cmd_Pdf->trigger(); });
});

ROSTELA_SHOT("57_view_jadwal_dosen_documents", [](MDIfrmMainMenu &main) -> QWidget * {
    return savingDocuments<Frm_Report_DN>(main, [](Frm_Report_DN *view) {
        // Both actions share the one callback, so their proposed names must differ to give two
        // files.
        view->Output_Bar->cmd_Pdf->trigger();
        view->Output_Bar->cmd_Daftar_Pdf->trigger();
    });
});

// The students' timetable of one semester and the rooms' timetable, each with its PDF.
ROSTELA_SHOT("58_view_jadwal_semester", [](MDIfrmMainMenu &main) -> QWidget * {
    return savingDocuments<Frm_Report_SMT>(main, [](Frm_Report_SMT *view) {
        view->resize(1180, 760);
        view->Output_Bar->cmd_Pdf->trigger();
    });
});

ROSTELA_SHOT("59_view_jadwal_ruang", [](MDIfrmMainMenu &main) -> QWidget * {
    return savingDocuments<Frm_Report_RG>(main, [](Frm_Report_RG *view) {
        view->resize(1180, 760);
        view->Output_Bar->cmd_Pdf->trigger();
    });
});
