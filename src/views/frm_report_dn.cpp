#include "views/frm_report_dn.h"

#include "data/database.h"
#include "views/frozen_grid_view.h"
#include "views/lecturer_grid.h"
#include "views/timetable_window.h"

using namespace rostela;

Frm_Report_DN::Frm_Report_DN(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_Report_DN"));
    MSFlexGrid1 = setUpTimetableWindow(this, QStringLiteral("View Jadwal Dosen"), QSize(658, 362));
    Form_Load();
}

void Frm_Report_DN::Form_Load()
{
    loadTimetable(MSFlexGrid1, [] { return loadLecturerGrid(Conn_DB(), QLocale()); });
}
