#pragma once
// A timetable grid as CSV: what the window shows, for a spreadsheet.
#include "grids/timetable_grid.h"

#include <QIODevice>

namespace rostela {

// RFC 4180 text in UTF-8, one CRLF-ended line per grid row from row 1, one field
// per grid column from column 1; a merged range repeats its text in every cell.
// A cell a spreadsheet would run as a formula is written with a leading apostrophe.
// Written a piece at a time as it is made; throws OutputError when `out` refuses one.
void writeGridCsv(const TimetableGrid &grid, QIODevice &out);

// The whole CSV as text, for a caller that wants it in memory.
QString gridToCsv(const TimetableGrid &grid);

// One field as the CSV holds it.
QString csvField(const QString &text);

} // namespace rostela
