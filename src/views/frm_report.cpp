#include "views/frm_report.h"

#include "data/database.h"
#include "data/db_error.h"
#include "data/session.h"
#include "generate/timetable_check.h"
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
    markFindings();
}

void Frm_Report::markFindings()
{
    // The check's findings on the cells they are about; a check that cannot read
    // leaves the grid unmarked, since the grid itself is shown.
    if (!m_term)
        return;
    QList<Finding> findings;
    try {
        findings = checkTimetable(loadCheckInput(Conn_DB(), m_term->year, m_term->semester));
    } catch (const DbError &) {
        return;
    }
    const TimetableGrid &grid = MSFlexGrid1->grid();
    QHash<QPair<int, int>, QString> marks;
    for (const Finding &f : findings) {
        const int column = grid.columnOfDate(f.tanggal);
        const int row = courseRow(f.namaMk);
        if (column < 0 || row < 0)
            continue;
        for (int r : {row, row + 1}) {
            QString &text = marks[{r, column}];
            if (!text.contains(f.text))
                text = text.isEmpty() ? f.text : text + QLatin1Char('\n') + f.text;
        }
    }
    MSFlexGrid1->setMarks(marks);
}

int Frm_Report::courseRow(const QString &namaMk) const
{
    const TimetableGrid &grid = MSFlexGrid1->grid();
    for (int r = grid.frozenRows(); r < grid.rowCount(); ++r)
        if (!namaMk.isEmpty() && grid.text(r, 1) == namaMk)
            return r;
    return -1;
}

bool Frm_Report::showCell(const QString &namaMk, const QDate &date)
{
    const int row = courseRow(namaMk);
    const int column = MSFlexGrid1->grid().columnOfDate(date);
    if (row < 0 || column < 0)
        return false;
    MSFlexGrid1->selectCell(row, column);
    return true;
}
