/*
 * Gives the meetings of a timetable their rooms and reads the room use of other terms that they
 * must keep clear of. The rows are grouped into meetings, and each meeting in turn takes a room
 * that is large enough, available on the date and free in all its sessions. Rooms already used by
 * other terms come in as `taken`, which the query functions at the end can supply. A room given to
 * one meeting counts as busy for the later ones, so the order of the rows affects the result.
 */
#include "generate/room_assignment.h"

#include "data/date_text.h"
#include "data/sql.h"
#include "data/stored_terms.h"

#include <QSqlQuery>

#include <algorithm>
#include <vector>

namespace rostela {

namespace {

// The day sits above the low 16 bits and the session in them: day 2460000 with sessions 4 and 5
// gives two neighbouring keys, and no session spills into another day.
quint64 slotKey(const QDate &date, int session)
{
    return (quint64(date.toJulianDay()) << 16) | quint16(session);
}

} // namespace

namespace {

// One greedy pass that never revisits a choice. It writes the rooms into `rows` and returns how
// many meetings found none.
int assignOnce(QList<JadualRow> &rows, const QHash<QString, int> &studentsOfCode, const QList<Room> &rooms,
    bool preferSame, const QList<RoomUse> &taken)
{
    // Smallest first: a small class leaves the large rooms to the large ones.
    std::vector<int> order(size_t(rooms.size()));
    for (int i = 0; i < rooms.size(); ++i)
        order[size_t(i)] = i;
    std::stable_sort(order.begin(), order.end(), [&rooms](int a, int b) {
        return rooms[a].capacity != rooms[b].capacity ? rooms[a].capacity < rooms[b].capacity
                                                      : rooms[a].code < rooms[b].code;
    });
    QHash<QString, int> indexOf;
    for (int i = 0; i < rooms.size(); ++i)
        indexOf.insert(rooms[i].code, i);
    QHash<quint64, QSet<int>> busy; // (date, session) -> rooms taken
    // A use of a room that is not in `rooms` is dropped, since that room cannot be chosen here.
    for (const RoomUse &use : taken) {
        const auto found = indexOf.constFind(use.room);
        if (found != indexOf.constEnd())
            busy[slotKey(use.tanggal, use.session)].insert(*found);
    }
    // The rows of each meeting, in the order of its first row.
    QHash<QString, int> meetingOf;
    std::vector<std::vector<int>> meetings;
    for (int i = 0; i < rows.size(); ++i) {
        const JadualRow &r = rows[i];
        // Sessions 4 and 5 of meeting 3 on one date share a key and so get one room. The date is
        // part of the key, which lets `fits` test `unavailable` against the first row alone.
        const QString key = r.kodeTawar + QLatin1Char('|') + QString::number(r.pertemuan) + QLatin1Char('|')
            + QString::number(r.tanggal.toJulianDay());
        auto it = meetingOf.constFind(key);
        if (it == meetingOf.constEnd()) {
            it = meetingOf.insert(key, int(meetings.size()));
            meetings.emplace_back();
        }
        meetings[size_t(*it)].push_back(i);
    }
    QHash<QString, int> lastRoom; // offer code -> room index
    int without = 0;
    for (const std::vector<int> &meeting : meetings) {
        const JadualRow &first = rows[meeting.front()];
        // A code without an entry counts as 0 students, so capacity rules out no room of 0 seats
        // or more.
        const int students = studentsOfCode.value(first.kodeTawar);
        auto fits = [&](int room) {
            const Room &r = rooms[room];
            if (r.capacity < students || r.unavailable.contains(first.tanggal))
                return false;
            for (int row : meeting) {
                const auto found = busy.constFind(slotKey(rows[row].tanggal, rows[row].session));
                if (found != busy.constEnd() && found->contains(room))
                    return false;
            }
            return true;
        };
        int chosen = -1;
        if (preferSame) {
            const auto last = lastRoom.constFind(first.kodeTawar);
            if (last != lastRoom.constEnd() && fits(*last))
                chosen = *last;
        }
        for (size_t k = 0; chosen < 0 && k < order.size(); ++k) {
            if (fits(order[k]))
                chosen = order[k];
        }
        if (chosen < 0) {
            ++without;
            continue;
        }
        lastRoom.insert(first.kodeTawar, chosen);
        for (int row : meeting) {
            rows[row].ruang = rooms[chosen].code;
            busy[slotKey(rows[row].tanggal, rows[row].session)].insert(chosen);
        }
    }
    return without;
}

} // namespace

int assignRooms(QList<JadualRow> &rows, const QHash<QString, int> &studentsOfCode, const QList<Room> &rooms,
    bool preferSame, const QList<RoomUse> &taken)
{
    // With no rooms the rows stay untouched and the result is 0, so 0 does not prove that every
    // meeting has a room.
    if (rooms.isEmpty())
        return 0;
    // Copied before the first pass writes to `rows`, so the second starts from the same input.
    QList<JadualRow> kept = rows;
    const int without = assignOnce(rows, studentsOfCode, rooms, preferSame, taken);
    if (without == 0 || !preferSame)
        return without;
    // Keeping a course in its room can take a room another meeting needed: the
    // best fit every time then decides, when it leaves fewer meetings without one.
    const int bestFit = assignOnce(kept, studentsOfCode, rooms, false, taken);
    // On a tie the same-room result stays: 2 against 2 keeps it, 1 against 2 replaces it.
    if (bestFit < without) {
        rows = kept;
        return bestFit;
    }
    return without;
}

Statement otherRoomUseStatement(const QString &year, const QString &semesterDigit, const QDate &from)
{
    // The values follow the order of the conditions: the date first, then those of the term.
    return Statement {
        QStringLiteral("SELECT TANGGAL, SESSION_KE, KODE_RUANG FROM JADUAL_RUANG WHERE TANGGAL >= ? AND NOT %1")
            .arg(termRowsSql()),
        QVariantList {from.isValid() ? dateValue(from) : QVariant(QStringLiteral("0000-00-00"))}
            + termRowsValues(Term {year, semesterDigit})};
}

QList<RoomUse> loadOtherRoomUse(
    const QSqlDatabase &db, const QString &year, const QString &semesterDigit, const QDate &from)
{
    return readRows(db, otherRoomUseStatement(year, semesterDigit, from), otherRoomUseOf);
}

QList<RoomUse> otherRoomUseOf(RowReader &q)
{
    QList<RoomUse> uses;
    // Columns are read by position, so this must match the SELECT order: date, session, room.
    while (q.next())
        uses.append({textToDate(q.text(0)), q.text(1).toInt(), q.text(2)});
    return uses;
}

} // namespace rostela
