/*
 * Edits the stored timetable by hand: moves a meeting, swaps two, pins or unpins them, and undoes
 * or redoes such a change. Each edit goes through runEdit, which opens a transaction and takes the
 * write lock before anything is read. Inside it the edit reads the rows, pins and rooms of the
 * courses concerned, checks them against what the caller saw, and hands complete new lists to
 * writeCodes. The outcome carries either a refusal text or a TimetableChange with the lists before
 * and after, which applyChange can later write in either direction. Meetings are numbered by date
 * within a course, so moves and swaps renumber them and carry the pins along.
 */
#include "edit/timetable_edit.h"

#include "data/date_text.h"
#include "data/rooms.h"
#include "data/sql.h"
#include "data/store.h"
#include "data/stored_terms.h"
#include "generate/generation_run.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <map>

namespace rostela {

namespace {

// Leaves the transaction when the timetable lock is not to be had. It is thrown by lockForEdit and
// caught in runEdit, which turns it into a refusal, so callers don't see it.
struct OtherEdit { };

// Takes the write lock before the first read, so that what the edit judges is
// what it writes over: the server's timetable lock (runs and edits wait for each
// other), a file's one writer.
void lockForEdit(const QSqlDatabase &db)
{
    if (isServerStore(db)) {
        if (!lockTimetable(db))
            throw OtherEdit {};
    } else {
        // The condition matches no row, so nothing is deleted, but as a write statement it claims
        // the file's write lock before the edit reads.
        runSql(db, QStringLiteral("DELETE FROM JADUAL_KUNCI WHERE 1 = 0"));
    }
}

} // namespace

// Runs `work` inside one locked transaction. `work` reports a refusal by setting `refusal` and
// returning with `done` false, having written nothing. Exceptions other than OtherEdit pass
// through to the caller.
EditOutcome runEdit(const QSqlDatabase &db, const std::function<void(EditOutcome &)> &work)
{
    EditOutcome out;
    try {
        inTransaction(db, [&] {
            lockForEdit(db);
            work(out);
        });
    } catch (const OtherEdit &) {
        out = EditOutcome {};
        out.refusal = QString::fromUtf8(kMsgOtherEdit);
    }
    // Without `done` nothing was written, so no change is handed out that a caller could try to
    // undo.
    if (!out.done)
        out.change = TimetableChange {};
    return out;
}

namespace {

// Compares all four values of a row, so that two lists with the same rows sort into the same
// order. sameSet depends on that.
bool rowLess(const JadualRow &a, const JadualRow &b)
{
    if (a.kodeTawar != b.kodeTawar)
        return a.kodeTawar < b.kodeTawar;
    if (a.tanggal != b.tanggal)
        return a.tanggal < b.tanggal;
    if (a.session != b.session)
        return a.session < b.session;
    return a.pertemuan < b.pertemuan;
}

// Takes copies and sorts them, so the callers' lists keep their order. Duplicates count: a row
// held twice on one side and once on the other makes the sets differ.
template <typename T, typename Less> bool sameSet(QList<T> a, QList<T> b, Less less)
{
    std::sort(a.begin(), a.end(), less);
    std::sort(b.begin(), b.end(), less);
    return a == b;
}

// True only when both sessions of the pair are there under this code, number and date: for a
// meeting at session 3, rows for 3 and 4. A meeting moved or renumbered since the caller read it
// fails the test, which is how the edits notice an outdated key.
bool holdsMeeting(const QList<JadualRow> &rows, const MeetingKey &m)
{
    bool first = false, second = false;
    for (const JadualRow &r : rows) {
        if (r.kodeTawar != m.kodeTawar || r.pertemuan != m.pertemuan || r.tanggal != m.tanggal)
            continue;
        first = first || r.session == m.session;
        second = second || r.session == m.session + 1;
    }
    return first && second;
}

// The rows of `rows` with the meeting `m` put at `date` and the pair from `session`.
QList<JadualRow> withMeetingAt(QList<JadualRow> rows, const MeetingKey &m, const QDate &date, int session)
{
    for (JadualRow &r : rows) {
        if (r.kodeTawar != m.kodeTawar || r.pertemuan != m.pertemuan || r.tanggal != m.tanggal)
            continue;
        if (r.session == m.session || r.session == m.session + 1) {
            // Keeps each row's place within the pair: moving from session 3 to 7 turns 3 into 7
            // and 4 into 8. The number stays the old one until renumbered runs.
            r.session = session + (r.session - m.session);
            r.tanggal = date;
        }
    }
    return rows;
}

// The rooms of `rooms` with those of meeting `m` put at `date` and the pair from `session`.
QList<RoomRow> withRoomsAt(QList<RoomRow> rooms, const MeetingKey &m, const QDate &date, int session)
{
    for (RoomRow &r : rooms) {
        // Rooms have no meeting number, so code, date and session must identify them. `m`
        // therefore has to be the meeting at its old place.
        if (r.kodeTawar == m.kodeTawar && r.tanggal == m.tanggal
            && (r.session == m.session || r.session == m.session + 1)) {
            r.session = session + (r.session - m.session);
            r.tanggal = date;
        }
    }
    return rooms;
}

// Includes the room code, so that several rooms at one place also sort the same way on both sides
// of sameSet.
bool roomLess(const RoomRow &a, const RoomRow &b)
{
    if (a.kodeTawar != b.kodeTawar)
        return a.kodeTawar < b.kodeTawar;
    if (a.tanggal != b.tanggal)
        return a.tanggal < b.tanggal;
    return a.session != b.session ? a.session < b.session : a.kodeRuang < b.kodeRuang;
}

// Gives "?, ?, ?" for 3 and an empty text for 0; the readers below return before asking for an
// empty list.
QString placeholders(int count)
{
    QStringList marks;
    for (int i = 0; i < count; ++i)
        marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

} // namespace

// Replaces everything stored for `codes`: rows, pins and rooms are deleted and the given lists
// written in their place. Whatever a caller leaves out is lost, so even an edit that touches only
// pins must pass the rows and rooms. It opens no transaction itself; the edits here call it inside
// runEdit, so a failure halfway does not leave a course without its rows.
void writeCodes(const QSqlDatabase &db, const QStringList &codes, const QList<JadualRow> &rows,
    const QList<PinKey> &pins, const QList<RoomRow> &rooms)
{
    for (const QString &code : codes) {
        for (const char *table : {"JADUAL_MK", "JADUAL_KUNCI", "JADUAL_RUANG"})
            runSql(db, QStringLiteral("DELETE FROM %1 WHERE KODE_TAWAR = ?").arg(QLatin1String(table)), {code});
    }
    // Prepared once and bound again for each row, as a course has many more rows than pins.
    QSqlQuery insert(db);
    if (!insert.prepare(QStringLiteral(
            "INSERT INTO JADUAL_MK (KODE_TAWAR, TANGGAL, SESSION_KE, PERTEMUAN_KE) VALUES (?, ?, ?, ?)")))
        throwDbError(db, insert.lastError());
    for (const JadualRow &r : rows) {
        insert.bindValue(0, r.kodeTawar);
        insert.bindValue(1, dateValue(r.tanggal));
        insert.bindValue(2, QString::number(r.session));
        insert.bindValue(3, r.pertemuan);
        if (!insert.exec())
            throwDbError(db, insert.lastError());
    }
    for (const PinKey &p : pins)
        runSql(db, QStringLiteral("INSERT INTO JADUAL_KUNCI (KODE_TAWAR, PERTEMUAN_KE) VALUES (?, ?)"),
            {p.kodeTawar, p.pertemuan});
    for (const RoomRow &r : rooms)
        runSql(db,
            QStringLiteral(
                "INSERT INTO JADUAL_RUANG (KODE_TAWAR, TANGGAL, SESSION_KE, KODE_RUANG) VALUES (?, ?, ?, ?)"),
            {r.kodeTawar, dateValue(r.tanggal), QString::number(r.session), r.kodeRuang});
}

namespace {

// Falls back to the offer code when the offer isn't in the check input or has no course name.
QString courseName(const MeetingTargets &targets, const QString &kodeTawar)
{
    for (const CheckOffer &o : targets.input().offers) {
        if (o.kodeTawar == kodeTawar && o.namaMk)
            return nameWithClass(*o.namaMk, o.kelas);
    }
    return kodeTawar;
}

QStringList unique(QStringList list)
{
    list.removeDuplicates();
    return list;
}

} // namespace

std::unique_ptr<MeetingTargets> loadMeetingTargets(const QSqlDatabase &db, const Term &term)
{
    return std::make_unique<MeetingTargets>(loadCheckInput(db, term.year, term.semester));
}

// Lists every date and pair of the term except the meeting's present place, the allowed ones
// first. Each forbidden one keeps its reasons, so a caller can show why it is ruled out.
QList<TargetVerdict> moveChoices(const MeetingTargets &targets, const MeetingKey &meeting)
{
    QList<TargetVerdict> allowed, forbidden;
    for (const QDate &date : targets.termDates()) {
        for (int session : sessionPairsOf(date)) {
            if (date == meeting.tanggal && session == meeting.session)
                continue;
            TargetVerdict v {date, session, targets.reasons(meeting, date, session)};
            (v.allowed() ? allowed : forbidden).append(v);
        }
    }
    // Nearest dates come first, counted in days in either direction. For a meeting on the 10th,
    // the 8th, 9th and 12th become 9th, 8th, 12th: the last two are both two days away, and the
    // stable sort keeps the earlier one ahead. The forbidden places stay in the order of
    // termDates.
    const qint64 from = meeting.tanggal.toJulianDay();
    std::stable_sort(allowed.begin(), allowed.end(), [from](const TargetVerdict &a, const TargetVerdict &b) {
        return std::abs(a.date.toJulianDay() - from) < std::abs(b.date.toJulianDay() - from);
    });
    return allowed + forbidden;
}

QList<MeetingKey> meetingsOfRows(const QList<JadualRow> &rows)
{
    // The date is part of the key, so a number that occurs on two dates gives two meetings and not
    // one.
    std::map<std::tuple<QString, qint64, int>, int> first; // (code, date, number) -> first session
    for (const JadualRow &r : rows) {
        const auto key = std::make_tuple(r.kodeTawar, r.tanggal.toJulianDay(), r.pertemuan);
        const auto it = first.find(key);
        if (it == first.end() || r.session < it->second)
            first[key] = r.session;
    }
    QList<MeetingKey> meetings;
    for (const auto &[key, session] : first)
        meetings.append(
            MeetingKey {std::get<0>(key), std::get<2>(key), QDate::fromJulianDay(std::get<1>(key)), session});
    // The map is ordered by date and then number; here the session decides within a day, since
    // renumbered counts in this order.
    std::stable_sort(meetings.begin(), meetings.end(), [](const MeetingKey &a, const MeetingKey &b) {
        if (a.kodeTawar != b.kodeTawar)
            return a.kodeTawar < b.kodeTawar;
        return a.tanggal != b.tanggal ? a.tanggal < b.tanggal : a.session < b.session;
    });
    return meetings;
}

// Numbers each course's meetings 1, 2, 3 and so on by date and session, and moves the pins to the
// new numbers. If meeting 1 of three moves from 2 to 12 March, between meeting 2 on the 9th and
// meeting 3 on the 16th, old 2 becomes 1, old 1 becomes 2 and 3 stays. A pin on old 2 is then a
// pin on 1.
QList<JadualRow> renumbered(const QList<JadualRow> &rows, QList<PinKey> *pins)
{
    const QList<MeetingKey> meetings = meetingsOfRows(rows);
    // Meetings are told apart by code, date and old number; each gets its place in date order.
    QHash<QString, int> counter;
    std::map<std::tuple<QString, qint64, int>, int> number;
    QHash<QString, QHash<int, int>> newNumberOf; // code -> old number -> new, for the pins
    for (const MeetingKey &m : meetings) {
        const int n = ++counter[m.kodeTawar];
        number[std::make_tuple(m.kodeTawar, m.tanggal.toJulianDay(), m.pertemuan)] = n;
        // A pin knows only code and number. Where an old number stands on several dates, the pin
        // follows the earliest of them.
        if (!newNumberOf[m.kodeTawar].contains(m.pertemuan))
            newNumberOf[m.kodeTawar].insert(m.pertemuan, n);
    }
    QList<JadualRow> out = rows;
    // The rows still hold their old numbers here, so each finds the key that was made from it
    // above. The number is looked up before it is overwritten.
    for (JadualRow &r : out)
        r.pertemuan = number[std::make_tuple(r.kodeTawar, r.tanggal.toJulianDay(), r.pertemuan)];
    std::stable_sort(out.begin(), out.end(), [](const JadualRow &a, const JadualRow &b) {
        if (a.kodeTawar != b.kodeTawar)
            return a.kodeTawar < b.kodeTawar;
        return a.pertemuan != b.pertemuan ? a.pertemuan < b.pertemuan : a.session < b.session;
    });
    if (pins) {
        // A pin whose number matches no meeting keeps that number and is not dropped.
        for (PinKey &p : *pins)
            p.pertemuan = newNumberOf.value(p.kodeTawar).value(p.pertemuan, p.pertemuan);
    }
    return out;
}

QList<JadualRow> storedRowsOf(const QSqlDatabase &db, const QStringList &codes)
{
    QList<JadualRow> rows;
    // Without codes there is nothing to look for, so the database isn't asked.
    if (codes.isEmpty())
        return rows;
    QVariantList values;
    for (const QString &c : codes)
        values << c;
    QSqlQuery q = runSql(db,
        QStringLiteral("SELECT KODE_TAWAR, TANGGAL, SESSION_KE, PERTEMUAN_KE FROM JADUAL_MK WHERE KODE_TAWAR IN (%1) "
                       "ORDER BY rowid")
            .arg(placeholders(int(codes.size()))),
        values);
    while (q.next())
        rows.append(JadualRow {
            q.value(0).toString(), textToDate(q.value(1).toString()), q.value(2).toInt(), q.value(3).toInt()});
    return rows;
}

QList<RoomRow> storedRoomsOf(const QSqlDatabase &db, const QStringList &codes)
{
    QList<RoomRow> rooms;
    if (codes.isEmpty())
        return rooms;
    QVariantList values;
    for (const QString &c : codes)
        values << c;
    QSqlQuery q = runSql(db,
        QStringLiteral("SELECT KODE_TAWAR, TANGGAL, SESSION_KE, KODE_RUANG FROM JADUAL_RUANG WHERE KODE_TAWAR IN (%1) "
                       "ORDER BY rowid")
            .arg(placeholders(int(codes.size()))),
        values);
    while (q.next())
        rooms.append(RoomRow {
            q.value(0).toString(), textToDate(q.value(1).toString()), q.value(2).toInt(), q.value(3).toString()});
    return rooms;
}

// The order matters to setPinned, which compares this list directly with its own sorted one.
QList<PinKey> storedPinsOf(const QSqlDatabase &db, const QStringList &codes)
{
    QList<PinKey> pins;
    if (codes.isEmpty())
        return pins;
    QVariantList values;
    for (const QString &c : codes)
        values << c;
    QSqlQuery q = runSql(db,
        QStringLiteral("SELECT KODE_TAWAR, PERTEMUAN_KE FROM JADUAL_KUNCI WHERE KODE_TAWAR IN (%1) "
                       "ORDER BY KODE_TAWAR, PERTEMUAN_KE")
            .arg(placeholders(int(codes.size()))),
        values);
    while (q.next())
        pins.append(PinKey {q.value(0).toString(), q.value(1).toInt()});
    return pins;
}

// Moves one meeting to another date and pair, with its rooms. The checks run from the cheapest
// doubt to the dearest: is the meeting still where the caller saw it, is it pinned, would it move
// at all, and do the timetable's rules allow it. The first that fails ends the edit before
// anything is written.
EditOutcome moveMeeting(
    const QSqlDatabase &db, const Term &term, const MeetingKey &meeting, const QDate &date, int session)
{
    return runEdit(db, [&](EditOutcome &out) {
        // Loaded after the lock is taken, so the rules are judged on the same timetable that is
        // written over, not on what a window loaded earlier.
        const std::unique_ptr<MeetingTargets> targets = loadMeetingTargets(db, term);
        const QStringList codes {meeting.kodeTawar};
        const QList<JadualRow> rows = storedRowsOf(db, codes);
        if (!holdsMeeting(rows, meeting)) {
            out.refusal = QString::fromUtf8(kMsgMeetingChanged);
            return;
        }
        const QList<PinKey> pins = storedPinsOf(db, codes);
        if (pins.contains(PinKey {meeting.kodeTawar, meeting.pertemuan})) {
            out.refusal = QString::fromUtf8(kMsgMeetingPinned);
            return;
        }
        // Ends with neither `done` nor a refusal, so a caller can't take a missing refusal to mean
        // that something was written.
        if (date == meeting.tanggal && session == meeting.session)
            return; // where it is already
        const QList<TargetReason> reasons = targets->reasons(meeting, date, session);
        if (!reasons.isEmpty()) {
            out.refusal = reasons.first().text;
            return;
        }
        QList<PinKey> newPins = pins;
        // The meeting must be at its new date before the renumbering, which counts by date.
        // newPins is changed in place, while `pins` keeps the old numbers for undoing.
        const QList<JadualRow> newRows = renumbered(withMeetingAt(rows, meeting, date, session), &newPins);
        const QList<RoomRow> rooms = storedRoomsOf(db, codes);
        // Rooms are tied to date and session, so they have to move along but need no renumbering.
        const QList<RoomRow> newRooms = withRoomsAt(rooms, meeting, date, session);
        writeCodes(db, codes, newRows, newPins, newRooms);
        out.done = true;
        // Holds the three lists before and after for the whole course, since other meetings may
        // have got new numbers as well. The title uses the number from before the move.
        out.change = TimetableChange {term,
            QStringLiteral("Pindah %1 pertemuan %2")
                .arg(courseName(*targets, meeting.kodeTawar))
                .arg(meeting.pertemuan),
            codes, rows, newRows, pins, newPins, rooms, newRooms};
    });
}

// Returns why the two can't be swapped, or an empty text when they can. Two meetings of one course
// are refused at once, which also keeps the code a sufficient way to tell them apart in
// swapMeetings.
QString swapRefusal(const MeetingTargets &targets, const MeetingKey &a, const MeetingKey &b)
{
    if (a.kodeTawar == b.kodeTawar)
        return QStringLiteral("Hanya pertemuan dua mata kuliah yang berbeda dapat ditukar.");
    // Each meeting is judged together with the other's old and new place, because neither move
    // happens alone: a may go to b's pair only because b leaves it. With a at session 1 and b at
    // session 3, aThere is a at 3 and bThere is b at 1. b is judged only if nothing speaks against
    // a.
    const MeetingKey aThere {a.kodeTawar, a.pertemuan, b.tanggal, b.session};
    const MeetingKey bThere {b.kodeTawar, b.pertemuan, a.tanggal, a.session};
    QList<TargetReason> reasons = targets.reasons(a, b.tanggal, b.session, {b}, {bThere});
    if (reasons.isEmpty())
        reasons = targets.reasons(b, a.tanggal, a.session, {a}, {aThere});
    return reasons.isEmpty() ? QString() : reasons.first().text;
}

EditOutcome swapMeetings(const QSqlDatabase &db, const Term &term, const MeetingKey &a, const MeetingKey &b)
{
    return runEdit(db, [&](EditOutcome &out) {
        const std::unique_ptr<MeetingTargets> targets = loadMeetingTargets(db, term);
        const QStringList codes = unique({a.kodeTawar, b.kodeTawar});
        const QList<JadualRow> rows = storedRowsOf(db, codes);
        // Both meetings must still be in place, and neither may be pinned: a swap moves both, so a
        // pin on either one stops it.
        if (!holdsMeeting(rows, a) || !holdsMeeting(rows, b)) {
            out.refusal = QString::fromUtf8(kMsgMeetingChanged);
            return;
        }
        const QList<PinKey> pins = storedPinsOf(db, codes);
        if (pins.contains(PinKey {a.kodeTawar, a.pertemuan}) || pins.contains(PinKey {b.kodeTawar, b.pertemuan})) {
            out.refusal = QString::fromUtf8(kMsgMeetingPinned);
            return;
        }
        // The answer goes straight into the outcome; an empty text means the swap may go ahead and
        // leaves the refusal empty.
        out.refusal = swapRefusal(*targets, a, b);
        if (!out.refusal.isEmpty())
            return;
        // The codes differ, so a's rows at b's place are not taken for b's.
        const QList<JadualRow> withB
            = withMeetingAt(withMeetingAt(rows, a, b.tanggal, b.session), b, a.tanggal, a.session);
        // One call renumbers both courses, since renumbered counts each code separately, and the
        // pins of both follow.
        QList<PinKey> newPins = pins;
        const QList<JadualRow> newRows = renumbered(withB, &newPins);
        const QList<RoomRow> rooms = storedRoomsOf(db, codes);
        // Each meeting takes its own rooms to its new time; they are not exchanged between the
        // two. As with the rows, the different codes keep the second step from catching a's rooms.
        const QList<RoomRow> newRooms
            = withRoomsAt(withRoomsAt(rooms, a, b.tanggal, b.session), b, a.tanggal, a.session);
        writeCodes(db, codes, newRows, newPins, newRooms);
        out.done = true;
        out.change = TimetableChange {term,
            QStringLiteral("Tukar %1 dan %2").arg(courseName(*targets, a.kodeTawar), courseName(*targets, b.kodeTawar)),
            codes, rows, newRows, pins, newPins, rooms, newRooms};
    });
}

// Pins or unpins several meetings as one edit, of one course or many. If one of them is no longer
// where the caller saw it, none is changed.
EditOutcome setPinned(const QSqlDatabase &db, const Term &term, const QList<MeetingKey> &meetings, bool pinned)
{
    return runEdit(db, [&](EditOutcome &out) {
        QStringList codes;
        for (const MeetingKey &m : meetings)
            codes << m.kodeTawar;
        codes = unique(codes);
        const QList<JadualRow> rows = storedRowsOf(db, codes);
        for (const MeetingKey &m : meetings) {
            if (!holdsMeeting(rows, m)) {
                out.refusal = QString::fromUtf8(kMsgMeetingChanged);
                return;
            }
        }
        const QList<PinKey> pins = storedPinsOf(db, codes);
        QList<PinKey> newPins = pins;
        for (const MeetingKey &m : meetings) {
            const PinKey key {m.kodeTawar, m.pertemuan};
            // Meetings already in the wanted state are passed over, so a mixed selection works and
            // a repeated meeting isn't pinned twice.
            if (pinned && !newPins.contains(key))
                newPins.append(key);
            else if (!pinned)
                newPins.removeAll(key);
        }
        // Sorted so that the comparison shows whether anything changed: storedPinsOf gives its
        // list in order, while new pins were appended at the end. Only when no meeting needed a
        // change is the edit refused.
        std::sort(newPins.begin(), newPins.end());
        if (newPins == pins) {
            out.refusal = pinned ? QStringLiteral("Pertemuan ini sudah dikunci.")
                                 : QStringLiteral("Pertemuan ini tidak dikunci.");
            return;
        }
        // writeCodes deletes the rooms as well, so they are read here to be written back
        // unchanged.
        const QList<RoomRow> rooms = storedRoomsOf(db, codes);
        writeCodes(db, codes, rows, newPins, rooms);
        out.done = true;
        const QString what
            = meetings.size() == 1 ? QStringLiteral("pertemuan") : QStringLiteral("%1 pertemuan").arg(meetings.size());
        // Rows and rooms are the same before and after. They are recorded all the same, because
        // applyChange compares and writes all three lists.
        out.change
            = TimetableChange {term, (pinned ? QStringLiteral("Kunci %1") : QStringLiteral("Buka kunci %1")).arg(what),
                codes, rows, rows, pins, newPins, rooms, rooms};
    });
}

QList<MeetingKey> meetingsOfOffer(const QSqlDatabase &db, const QString &kodeTawar)
{
    return meetingsOfRows(storedRowsOf(db, {kodeTawar}));
}

// The courses come from the term's offers, so those without stored rows simply add nothing. The
// result runs by code, then date, not in one calendar order across courses.
QList<MeetingKey> meetingsOfLecturer(const QSqlDatabase &db, const Term &term, const QString &kodeDn)
{
    QStringList codes;
    QSqlQuery q = runSql(db,
        QStringLiteral("SELECT DISTINCT KODE_TAWAR FROM DITAWAR_MK WHERE TAHUN = ? AND SEMESTER = ? AND KODE_DN = ? "
                       "ORDER BY KODE_TAWAR"),
        {term.year, term.semester, kodeDn});
    while (q.next())
        codes << q.value(0).toString();
    return meetingsOfRows(storedRowsOf(db, codes));
}

QList<MeetingKey> pinnedMeetings(const QSqlDatabase &db, const Term &term)
{
    QStringList codes;
    QSqlQuery q = runSql(db,
        QStringLiteral("SELECT DISTINCT KODE_TAWAR FROM JADUAL_KUNCI WHERE %1 ORDER BY KODE_TAWAR").arg(termRowsSql()),
        termRowsValues(term));
    while (q.next())
        codes << q.value(0).toString();
    const QList<PinKey> pins = storedPinsOf(db, codes);
    QList<MeetingKey> out;
    for (const MeetingKey &m : meetingsOfRows(storedRowsOf(db, codes))) {
        // The rows read are those of whole courses, so the meetings without a pin are dropped
        // here. A pin with no stored meeting does not appear in the result.
        if (pins.contains(PinKey {m.kodeTawar, m.pertemuan}))
            out.append(m);
    }
    // meetingsOfRows sorts by date within a course; this list goes by meeting number.
    std::stable_sort(out.begin(), out.end(), [](const MeetingKey &a, const MeetingKey &b) {
        return a.kodeTawar != b.kodeTawar ? a.kodeTawar < b.kodeTawar : a.pertemuan < b.pertemuan;
    });
    return out;
}

// Writes a recorded change again: `forward` redoes it, from the lists before to those after, and
// otherwise it is undone. The timetable rules aren't judged again; what guards the write is that
// the courses must stand exactly as the change left them.
EditOutcome applyChange(const QSqlDatabase &db, const TimetableChange &change, bool forward)
{
    return runEdit(db, [&](EditOutcome &out) {
        const QList<JadualRow> &from = forward ? change.before : change.after;
        const QList<JadualRow> &to = forward ? change.after : change.before;
        const QList<PinKey> &pinsFrom = forward ? change.pinsBefore : change.pinsAfter;
        const QList<PinKey> &pinsTo = forward ? change.pinsAfter : change.pinsBefore;
        const QList<RoomRow> &roomsFrom = forward ? change.roomsBefore : change.roomsAfter;
        const QList<RoomRow> &roomsTo = forward ? change.roomsAfter : change.roomsBefore;
        // All three lists must match, because writeCodes replaces them whole and would wipe out an
        // edit made in between. They are compared as sets, since rewriting a course can alter the
        // order in which its rows are read.
        if (!sameSet(storedRowsOf(db, change.codes), from, rowLess)
            || !sameSet(storedPinsOf(db, change.codes), pinsFrom, std::less<PinKey>())
            || !sameSet(storedRoomsOf(db, change.codes), roomsFrom, roomLess)) {
            out.refusal = QString::fromUtf8(kMsgChangeStale);
            return;
        }
        writeCodes(db, change.codes, to, pinsTo, roomsTo);
        out.done = true;
        // Returned as it was recorded, not turned round, so the same change can be applied later
        // in the other direction.
        out.change = change;
    });
}

} // namespace rostela
