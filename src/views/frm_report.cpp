#include "views/frm_report.h"

#include "data/database.h"
#include "data/session.h"
#include "output/output_toolbar.h"
#include "views/course_grid.h"
#include "views/frozen_grid_view.h"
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
    source.term = [] { return Term{session().Gen_Tahun(), session().Gen_Semester()}; };
    Output_Bar = new OutputToolBar(source, this);
    addTimetableToolBar(this, Output_Bar);
    Form_Load();
}

void Frm_Report::Form_Load()
{
    loadTimetable(MSFlexGrid1, [] {
        return loadCourseGrid(Conn_DB(), rostela::session().Gen_Tahun(), rostela::session().Gen_Semester(), QLocale());
    });
}
