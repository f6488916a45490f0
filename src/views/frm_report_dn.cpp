#include "views/frm_report_dn.h"

#include "data/database.h"
#include "data/session.h"
#include "output/output_toolbar.h"
#include "views/frozen_grid_view.h"
#include "views/lecturer_grid.h"
#include "views/timetable_window.h"

using namespace rostela;

Frm_Report_DN::Frm_Report_DN(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_Report_DN"));
    MSFlexGrid1 = setUpTimetableWindow(this, QStringLiteral("View Jadwal Dosen"), QSize(658, 362));
    OutputSource source;
    source.view = TimetableView::Lecturer;
    source.topic = QStringLiteral("View Jadwal Dosen");
    source.database = [] { return Conn_DB(); };
    source.term = [] { return Term{session().Gen_Tahun(), session().Gen_Semester()}; };
    Output_Bar = new OutputToolBar(source, this);
    addTimetableToolBar(this, Output_Bar);
    Form_Load();
}

void Frm_Report_DN::Form_Load()
{
    loadTimetable(MSFlexGrid1, [] { return loadLecturerGrid(Conn_DB(), QLocale()); });
}
