/*
 * Shows the timetable of one curriculum semester within one term. showTerm() and showSemester()
 * each store their half of the choice in m_term or m_semester and call Form_Load(). That load
 * lists the term's semesters, settles which one to show, refills the combo box and then builds the
 * grid, so m_semester can change during a load.
 */
#include "views/frm_report_smt.h"

#include "data/database.h"
#include "data/session.h"
#include "grids/semester_grid.h"
#include "views/frozen_grid_view.h"
#include "views/output_toolbar.h"
#include "views/term_chooser.h"
#include "views/timetable_window.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>

using namespace rostela;

Frm_Report_SMT::Frm_Report_SMT(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_Report_SMT"));
    MSFlexGrid1 = setUpTimetableWindow(this, QStringLiteral("Jadwal per Semester"), QSize(662, 364));
    OutputSource source;
    source.view = TimetableView::Semester;
    source.topic = QStringLiteral("Jadwal per Semester");
    source.database = [] { return Conn_DB(); };
    source.term = [this] { return m_term.value_or(Term {}); };
    source.semesterMk = [this] { return m_semester; };
    Output_Bar = new OutputToolBar(source, this);
    addTimetableToolBar(this, Output_Bar);
    Term_Chooser = addTermChooser(this);
    // The semester chooser beside the term's.
    lblSemester = new QLabel(QStringLiteral("Semester &MK :"), Term_Chooser);
    lblSemester->setObjectName(QStringLiteral("lblSemester"));
    cboSemester = new QComboBox(Term_Chooser);
    cboSemester->setObjectName(QStringLiteral("cboSemester"));
    cboSemester->setMinimumContentsLength(3);
    cboSemester->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    lblSemester->setBuddy(cboSemester);
    if (auto *row = qobject_cast<QHBoxLayout *>(Term_Chooser->layout())) {
        // The 12 pixel gap goes in at index 2, which puts the label at 3 and the box at 4, after
        // the row's first two items.
        row->insertSpacing(2, 12);
        row->insertWidget(3, lblSemester);
        row->insertWidget(4, cboSemester);
    }
    setTabOrder(Term_Chooser->cboTerm, cboSemester);
    connect(Term_Chooser, &TermChooser::termChosen, this, &Frm_Report_SMT::showTerm);
    // textActivated comes only from a user's choice, so the refill in Form_Load() cannot start
    // another load through it.
    connect(cboSemester, &QComboBox::textActivated, this, &Frm_Report_SMT::showSemester);
    m_term = lastRunTerm();
    Form_Load();
}

void Frm_Report_SMT::showTerm(const Term &term)
{
    m_term = term;
    Form_Load();
}

void Frm_Report_SMT::showSemester(const QString &semesterMk)
{
    m_semester = semesterMk;
    Form_Load();
}

void Frm_Report_SMT::refresh()
{
    Form_Load();
}

void Frm_Report_SMT::Form_Load()
{
    loadTimetable(MSFlexGrid1, [this] {
        Term_Chooser->setTerms(termsWithTimetable(Conn_DB()), m_term);
        const Term term = m_term.value_or(Term {});
        const QStringList semesters = curriculumSemesters(Conn_DB(), term.year, term.semester);
        // Keeps the choice where the term has it: "3" stays with 1, 3, 5 but becomes "2" with 2,
        // 4. An empty list gives an empty string.
        if (!semesters.contains(m_semester))
            m_semester = semesters.value(0);
        {
            // Keeps the box from announcing passing states while it is cleared and refilled;
            // signals return at the end of this block.
            const QSignalBlocker quiet(cboSemester);
            cboSemester->clear();
            cboSemester->addItems(semesters);
            // With no semesters indexOf() gives -1, which leaves the box without a current item.
            cboSemester->setCurrentIndex(int(semesters.indexOf(m_semester)));
            cboSemester->setEnabled(!semesters.isEmpty());
        }
        return loadSemesterGrid(Conn_DB(), term.year, term.semester, m_semester, QLocale());
    });
    // Chosen after the loadTimetable() call because its loader may replace m_semester; "3" gives
    // "Jadwal Semester 3".
    const QString topic = m_semester.isEmpty() ? QStringLiteral("Jadwal per Semester")
                                               : QStringLiteral("Jadwal Semester ") + m_semester;
    setWindowTitle(termCaption(topic, QStringLiteral("Jadwal per Semester"), m_term));
}
