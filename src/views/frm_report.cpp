#include "views/frm_report.h"

#include "data/database.h"
#include "data/session.h"
#include "views/course_grid.h"
#include "views/frozen_grid_view.h"
#include "views/timetable_window.h"

using namespace rostela;

Frm_Report::Frm_Report(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_Report"));
    MSFlexGrid1 = setUpTimetableWindow(this, QStringLiteral("View Jadwal"), QSize(662, 364));
    Form_Load();
}

void Frm_Report::Form_Load()
{
    loadTimetable(MSFlexGrid1, [] {
        return loadCourseGrid(Conn_DB(), rostela::session().Gen_Tahun(), rostela::session().Gen_Semester(), QLocale());
    });
}
