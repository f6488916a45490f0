/*
 * Works out which grid cells a dragged meeting can be dropped on and what each drop would mean.
 * gridTargets() first finds the rows the meeting moves within, then collects swaps with other
 * courses' meetings, then moves to other dates or sessions. The result is keyed by cellKey(), and
 * a target with an empty reason is allowed while the others carry the text of their refusal.
 * MeetingTargets supplies the rules, and nothing here changes the timetable.
 */
#include "edit/grid_targets.h"

#include <QSet>

#include <limits>

namespace rostela {

namespace {

// The lecturer grid's blocks: eight rows from row 3, block row a for session a.
constexpr int kFirstBlockRow = 3;
// With eight rows a block, row 14 lies in block (14 - 3) / 8 = 1, which spans rows 11 to 18, and
// stands for session (14 - 3) % 8 + 1 = 4.
constexpr int kBlockRows = 8;

MeetingKey keyOf(const CellMeeting &m, const MeetingTargets &targets)
{
    // The cell shows one row of the pair; the pair starts there or one before.
    return MeetingKey {
        m.kodeTawar, m.pertemuan, m.tanggal, targets.pairStart(m.kodeTawar, m.pertemuan, m.tanggal, m.session)};
}

bool sameMeeting(const CellMeeting &c, const MeetingKey &m)
{
    // A meeting fills two sessions in a row, so one starting at session 3 also matches the cell of
    // session 4.
    return c.kodeTawar == m.kodeTawar && c.pertemuan == m.pertemuan && c.tanggal == m.tanggal
        && (c.session == m.session || c.session == m.session + 1);
}

QString pinnedText()
{
    return QString::fromUtf8(kMsgMeetingPinned);
}

} // namespace

std::optional<MeetingKey> meetingOfCell(const TimetableGrid &grid, int row, int column, const MeetingTargets &targets)
{
    const QVector<CellMeeting> shown = grid.cellMeetings(row, column);
    if (shown.isEmpty())
        return std::nullopt;
    return keyOf(shown.first(), targets);
}

std::optional<CellTarget> swapTarget(const TimetableGrid &grid, int row, int column, const MeetingTargets &targets,
    const MeetingKey &meeting, const QSet<QPair<QString, int>> &pinned)
{
    const QVector<CellMeeting> shown = grid.cellMeetings(row, column);
    // Meetings of the dragged course itself are no swap partners; an empty cell is left for the
    // moves.
    if (shown.isEmpty() || shown.first().kodeTawar == meeting.kodeTawar)
        return std::nullopt;
    CellTarget t;
    t.row = row;
    t.column = column;
    const MeetingKey other = keyOf(shown.first(), targets);
    t.date = other.tanggal;
    t.session = other.session;
    t.swapWith = other;
    // A pin is tested before the swap rules, so its message wins when both would refuse.
    if (pinned.contains(qMakePair(other.kodeTawar, other.pertemuan)))
        t.reason = pinnedText();
    else
        t.reason = swapRefusal(targets, meeting, other);
    return t;
}

QHash<quint64, CellTarget> gridTargets(GridKind kind, const TimetableGrid &grid, const MeetingTargets &targets,
    const MeetingKey &meeting, const QSet<QPair<QString, int>> &pinned, const QRect &swapArea)
{
    QHash<quint64, CellTarget> out;
    QList<int> dateColumns;
    for (int c = 0; c < grid.columnCount(); ++c) {
        if (grid.columnDate(c).isValid())
            dateColumns << c;
    }
    // The rows the dragged meeting moves within: its course's two, or its lecturer's block.
    QSet<int> ownRows;
    for (const QPoint &cell : grid.cellsOfCode(meeting.kodeTawar)) {
        if (kind == GridKind::Course) {
            ownRows << cell.y();
            continue;
        }
        // In the lecturer grid a cell counts only when it shows this very meeting, not another one
        // of the same course.
        for (const CellMeeting &m : grid.cellMeetings(cell.y(), cell.x())) {
            if (sameMeeting(m, meeting))
                ownRows << cell.y();
        }
    }
    if (kind == GridKind::Lecturer && !ownRows.isEmpty()) {
        // One row is enough to find the block, whichever the set yields first. If the meeting
        // isn't shown, ownRows stays empty and no moves are offered.
        const int block = (*ownRows.cbegin() - kFirstBlockRow) / kBlockRows;
        ownRows.clear();
        for (int a = 0; a < kBlockRows; ++a)
            ownRows << kFirstBlockRow + kBlockRows * block + a;
    }

    // Swaps first: a drop on another course's meeting, in the area the caller looks
    // at, and in the lecturer's own block.
    auto swapAt = [&](int row, int column) {
        // The swap area and the lecturer's block can overlap; a cell already worked out isn't
        // checked again.
        if (out.contains(cellKey(row, column)))
            return;
        if (const std::optional<CellTarget> t = swapTarget(grid, row, column, targets, meeting, pinned))
            out.insert(cellKey(row, column), *t);
    };
    // Frozen rows are never drop targets. A null swapArea has its bottom at -1, so the loop
    // doesn't run.
    const int firstRow = std::max(swapArea.top(), grid.frozenRows());
    const int lastRow = int(std::min<qint64>(qint64(swapArea.bottom()), grid.rowCount() - 1));
    for (int row = firstRow; row <= lastRow; ++row) {
        // A course's own rows are left to the moves below.
        if (kind == GridKind::Course && ownRows.contains(row))
            continue;
        for (int c : dateColumns) {
            if (swapArea.contains(c, row))
                swapAt(row, c);
        }
    }
    if (kind == GridKind::Lecturer) {
        for (int row : ownRows)
            for (int c : dateColumns)
                swapAt(row, c);
    }

    for (int c : dateColumns) {
        const QDate date = grid.columnDate(c);
        if (kind == GridKind::Course) {
            // The meeting keeps its pair where the date has it, else takes the first allowed.
            QList<int> pairs = sessionPairsOf(date);
            // A date without pairs is still tried with the present session, so that
            // targets.reasons() can say why it is refused.
            if (pairs.isEmpty())
                pairs << meeting.session;
            // With pairs 1, 3, 5 and a meeting at 3 the order becomes 3, 1, 5; on the meeting's
            // own date 3 is then taken out, leaving 1, 5.
            if (pairs.removeAll(meeting.session))
                pairs.prepend(meeting.session);
            if (date == meeting.tanggal)
                pairs.removeAll(meeting.session);
            if (pairs.isEmpty())
                continue;
            CellTarget t;
            t.column = c;
            t.date = date;
            t.session = pairs.first();
            // The first pair without objections wins and clears the reason noted before. If all
            // are refused, the target keeps the first pair and its first reason.
            for (int session : pairs) {
                const QList<TargetReason> reasons = targets.reasons(meeting, date, session);
                if (reasons.isEmpty()) {
                    t.session = session;
                    t.reason.clear();
                    break;
                }
                if (t.reason.isEmpty() && session == pairs.first())
                    t.reason = reasons.first().text;
            }
            // The date decides the drop here, so each of the course's rows gets the same target.
            for (int row : ownRows) {
                t.row = row;
                out.insert(cellKey(row, c), t);
            }
        } else {
            // Here the row fixes the session, so each cell is judged by itself and no other
            // session is tried in its place.
            for (int row : ownRows) {
                const int session = (row - kFirstBlockRow) % kBlockRows + 1;
                const quint64 at = cellKey(row, c);
                // The two cells the meeting already fills are not offered as targets.
                if (date == meeting.tanggal && (session == meeting.session || session == meeting.session + 1))
                    continue;
                if (out.contains(at))
                    continue; // a swap with the lecturer's other course
                CellTarget t {row, c, date, session, std::nullopt, QString()};
                const QList<TargetReason> reasons = targets.reasons(meeting, date, session);
                if (!reasons.isEmpty())
                    t.reason = reasons.first().text;
                out.insert(at, t);
            }
        }
    }
    return out;
}

} // namespace rostela
