#include "views/frm_report_rg.h"

#include "data/database.h"
#include "grids/room_grid.h"
#include "views/frozen_grid_view.h"
#include "views/term_chooser.h"
#include "views/timetable_window.h"

using namespace rostela;

Frm_Report_RG::Frm_Report_RG(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_Report_RG"));
    MSFlexGrid1 = setUpTimetableWindow(this, QStringLiteral("Jadwal Ruang"), QSize(662, 364));
    Term_Chooser = addTermChooser(this);
    connect(Term_Chooser, &TermChooser::termChosen, this, &Frm_Report_RG::showTerm);
    m_term = lastRunTerm();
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
