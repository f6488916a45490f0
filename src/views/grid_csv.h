#pragma once
// A timetable grid as CSV: what the window shows, for a spreadsheet.
#include "views/timetable_grid.h"

class QIODevice;

namespace rostela {

// RFC 4180 text, one CRLF-ended line per grid row from row 1, one field per grid
// column from column 1; a merged range repeats its text in every cell.
QString gridToCsv(const TimetableGrid &grid);

// The same text in UTF-8, written to `out` as it is made, a piece at a time.
// False when `out` refuses a write.
bool writeGridCsv(const TimetableGrid &grid, QIODevice &out);

} // namespace rostela
