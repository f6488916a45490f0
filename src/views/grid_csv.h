#pragma once
// A timetable grid as CSV: what the window shows, for a spreadsheet.
#include "views/timetable_grid.h"

namespace rostela {

// RFC 4180 text, one CRLF-ended line per grid row from row 1, one field per grid
// column from column 1; a merged range repeats its text in every cell.
QString gridToCsv(const TimetableGrid &grid);

} // namespace rostela
