/*
 * Finds, opens and reloads the timetable views of a main window. No list of open views is kept:
 * they are looked up among the owner's direct children by type, so a view must be created with
 * that owner to be found again.
 */
#include "views/view_windows.h"

#include "views/frm_report.h"
#include "views/frm_report_dn.h"
#include "views/frm_report_rg.h"
#include "views/frm_report_smt.h"
#include "views/term_chooser.h"

namespace rostela {

template <class T> T *openTimetableView(QWidget *owner, const std::optional<Term> &term)
{
    const std::optional<Term> wanted = term ? term : lastRunTerm();
    for (T *open : owner->findChildren<T *>(QString(), Qt::FindDirectChildrenOnly)) {
        // A closed view can remain a child until Qt carries out its deferred deletion, so hidden
        // ones are passed over.
        if (!open->isVisible() || !(open->shownTerm() == wanted))
            continue;
        open->refresh();
        open->raise();
        open->activateWindow();
        return open;
    }
    auto *view = new T(owner);
    view->setAttribute(Qt::WA_DeleteOnClose);
    // A new view that already shows the wanted term is not loaded a second time.
    if (term && !(view->shownTerm() == term))
        view->showTerm(*term);
    view->showMaximized();
    view->raise();
    view->activateWindow();
    return view;
}

// The template's body is visible only here, so each view type that other sources open needs its
// instantiation, or linking fails.
template Frm_Report *openTimetableView<Frm_Report>(QWidget *, const std::optional<Term> &);
template Frm_Report_DN *openTimetableView<Frm_Report_DN>(QWidget *, const std::optional<Term> &);
template Frm_Report_SMT *openTimetableView<Frm_Report_SMT>(QWidget *, const std::optional<Term> &);
template Frm_Report_RG *openTimetableView<Frm_Report_RG>(QWidget *, const std::optional<Term> &);

namespace {

template <class T> void refreshViews(QWidget *owner, const std::optional<Term> &term)
{
    // Without a term, every visible view of the type is reloaded.
    for (T *open : owner->findChildren<T *>(QString(), Qt::FindDirectChildrenOnly))
        if (open->isVisible() && (!term || open->shownTerm() == term))
            open->refresh();
}

} // namespace

void refreshOpenViews(QWidget *owner, const Term &term)
{
    if (!owner)
        return;
    refreshViews<Frm_Report>(owner, term);
    refreshViews<Frm_Report_DN>(owner, term);
    refreshViews<Frm_Report_SMT>(owner, term);
    // The room views follow the edit history, which a run and a repair change too.
}

void refreshAllOpenViews(QWidget *owner)
{
    if (!owner)
        return;
    refreshViews<Frm_Report>(owner, std::nullopt);
    refreshViews<Frm_Report_DN>(owner, std::nullopt);
    refreshViews<Frm_Report_SMT>(owner, std::nullopt);
    refreshViews<Frm_Report_RG>(owner, std::nullopt);
}

} // namespace rostela
