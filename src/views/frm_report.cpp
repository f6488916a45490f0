#include "views/frm_report.h"

#include "data/database.h"
#include "data/session.h"
#include "grids/course_grid.h"
#include "views/frozen_grid_view.h"
#include "views/output_toolbar.h"
#include "views/term_chooser.h"
#include "views/timetable_window.h"

using namespace rostela;

Frm_Report::Frm_Report(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_Report"));
    MSFlexGrid1 = setUpTimetableWindow(this, QStringLiteral("View Jadwal"), QSize(662, 364));
    OutputSource source;
    source.view = TimetableView::Course;
    source.topic = QStringLiteral("View Jadwal");
    source.database = [] { return Conn_DB(); };
    source.term = [this] { return m_term.value_or(Term {}); };
    Output_Bar = new OutputToolBar(source, this);
    addTimetableToolBar(this, Output_Bar);
    Term_Chooser = addTermChooser(this);
    connect(Term_Chooser, &TermChooser::termChosen, this, &Frm_Report::showTerm);
    m_term = lastRunTerm();
    Form_Load();
}

void Frm_Report::showTerm(const Term &term)
{
    m_term = term;
    Form_Load();
}

void Frm_Report::Form_Load()
{
    setWindowTitle(termCaption(QStringLiteral("Jadwal Kuliah"), QStringLiteral("View Jadwal"), m_term));
    loadTimetable(MSFlexGrid1, [this] {
        Term_Chooser->setTerms(termsWithTimetable(Conn_DB()), m_term);
        const Term term = m_term.value_or(Term {});
        return loadCourseGrid(Conn_DB(), term.year, term.semester, QLocale());
    });
}
