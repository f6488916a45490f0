/*
 * Compares a term's stored timetable with its published versions. Both sides are first reduced by
 * slotsOf to one slot per meeting, the earliest session with its date and room, so every
 * comparison works on the same kind of map. changesSince pairs these slots course by course and
 * names the lecturer concerned, and changeLines turns its list into tab-separated text.
 * meetingsGoneSince and meetingSequences compare by offer code and meeting number instead, so a
 * renumbered meeting can count there while changesSince reports nothing.
 */
#include "edit/schedule_changes.h"

#include "data/db_error.h"
#include "data/rooms.h"
#include "data/sql.h"
#include "data/stored_terms.h"
#include "edit/timetable_versions.h"
#include "generate/generation_run.h"

#include <QSqlQuery>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <map>

namespace rostela {

namespace {

using MeetingId = QPair<QString, int>;

// Where a meeting stands. sameTime leaves the room out, so changesSince can tell a change of room
// from a move; operator== includes it, so a new room alone raises the number in meetingSequences.
struct SlotOf {
    QDate date;
    int session = 0;
    QString room;
    bool sameTime(const SlotOf &o) const { return date == o.date && session == o.session; }
    bool operator==(const SlotOf &o) const { return sameTime(o) && room == o.room; }
};

// Each meeting's date and first session, and the room of that session.
std::map<MeetingId, SlotOf> slotsOf(const QList<JadualRow> &rows, const QList<RoomRow> &rooms)
{
    // Rooms carry no meeting number, so they are looked up by code, day and session. If one such
    // place has several rooms, the last one read is kept.
    QHash<QString, QString> roomAt;
    for (const RoomRow &r : rooms)
        roomAt.insert(QStringLiteral("%1|%2|%3").arg(r.kodeTawar).arg(r.tanggal.toJulianDay()).arg(r.session), r.kodeRuang);
    auto roomOf = [&](const JadualRow &r) {
        return roomAt.value(QStringLiteral("%1|%2|%3").arg(r.kodeTawar).arg(r.tanggal.toJulianDay()).arg(r.session));
    };
    std::map<MeetingId, SlotOf> out;
    for (const JadualRow &r : rows) {
        const MeetingId id {r.kodeTawar, r.pertemuan};
        // Rows may come in any order: the earliest date and session wins. Rows for sessions 4 and
        // then 3 of one day give a slot at session 3, with the room of session 3.
        auto it = out.find(id);
        if (it == out.end())
            out.emplace(id, SlotOf {r.tanggal, r.session, roomOf(r)});
        else if (r.tanggal < it->second.date || (r.tanggal == it->second.date && r.session < it->second.session))
            it->second = SlotOf {r.tanggal, r.session, roomOf(r)};
    }
    return out;
}

std::map<MeetingId, SlotOf> versionSlots(const QSqlDatabase &db, const Term &term, int version)
{
    const VersionContent content = versionContent(db, term, version);
    return slotsOf(content.rows, content.rooms);
}

std::map<MeetingId, SlotOf> storedSlots(const QSqlDatabase &db, const Term &term)
{
    // The rows come first because their codes decide which rooms are read.
    const QList<JadualRow> rows = termTimetableRows(db, term);
    return slotsOf(rows, storedRoomsOf(db, codesOf(rows)));
}

// Gives, for example, "2026-03-02 3-4 A1" for session 3 in room A1. An invalid date gives an empty
// text, which is how the missing side of an added or removed meeting appears in changeLines.
QString slotText(const QDate &date, int session, const QString &room)
{
    if (!date.isValid())
        return QString();
    QString text = QStringLiteral("%1 %2-%3").arg(date.toString(Qt::ISODate)).arg(session).arg(session + 1);
    if (!room.isEmpty())
        text += QLatin1Char(' ') + room;
    return text;
}

// The clock time of a pair: the start of its first session to the end of its second.
QString pairHours(const QHash<int, QPair<QString, QString>> &times, int session)
{
    // A session without a stored time yields an empty pair, so the hours are given only when both
    // ends are known.
    const QString from = times.value(session).first, to = times.value(session + 1).second;
    if (from.isEmpty() || to.isEmpty())
        return QString();
    return from + QStringLiteral(" – ") + to;
}

} // namespace

bool versionExists(const QSqlDatabase &db, const Term &term, int version)
{
    return findVersion(db, term, version).has_value();
}

QList<ScheduleChange> changesSince(const QSqlDatabase &db, const Term &term, int version)
{
    // Checked before the version is read, so that an unknown number ends in a message and is not
    // compared as if it were an empty timetable, with every meeting new.
    if (!versionExists(db, term, version))
        throw AppError(0, QStringLiteral("Versi %1 jadwal semester ini tidak ada.").arg(version));
    const VersionContent content = versionContent(db, term, version);
    const std::map<MeetingId, SlotOf> was = slotsOf(content.rows, content.rooms);
    const std::map<MeetingId, SlotOf> now = storedSlots(db, term);
    QHash<QString, OfferedCourse> courseOf;
    for (const OfferedCourse &c : loadOfferedCourses(db, term.year, term.semester))
        courseOf.insert(c.kodeTawar, c);
    const QHash<QString, VersionOfferName> namedThen = versionOfferNames(db, content);
    QHash<int, QPair<QString, QString>> times;
    QSqlQuery q = runSql(db, QStringLiteral("SELECT SESSION_KE, MULAI, SELESAI FROM SESSION_KULIAH"));
    while (q.next())
        times.insert(q.value(0).toInt(), {q.value(1).toString(), q.value(2).toString()});
    // Whose a meeting is: now, the offer as it is made; then, as the version named it
    // (the lecturer it was sent to, also of an offer no longer made).
    auto whoNow = [&](ScheduleChange &c) {
        // An offer no longer in the term gives a default course here; its name then falls back to
        // the offer code and its lecturer to "-".
        const OfferedCourse course = courseOf.value(c.kodeTawar);
        c.namaMk = course.namaMk ? nameWithClass(*course.namaMk, course.kelas) : c.kodeTawar;
        c.kodeDn = course.kodeDn.value_or(QString());
        c.namaDn = course.namaDn.value_or(QStringLiteral("-"));
    };
    auto whoThen = [&](ScheduleChange &c) {
        // The present names are filled in first and then replaced only where the version has
        // something to say, so an offer the version did not name still gets a usable line.
        whoNow(c);
        const auto then = namedThen.constFind(c.kodeTawar);
        if (then == namedThen.constEnd())
            return;
        // An offer still made keeps its name with its class; the version knows the course only.
        if (!then->namaMk.isEmpty() && !courseOf.contains(c.kodeTawar))
            c.namaMk = then->namaMk;
        // The name is replaced together with the code, so the two can't end up belonging to
        // different lecturers. With no name in the version, the code stands in for it.
        if (!then->kodeDn.isEmpty() && then->kodeDn != c.kodeDn) {
            c.kodeDn = then->kodeDn;
            c.namaDn = then->namaDn.isEmpty() ? then->kodeDn : then->namaDn;
        }
    };
    QList<ScheduleChange> out;
    auto add = [&](ScheduleChange::Kind kind, const MeetingId &id, const SlotOf *from, const SlotOf *to) {
        ScheduleChange c;
        c.kind = kind;
        c.kodeTawar = id.first;
        c.pertemuan = id.second;
        // A removed meeting concerns the lecturer who had it in the version; the other kinds
        // concern the one who has the course now.
        if (kind == ScheduleChange::Kind::Removed)
            whoThen(c);
        else
            whoNow(c);
        // A null side leaves its date invalid and its texts empty. The sort below and slotText
        // both rely on the invalid date to recognise a missing side.
        if (from) {
            c.oldDate = from->date;
            c.oldSession = from->session;
            c.oldHours = pairHours(times, from->session);
            c.oldRoom = from->room;
        }
        if (to) {
            c.newDate = to->date;
            c.newSession = to->session;
            c.newHours = pairHours(times, to->session);
            c.newRoom = to->room;
        }
        out.append(c);
    };
    // Per course, a meeting on the same date and pair has not changed whatever its
    // number; the slots left are paired in date order as moves, the rest are new
    // or gone. So a meeting that moves past another of its course is one change.
    struct Held {
        SlotOf slot;
        int number = 0;
    };
    // For each code, the first list holds the version's meetings and the second the stored ones. A
    // course found on one side only still gets an entry, with the other list empty.
    std::map<QString, std::pair<std::vector<Held>, std::vector<Held>>> byCode;
    for (const auto &[id, slot] : was)
        byCode[id.first].first.push_back({slot, id.second});
    for (const auto &[id, slot] : now)
        byCode[id.first].second.push_back({slot, id.second});
    auto earlier = [](const Held &a, const Held &b) {
        return a.slot.date != b.slot.date ? a.slot.date < b.slot.date : a.slot.session < b.slot.session;
    };
    for (auto &[code, held] : byCode) {
        // Another lecturer now: every meeting of then is gone from the former one's list,
        // every meeting of now is new in the new one's, as their calendars have it.
        const auto then = namedThen.constFind(code);
        const auto course = courseOf.constFind(code);
        // This needs an offer that still exists and a version that knew its lecturer. An offer
        // that has lost its lecturer counts as changed too, since its empty code differs from the
        // former one.
        if (then != namedThen.constEnd() && course != courseOf.constEnd() && !then->kodeDn.isEmpty()
            && then->kodeDn != course->kodeDn.value_or(QString())) {
            for (const Held &h : held.first)
                add(ScheduleChange::Kind::Removed, {code, h.number}, &h.slot, nullptr);
            for (const Held &h : held.second)
                add(ScheduleChange::Kind::Added, {code, h.number}, nullptr, &h.slot);
            // Skips the pairing, which would otherwise list the same meetings a second time.
            continue;
        }
        std::vector<Held> gone, come;
        for (const Held &h : held.first) {
            // Equal times cancel out even when the number differs. If only the room differs, the
            // change is listed under the present number.
            const auto same = std::find_if(
                held.second.begin(), held.second.end(), [&](const Held &n) { return n.slot.sameTime(h.slot); });
            if (same == held.second.end())
                gone.push_back(h);
            else if (same->slot.room != h.slot.room)
                add(ScheduleChange::Kind::RoomChanged, {code, same->number}, &h.slot, &same->slot);
        }
        // The same test from the other side: what remains in `come` stands at a time the version
        // did not have for this course.
        for (const Held &h : held.second) {
            if (std::none_of(held.first.begin(), held.first.end(), [&](const Held &o) { return o.slot.sameTime(h.slot); }))
                come.push_back(h);
        }
        std::sort(gone.begin(), gone.end(), earlier);
        std::sort(come.begin(), come.end(), earlier);
        // Say meetings 1 and 2 stood on 2 and 9 March and now stand on 9 and 16 March. The 9th
        // cancels out, `gone` holds the 2nd and `come` the 16th, so one move is listed, as meeting
        // 2. Were the 16th not there, the 2nd would be listed as removed.
        const size_t paired = std::min(gone.size(), come.size());
        for (size_t i = 0; i < paired; ++i)
            add(ScheduleChange::Kind::Moved, {code, come[i].number}, &gone[i].slot, &come[i].slot);
        for (size_t i = paired; i < come.size(); ++i)
            add(ScheduleChange::Kind::Added, {code, come[i].number}, nullptr, &come[i].slot);
        for (size_t i = paired; i < gone.size(); ++i)
            add(ScheduleChange::Kind::Removed, {code, gone[i].number}, &gone[i].slot, nullptr);
    }
    std::stable_sort(out.begin(), out.end(), [](const ScheduleChange &a, const ScheduleChange &b) {
        if (a.namaDn != b.namaDn)
            return a.namaDn.localeAwareCompare(b.namaDn) < 0;
        // Moves and removals sort by the date the lecturer knew, additions by their new date, as
        // they have no old one.
        const QDate da = a.oldDate.isValid() ? a.oldDate : a.newDate;
        const QDate dbb = b.oldDate.isValid() ? b.oldDate : b.newDate;
        return da != dbb ? da < dbb : a.kodeTawar < b.kodeTawar;
    });
    return out;
}

// Only the key counts here, not the slot: a meeting that moved but kept its number is not gone. If
// a course shrinks from 14 meetings to 13 and is renumbered, number 14 is the one returned,
// whichever date was dropped.
QSet<QPair<QString, int>> meetingsGoneSince(const QSqlDatabase &db, const Term &term, int version)
{
    const std::map<MeetingId, SlotOf> was = versionSlots(db, term, version);
    const std::map<MeetingId, SlotOf> now = storedSlots(db, term);
    QSet<MeetingId> gone;
    for (const auto &entry : was) {
        if (now.find(entry.first) == now.end())
            gone.insert(entry.first);
    }
    return gone;
}

// Goes through the versions in the order listVersions gives them and counts, for each meeting, how
// often its slot differs from the one last seen.
QHash<QPair<QString, int>, int> meetingSequences(const QSqlDatabase &db, const Term &term)
{
    QList<std::map<MeetingId, SlotOf>> states;
    for (const TimetableVersion &v : listVersions(db, term))
        states.append(versionSlots(db, term, v.number));
    // The stored timetable goes last, because each state is compared with those handled before it.
    states.append(storedSlots(db, term));
    QHash<MeetingId, int> sequence;
    QHash<MeetingId, SlotOf> last;
    for (const std::map<MeetingId, SlotOf> &state : states) {
        for (const auto &[id, slot] : state) {
            // `last` keeps a meeting's slot through states that lack it, so one that disappears
            // and returns elsewhere counts one change. A meeting that didn't change gets no entry,
            // which value() reads as 0. With a new room in version 2 and a new date in the stored
            // timetable, the result is 2.
            const auto it = last.constFind(id);
            if (it != last.constEnd() && !(*it == slot))
                ++sequence[id];
            last.insert(id, slot);
        }
    }
    return sequence;
}

QStringList changeLines(const QList<ScheduleChange> &changes)
{
    QStringList lines;
    for (const ScheduleChange &c : changes) {
        const QString kind = c.kind == ScheduleChange::Kind::Moved ? QStringLiteral("pindah")
            : c.kind == ScheduleChange::Kind::Added                 ? QStringLiteral("baru")
            : c.kind == ScheduleChange::Kind::RoomChanged           ? QStringLiteral("ruang")
                                                                    : QStringLiteral("batal");
        // An empty slot still takes its column, so each line has six fields: an added meeting has
        // nothing in the fourth, a removed one nothing in the fifth.
        lines << QStringList {c.namaDn, c.namaMk, QString::number(c.pertemuan),
            slotText(c.oldDate, c.oldSession, c.oldRoom), slotText(c.newDate, c.newSession, c.newRoom), kind}
                     .join(QLatin1Char('\t'));
    }
    return lines;
}

} // namespace rostela
