#include "edit/grid_targets.h"

#include <QSet>

namespace rostela {

namespace {

// The lecturer grid's blocks: eight rows from row 3, block row a for session a.
constexpr int kFirstBlockRow = 3;
constexpr int kBlockRows = 8;

bool isMeetingRow(const CheckRow &r, const CellMeeting &m)
{
    return r.kodeTawar == m.kodeTawar && r.pertemuan == m.pertemuan && r.tanggal == m.tanggal;
}

MeetingKey keyOf(const CellMeeting &m, const MeetingTargets &targets)
{
    // The cell shows one row of the pair; the pair starts there or one before.
    bool before = false, after = false;
    for (const CheckRow &r : targets.input().rows) {
        if (!isMeetingRow(r, m))
            continue;
        const int s = r.sessionKe.toInt();
        after = after || s == m.session + 1;
        before = before || s == m.session - 1;
    }
    return MeetingKey {m.kodeTawar, m.pertemuan, m.tanggal, !after && before ? m.session - 1 : m.session};
}

bool sameMeeting(const CellMeeting &c, const MeetingKey &m)
{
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

QHash<quint64, CellTarget> gridTargets(GridKind kind, const TimetableGrid &grid, const MeetingTargets &targets,
    const MeetingKey &meeting, const QSet<QPair<QString, int>> &pinned)
{
    QHash<quint64, CellTarget> out;
    QList<int> dateColumns;
    for (int c = 0; c < grid.columnCount(); ++c) {
        if (grid.columnDate(c).isValid())
            dateColumns << c;
    }
    // The rows the dragged meeting moves within, and the other meetings' cells.
    QSet<int> ownRows;
    struct Other {
        int row, column;
        CellMeeting shown;
    };
    QList<Other> others;
    grid.forEachCellMeeting([&](int row, int column, const QVector<CellMeeting> &meetings) {
        for (const CellMeeting &m : meetings) {
            if (m.kodeTawar == meeting.kodeTawar) {
                if (kind == GridKind::Course)
                    ownRows << row;
                else if (sameMeeting(m, meeting))
                    ownRows << row;
            }
        }
        if (!meetings.isEmpty() && meetings.first().kodeTawar != meeting.kodeTawar)
            others.append({row, column, meetings.first()});
    });
    if (kind == GridKind::Lecturer && !ownRows.isEmpty()) {
        const int block = (*ownRows.cbegin() - kFirstBlockRow) / kBlockRows;
        ownRows.clear();
        for (int a = 0; a < kBlockRows; ++a)
            ownRows << kFirstBlockRow + kBlockRows * block + a;
    }

    // Swaps first: a drop on another course's meeting.
    for (const Other &o : others) {
        if (kind == GridKind::Course && ownRows.contains(o.row))
            continue;
        CellTarget t;
        t.row = o.row;
        t.column = o.column;
        const MeetingKey other = keyOf(o.shown, targets);
        t.date = other.tanggal;
        t.session = other.session;
        t.swapWith = other;
        if (pinned.contains(qMakePair(other.kodeTawar, other.pertemuan)))
            t.reason = pinnedText();
        else
            t.reason = swapRefusal(targets, meeting, other);
        out.insert(cellKey(t.row, t.column), t);
    }

    for (int c : dateColumns) {
        const QDate date = grid.columnDate(c);
        if (kind == GridKind::Course) {
            // The meeting keeps its pair where the date has it, else takes the first allowed.
            QList<int> pairs = sessionPairsOf(date);
            if (pairs.isEmpty())
                pairs << meeting.session;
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
            for (int row : ownRows) {
                t.row = row;
                out.insert(cellKey(row, c), t);
            }
        } else {
            for (int row : ownRows) {
                const int session = (row - kFirstBlockRow) % kBlockRows + 1;
                const quint64 at = cellKey(row, c);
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
