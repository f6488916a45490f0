#pragma once
// Giving every meeting of a timetable a room: free in its sessions, large enough
// for its students, not on one of the room's unavailable dates.
#include "data/rooms.h"
#include "data/row_reader.h"
#include "generate/meeting_placement.h"

#include <QHash>
#include <QList>
#include <QString>

namespace rostela {

// A room taken by another term's row.
struct RoomUse {
    QDate tanggal;
    int session = 0;
    QString room;
};

// Sets the room of each meeting of `rows` (the rows of one offer code, date and
// meeting number), meeting by meeting in row order: the room the offer had last
// when `preferSame` and it fits, else the smallest room that fits (ties by code).
// A meeting no room fits keeps none. Returns how many meetings got no room.
int assignRooms(QList<JadualRow> &rows, const QHash<QString, int> &studentsOfCode, const QList<Room> &rooms,
    bool preferSame, const QList<RoomUse> &taken = {});

// Other terms' rooms from `from` on (every date when invalid).
QList<RoomUse> loadOtherRoomUse(
    const QSqlDatabase &db, const QString &year, const QString &semesterDigit, const QDate &from);
// What loadOtherRoomUse() reads, for a caller that sends its statements in one batch.
Statement otherRoomUseStatement(const QString &year, const QString &semesterDigit, const QDate &from);
QList<RoomUse> otherRoomUseOf(RowReader &rows);

} // namespace rostela
