#pragma once
// What loadRooms() reads, for a caller that sends its statements in one batch.
#include "data/row_reader.h"
#include "data/rooms.h"

namespace rostela {

Statement roomsStatement();
Statement roomsOffStatement();
QList<Room> roomsOf(RowReader &rooms, RowReader &off);

} // namespace rostela
