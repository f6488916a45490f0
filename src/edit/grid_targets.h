#pragma once
// Where a dragged meeting may land in the two timetable grids: each cell it could
// be dropped on, the date and pair (or the meeting to swap with) it stands for,
// and whether the drop is allowed, with the reason when not.
#include "edit/timetable_edit.h"
#include "grids/timetable_grid.h"

#include <QHash>
#include <QRect>
#include <QSet>
#include <limits>
#include <optional>

namespace rostela {

enum class GridKind { Course, Lecturer };

// The meeting a cell shows (the first, when it shows several), by its first session.
std::optional<MeetingKey> meetingOfCell(const TimetableGrid &grid, int row, int column, const MeetingTargets &targets);

struct CellTarget {
    int row = 0;
    int column = 0;
    QDate date;
    int session = 0;                    // the pair's first session the drop would take
    std::optional<MeetingKey> swapWith; // a drop on another course's meeting swaps the two
    QString reason;                     // empty when the drop is allowed
    bool allowed() const { return reason.isEmpty(); }
};

// Every cell `meeting` could be dropped on, except its own: in the course grid the
// rows of its course in every date column (the meeting keeps its pair when the
// date allows it, else takes the first pair that is allowed) and the cells of other
// courses' meetings; in the lecturer grid the rows of its lecturer's block, each row
// its session, and the cells of other lecturers' meetings. Keyed by row and column.
// A pinned meeting (by offer code and number in `pinned`) is no swap partner.
// Swaps are judged only for the cells in `swapArea` (columns as x, rows as y): a
// term has tens of thousands of them, and the window asks for those in sight.
QHash<quint64, CellTarget> gridTargets(GridKind kind, const TimetableGrid &grid, const MeetingTargets &targets,
    const MeetingKey &meeting, const QSet<QPair<QString, int>> &pinned = {},
    const QRect &swapArea = QRect(0, 0, std::numeric_limits<int>::max(), std::numeric_limits<int>::max()));

// The swap a drop on cell (`row`, `column`) would be, when it shows another course's meeting.
std::optional<CellTarget> swapTarget(const TimetableGrid &grid, int row, int column, const MeetingTargets &targets,
    const MeetingKey &meeting, const QSet<QPair<QString, int>> &pinned = {});

inline quint64 cellKey(int row, int column)
{
    return (quint64(quint32(row)) << 32) | quint32(column);
}

} // namespace rostela
