/*
 * Shows the stored room timetable of one term in a dialog and reloads it when that term is edited.
 * The constructor, the term chooser, refresh() and the edit history's signal all end in
 * Form_Load(), which reads the database again for m_term.
 */
#include "views/frm_report_rg.h"

#include "data/database.h"
#include "edit/edit_history.h"
#include "grids/room_grid.h"
#include "views/frozen_grid_view.h"
#include "views/output_toolbar.h"
#include "views/term_chooser.h"
#include "views/timetable_window.h"

using namespace rostela;

Frm_Report_RG::Frm_Report_RG(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_Report_RG"));
    MSFlexGrid1 = setUpTimetableWindow(this, QStringLiteral("Jadwal Ruang"), QSize(662, 364));
    OutputSource source;
    source.view = TimetableView::Room;
    source.topic = QStringLiteral("Jadwal Ruang");
    source.database = [] { return Conn_DB(); };
    // Evaluated at each call, so output follows the term shown then, not the one at construction;
    // without a term it gets a default Term.
    source.term = [this] { return m_term.value_or(Term {}); };
    Output_Bar = new OutputToolBar(source, this);
    addTimetableToolBar(this, Output_Bar);
    Term_Chooser = addTermChooser(this);
    connect(Term_Chooser, &TermChooser::termChosen, this, &Frm_Report_RG::showTerm);
    // A hand change, an undo, a repair or a new run of the term shown moves meetings between rooms.
    connect(&EditHistory::instance(), &EditHistory::changed, this, [this](const Term &changed) {
        // m_term is tested before it is dereferenced, as it may be empty.
        if (isVisible() && m_term && *m_term == changed)
            refresh();
    });
    m_term = lastRunTerm();
    // Form_Load() uses both the grid and Term_Chooser, so they must exist by now.
    Form_Load();
}

void Frm_Report_RG::showTerm(const Term &term)
{
    m_term = term;
    Form_Load();
}

void Frm_Report_RG::refresh()
{
    Form_Load();
}

void Frm_Report_RG::Form_Load()
{
    loadTimetable(MSFlexGrid1, [this] {
        Term_Chooser->setTerms(termsWithTimetable(Conn_DB()), m_term);
        const Term term = m_term.value_or(Term {});
        return loadRoomGrid(Conn_DB(), term.year, term.semester, QLocale());
    });
    setWindowTitle(termCaption(QStringLiteral("Jadwal Ruang"), QStringLiteral("Jadwal Ruang"), m_term));
}
