#include "views/frm_report.h"

#include "data/database.h"
#include "data/session.h"
#include "grids/course_grid.h"
#include "views/frm_report_smt.h"
#include "views/frozen_grid_view.h"
#include "views/output_toolbar.h"
#include "views/term_chooser.h"
#include "views/timetable_window.h"
#include "views/view_windows.h"

#include <QAction>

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
    cmd_Semester = Output_Bar->addAction(QStringLiteral("Jadwal per Semester"));
    cmd_Semester->setObjectName(QStringLiteral("cmd_Semester"));
    cmd_Semester->setToolTip(QStringLiteral("Jadwal satu semester kurikulum, untuk mahasiswanya"));
    if (QWidget *button = Output_Bar->widgetForAction(cmd_Semester))
        button->setFocusPolicy(Qt::StrongFocus);
    connect(cmd_Semester, &QAction::triggered, this,
        [this] { openTimetableView<Frm_Report_SMT>(parentWidget() ? parentWidget() : this, m_term); });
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

void Frm_Report::refresh()
{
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
