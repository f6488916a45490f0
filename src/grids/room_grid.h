#pragma once
// The room timetable of one term: one row per room and session, one column per
// teaching date, each entry the course (with its class) held there.
#include "grids/timetable_grid.h"

#include <QSqlDatabase>

namespace rostela {

// The rooms by code, the sessions of SESSION_KULIAH in their order under each;
// the tip of an entry names the course and its lecturer. A term without rooms
// shows the empty box. Throws DbError when a query fails.
TimetableGrid loadRoomGrid(
    const QSqlDatabase &db, const QString &tahun, const QString &semesterDigit, const QLocale &locale);

} // namespace rostela
