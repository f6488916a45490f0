#include "shots.h"

#include "app/mdi_main_menu.h"
#include "data/database.h"
#include "data/date_text.h"
#include "data/global_code.h"
#include "data/sql.h"
#include "views/frm_report.h"
#include "views/frm_report_dn.h"
#include "views/frozen_grid_view.h"

#include <QScrollBar>

using namespace rostela;

namespace {

// The sample's busiest term becomes the term of the "last run". When the sample
// holds no timetable, a plain weekly one is written for the window to read and
// taken back at once, so the scratch database stays as the sample made it.
template <class View>
View *openOnSampleTimetable(MDIfrmMainMenu &main)
{
    QSqlDatabase db = Conn_DB();
    QSqlQuery term = runSql(db, QStringLiteral("SELECT TAHUN, SEMESTER FROM DITAWAR_MK GROUP BY TAHUN, SEMESTER"
                                               " ORDER BY COUNT(*) DESC, TAHUN, SEMESTER LIMIT 1"));
    if (!term.next())
        return nullptr;
    const QString tahun = term.value(0).toString();
    const QString digit = term.value(1).toString();
    Global_Code::Gen_Tahun = tahun;
    Global_Code::Gen_Semester = digit;

    QSqlQuery stored = runSql(db, QStringLiteral("SELECT COUNT(*) FROM JADUAL_MK"));
    const bool fill = stored.next() && stored.value(0).toInt() == 0;
    if (fill) {
        db.transaction();
        QSqlQuery offers = runSql(db, QStringLiteral(
            "SELECT DITAWAR_MK.KODE_TAWAR, MATA_KULIAH.SKS_MK FROM DITAWAR_MK"
            " LEFT JOIN MATA_KULIAH ON MATA_KULIAH.KODE_MK = DITAWAR_MK.KODE_MK"
            " WHERE DITAWAR_MK.TAHUN = ? AND DITAWAR_MK.SEMESTER = ?"
            " ORDER BY MATA_KULIAH.SEMESTER_MK, MATA_KULIAH.SKS_MK DESC"), {tahun, digit});
        struct Slot { int day; int session; };
        const Slot pairs[] = {{0, 4}, {0, 6}, {1, 1}, {1, 3}, {1, 5}};
        QDate saturday(tahun.toInt(), digit == QLatin1String("0") ? 9 : 2, 1);
        while (saturday.dayOfWeek() != Qt::Saturday)
            saturday = saturday.addDays(1);
        for (int k = 0; offers.next(); ++k) {
            const Slot slot = pairs[k % 5];
            const int meetings = std::min(16, 4 * offers.value(1).toInt());
            for (int m = 0; m < meetings; ++m)
                for (int s : {slot.session, slot.session + 1})
                    runSql(db, QStringLiteral("INSERT INTO JADUAL_MK VALUES (?, ?, ?, ?)"),
                           {offers.value(0), dateValue(saturday.addDays(7 * m + slot.day)), QString::number(s), m + 1});
        }
    }
    auto *view = new View(&main);
    if (fill)
        db.rollback();
    view->setAttribute(Qt::WA_DeleteOnClose);
    view->show();
    return view;
}

// Large, with the dates scrolled on by 20 columns: the labels and the month and day rows stay.
QWidget *scrolledOn(FrozenGridView *grid, QWidget *window)
{
    window->resize(1180, 760);
    const int first = grid->grid().frozenColumns();
    grid->horizontalScrollBar()->setValue(grid->columnViewportPosition(first + 20) - grid->columnViewportPosition(first));
    return window;
}

} // namespace

ROSTELA_SHOT("50_view_jadwal", [](MDIfrmMainMenu &main) -> QWidget * {
    return openOnSampleTimetable<Frm_Report>(main);
});

ROSTELA_SHOT("51_view_jadwal_scrolled", [](MDIfrmMainMenu &main) -> QWidget * {
    Frm_Report *view = openOnSampleTimetable<Frm_Report>(main);
    return view ? scrolledOn(view->MSFlexGrid1, view) : nullptr;
});

ROSTELA_SHOT("52_view_jadwal_dosen", [](MDIfrmMainMenu &main) -> QWidget * {
    return openOnSampleTimetable<Frm_Report_DN>(main);
});

ROSTELA_SHOT("53_view_jadwal_dosen_scrolled", [](MDIfrmMainMenu &main) -> QWidget * {
    Frm_Report_DN *view = openOnSampleTimetable<Frm_Report_DN>(main);
    return view ? scrolledOn(view->MSFlexGrid1, view) : nullptr;
});
