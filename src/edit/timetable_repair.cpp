/*
 * Works out how to bring a term's stored timetable back within its rules while moving few
 * meetings, stores the result as one undoable change and words it for the user. planRepair drops
 * surplus meetings, picks those that must move and tries a quick depth-first search; the fitting
 * model takes over when that result is not proved minimal or its rooms do not work out. Both ways
 * hand over through one map of new slots, from which the change, its rooms and the list of moves
 * are built. Planning stores nothing: storeRepair needs a plan that passed the final check. Until
 * the change is built, a meeting is known by its offer code and the number it had before the
 * repair.
 */
#include "edit/timetable_repair.h"

#include "data/date_text.h"
#include "data/rooms.h"
#include "edit/edit_history.h"
#include "edit/timetable_versions.h"
#include "generate/fit_run.h"
#include "generate/generation_run.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <numeric>
#include <optional>

namespace rostela {

namespace {

using MeetingId = QPair<QString, int>; // offer code, number before the repair

// Where a meeting takes place; `session` is the first of its two sessions, so 3 stands for
// sessions 3 and 4.
struct Slot {
    QDate date;
    int session = 0;
};

// A meeting the quick step places: one that must move, or a new one.
struct Free {
    MeetingKey key; // where it was; no date for a new meeting
    // The date that choices are sorted around: the old date of a meeting that must move, a
    // computed one for a new meeting. It is a wish and may lie outside the term.
    QDate preferred;
    // Filled by choicesOf, nearest to `preferred` first; QuickPlacement reports its result as
    // indexes into this list.
    QList<Slot> choices;
};

QString sessionPairText(int session)
{
    return QStringLiteral("%1-%2").arg(session).arg(session + 1);
}

QString dateText(const QDate &date)
{
    return weekdayName(date) + QLatin1Char(' ') + shortIndonesianDate(date);
}

// A meeting fills two consecutive sessions and is stored as one row for each, both with the same
// number: session 3 gives rows for 3 and 4.
QList<JadualRow> rowsOfMeeting(const MeetingKey &m)
{
    return {{m.kodeTawar, m.tanggal, m.session, m.pertemuan}, {m.kodeTawar, m.tanggal, m.session + 1, m.pertemuan}};
}

// Depth first over the free meetings in the order given, every other meeting where it
// is: each takes one of its choices, nearest to where it was first.
class QuickPlacement {
public:
    // Targets, lists and clock are held by reference and must outlive the object. `deadlineMs` is
    // a reading of `clock`, so time spent before the search began counts too.
    QuickPlacement(const MeetingTargets &targets, const QList<Free> &free, const QList<MeetingKey> &away,
        qint64 deadlineMs, const QElapsedTimer &clock, const std::atomic_bool *cancel)
        : m_targets(targets), m_free(free), m_away(away), m_deadline(deadlineMs), m_clock(clock), m_cancel(cancel)
    {
    }

    // True when every free meeting found a place.
    bool run()
    {
        // -1 stands for "nothing chosen yet".
        m_choice.assign(size_t(m_free.size()), -1);
        return dfs(0);
    }
    // Meaningful only after run() returned true: a failed search leaves indexes of abandoned
    // attempts behind.
    const std::vector<int> &choice() const { return m_choice; }

private:
    // Places meeting i and, by recursion, all after it. On entry m_placed holds the places of
    // meetings 0 to i-1; on success it keeps every place, on a dead end it is back as it was.
    bool dfs(int i)
    {
        // Once the search has stopped, each level above gives up at its next call instead of
        // trying its remaining choices.
        if (m_stopped)
            return false;
        // Time and cancellation are looked at on every 64th call only, which keeps the clock out
        // of the inner loop. A stop gives false just like an exhausted search, so false does not
        // prove that no placement exists.
        if ((++m_nodes & 63) == 0
            && (m_clock.elapsed() > m_deadline || (m_cancel && m_cancel->load(std::memory_order_relaxed)))) {
            m_stopped = true;
            return false;
        }
        if (i == m_free.size())
            return true;
        const Free &f = m_free.at(i);
        for (int c = 0; c < f.choices.size(); ++c) {
            const Slot &s = f.choices.at(c);
            // The choices were filtered against the meetings that stay; this second test finds
            // clashes with the free meetings placed so far, while the old places of the meetings
            // in m_away do not count.
            if (!m_targets.reasons(f.key, s.date, s.session, m_away, m_placed).isEmpty())
                continue;
            MeetingKey at = f.key;
            at.tanggal = s.date;
            at.session = s.session;
            m_placed.append(at);
            // Not reset on backtracking, as the next attempt at this level overwrites it.
            m_choice[size_t(i)] = c;
            if (dfs(i + 1))
                return true;
            // Takes back this level's own place; deeper levels have already removed theirs.
            m_placed.removeLast();
        }
        return false;
    }

    const MeetingTargets &m_targets;
    const QList<Free> &m_free;
    const QList<MeetingKey> &m_away;
    qint64 m_deadline;
    const QElapsedTimer &m_clock;
    const std::atomic_bool *m_cancel;
    // Used as a stack, one entry for each level of the search that has a place.
    QList<MeetingKey> m_placed;
    std::vector<int> m_choice;
    qint64 m_nodes = 0;
    bool m_stopped = false;
};

// Key of a place as text: offer code, Julian day and session. It holds no meeting number, so it
// still matches after the meetings have been renumbered.
QString meetingKeyText(const QString &kodeTawar, const QDate &date, int session)
{
    return kodeTawar + QLatin1Char('|') + QString::number(date.toJulianDay()) + QLatin1Char('|')
        + QString::number(session);
}

// Packs a date and one session into a number: the day shifted by 8 bits, the session in the low 8.
// Day 2460000, session 3 gives 2460000 * 256 + 3 = 629760003. Sessions must stay below 256.
quint64 sessionKey(const QDate &date, int session)
{
    return (quint64(date.toJulianDay()) << 8) | quint8(session);
}

// The rooms of a repaired timetable, per meetingKeyText of its first session.
struct RoomChoice {
    // Filled from room rows, which exist per session, so second sessions may have entries too;
    // lookups ask for the first session.
    QHash<QString, QString> before; // as stored
    QHash<QString, QString> chosen;
    QString failed; // the meeting left without one, named
};

// Rooms for a repaired timetable (`change.after`): a meeting on the date and pair it had
// keeps its room while the room is still there, holds its students, is open on the date
// and free; every other one, the meeting with the fewest rooms left first, takes the room
// its course holds most, else the smallest that fits. When one finds none the fitting
// model's rooms (`fallback`, chosen together with the slots) are taken instead, when given.
RoomChoice giveRooms(TimetableChange &change, const QList<Room> &rooms, const QList<RoomUse> &taken,
    const QHash<QString, int> &students, const QHash<QString, QString> *fallback)
{
    RoomChoice out;
    for (const RoomRow &r : change.roomsBefore)
        out.before.insert(meetingKeyText(r.kodeTawar, r.tanggal, r.session), r.kodeRuang);
    // Room indexes from smallest to largest capacity, equal ones by code. Rooms B and C with 30
    // seats and A with 40 come out as B, C, A, so the first that fits is also the smallest.
    std::vector<int> bySize(size_t(rooms.size()));
    std::iota(bySize.begin(), bySize.end(), 0);
    std::stable_sort(bySize.begin(), bySize.end(), [&](int a, int b) {
        return rooms[a].capacity != rooms[b].capacity ? rooms[a].capacity < rooms[b].capacity
                                                      : rooms[a].code < rooms[b].code;
    });
    QHash<QString, int> indexOf;
    for (int i = 0; i < rooms.size(); ++i)
        indexOf.insert(rooms[i].code, i);
    // Indexes of the rooms occupied per date and session. It starts with the use by others and
    // grows with each room given here; uses of rooms not in `rooms` are skipped, as no meeting can
    // be given those.
    QHash<quint64, QSet<int>> busy;
    for (const RoomUse &use : taken)
        if (indexOf.contains(use.room))
            busy[sessionKey(use.tanggal, use.session)].insert(indexOf.value(use.room));
    const QList<MeetingKey> meetings = meetingsOfRows(change.after);
    // The room must be free in both sessions of the pair. An offer code without a student count
    // counts as 0 students, so capacity does not rule out a room for it.
    auto fits = [&](int room, const MeetingKey &m) {
        const Room &r = rooms[room];
        return r.capacity >= students.value(m.kodeTawar) && !r.unavailable.contains(m.tanggal)
            && !busy.value(sessionKey(m.tanggal, m.session)).contains(room)
            && !busy.value(sessionKey(m.tanggal, m.session + 1)).contains(room);
    };
    QHash<QString, QHash<int, int>> held; // per offer code: how often it holds each room
    // Books both sessions at once, so that a later meeting overlapping in just one of them is
    // turned away too.
    auto take = [&](int room, const MeetingKey &m) {
        out.chosen.insert(meetingKeyText(m.kodeTawar, m.tanggal, m.session), rooms[room].code);
        busy[sessionKey(m.tanggal, m.session)].insert(room);
        busy[sessionKey(m.tanggal, m.session + 1)].insert(room);
        ++held[m.kodeTawar][room];
    };
    // Meetings that can keep their room are served first; otherwise a moved meeting could take the
    // room of one that stays. The others wait in `rest`.
    QList<MeetingKey> rest;
    for (const MeetingKey &m : meetings) {
        // No stored room, or a room no longer in the list, gives -1 and sends the meeting to
        // `rest`.
        const int room = indexOf.value(out.before.value(meetingKeyText(m.kodeTawar, m.tanggal, m.session)), -1);
        if (room >= 0 && fits(room, m))
            take(room, m);
        else
            rest.append(m);
    }
    // The open rooms are counted again in each round, because every room given may close one for
    // the others. With one room left for X and three for Y, X is served first and cannot lose its
    // only room to Y.
    while (!rest.isEmpty()) {
        int pick = 0, fewest = INT_MAX;
        for (int i = 0; i < rest.size(); ++i) {
            int open = 0;
            for (int r = 0; r < rooms.size(); ++r)
                open += fits(r, rest.at(i)) ? 1 : 0;
            // The strict comparison leaves a tie with the earlier meeting in `rest`, which keeps
            // the result repeatable.
            if (open < fewest) {
                fewest = open;
                pick = i;
            }
        }
        const MeetingKey m = rest.takeAt(pick);
        int chosen = -1;
        const QHash<int, int> mine = held.value(m.kodeTawar);
        // Goes from small to large and changes its pick only for a room held more often. With 30,
        // 40 and 60 seats held 0, 2 and 2 times, 30 is picked first, 40 replaces it, and 60 does
        // not since 2 is not more than 2.
        for (int r : bySize)
            if (fits(r, m) && (chosen < 0 || mine.value(r) > mine.value(chosen)))
                chosen = r;
        if (chosen >= 0) {
            take(chosen, m);
            continue;
        }
        // The model's rooms replace every room chosen so far, even those kept in the first pass:
        // they fit together as a set and mixing the two could book a room twice.
        if (fallback && !fallback->isEmpty()) {
            out.chosen.clear();
            for (const MeetingKey &any : meetings) {
                const QString at = meetingKeyText(any.kodeTawar, any.tanggal, any.session);
                out.chosen.insert(at, fallback->value(at));
            }
            break;
        }
        out.failed = QStringLiteral("Tidak ada ruang yang bebas untuk %1 mahasiswa pada %2 sesi %3-%4, "
                                    "sehingga jadwal tidak dapat diperbaiki. Jadwal yang tersimpan tidak diubah.")
                         .arg(students.value(m.kodeTawar))
                         .arg(m.tanggal.toString(QStringLiteral("dd/MM/yyyy")))
                         .arg(m.session)
                         .arg(m.session + 1);
        // Leaves before any room row is written, so `change.roomsAfter` is still as the caller
        // passed it.
        return out;
    }
    // Writes one room row per session, two for each meeting. A meeting the fallback has no room
    // for gets no row.
    for (const MeetingKey &m : meetings) {
        const QString room = out.chosen.value(meetingKeyText(m.kodeTawar, m.tanggal, m.session));
        if (room.isEmpty())
            continue;
        for (int s : {m.session, m.session + 1})
            change.roomsAfter.append({m.kodeTawar, m.tanggal, s, room});
    }
    return out;
}

// Why a meeting that stays cannot keep its room.
QString roomReason(const QString &was, int students, const MeetingKey &m, const QList<Room> &rooms,
    const QList<RoomUse> &taken)
{
    // The tests run from the most basic cause to the most specific, and the first that applies is
    // told. The last text needs no test of its own: it is what remains once the others are ruled
    // out.
    if (was.isEmpty())
        return QStringLiteral("Belum ada ruang.");
    const auto room = std::find_if(rooms.begin(), rooms.end(), [&](const Room &r) { return r.code == was; });
    if (room == rooms.end())
        return QStringLiteral("Ruang %1 sudah dihapus.").arg(was);
    if (room->capacity < students)
        return QStringLiteral("Ruang %1 hanya memuat %2 dari %3 mahasiswa.").arg(was).arg(room->capacity).arg(students);
    if (room->unavailable.contains(m.tanggal))
        return QStringLiteral("Ruang %1 tidak dapat dipakai pada tanggal ini.").arg(was);
    // Use in either session of the pair is enough: a use in session 4 blocks a meeting in 3-4.
    for (const RoomUse &use : taken)
        if (use.room == was && use.tanggal == m.tanggal && (use.session == m.session || use.session == m.session + 1))
            return QStringLiteral("Ruang %1 dipakai semester lain.").arg(was);
    return QStringLiteral("Ruang %1 dipakai pertemuan lain.").arg(was);
}

// The repair as the fitting model finds it: per offer code the slots its meetings take.
struct RepairFit {
    // Empty when the model found a timetable; otherwise the other fields are not filled.
    QString refusal;
    QHash<QString, QList<Slot>> held; // in date and pair order
    QHash<QString, QString> roomAt;   // per meetingKeyText: the room it takes, with rooms
    int moved = 0;
    int bound = 0;
    bool proved = false;
};

// Builds a request for the whole term, adds the kept meetings as reference and the pinned ones as
// fixed rows, marks the slots the check forbids, and turns the fitted rows back into slots and
// rooms per offer code. Which old meeting goes to which slot is left to planRepair.
RepairFit fitRepair(const QSqlDatabase &db, const Term &term, const CheckInput &input, const QList<MeetingKey> &kept,
    const QSet<MeetingId> &pinned, qint64 limitMs, const RepairOptions &options)
{
    const std::atomic_bool *cancel = options.cancel;
    RepairFit out;
    RunRequest run;
    run.year = term.year;
    run.semesterDigit = term.semester;
    run.firstDay = input.term.firstDay;
    run.lastDay = input.term.lastDay;
    const FitPlan prepared = prepareFitRun(db, run);
    if (!prepared.ready) {
        out.refusal = prepared.refused.refusal;
        return out;
    }
    FitRequest request = prepared.request;
    request.objective = FitObjective::FewestMoved;
    // The request takes an int, so the time is held between 1 and INT_MAX: a limit of 0 becomes 1
    // ms and a very large one does not overflow.
    request.timeLimitMs = int(std::clamp<qint64>(limitMs, 1, INT_MAX));
    request.cancel = cancel;
    for (const MeetingKey &m : kept) {
        request.reference.append(rowsOfMeeting(m));
        if (pinned.contains({m.kodeTawar, m.pertemuan}))
            request.pinned.append(rowsOfMeeting(m));
    }
    // The slots the check forbids a course with every meeting of the term away, so that the
    // model forbids no more and no less than the check; rooms are given afterwards.
    CheckInput bare = input;
    // With no rows left, another meeting of the term cannot be the reason for a forbidden slot;
    // what remains are the rules on course, lecturer and calendar.
    bare.rows.clear();
    const MeetingTargets alone(bare);
    const QList<QDate> dates = fitDates(request.firstDay, request.lastDay, request.holidays);
    for (const OfferedCourse &c : request.courses) {
        // Adds to the slots prepareFitRun may already have marked for the course rather than
        // replacing them.
        QSet<qint64> &busy = request.busy[c.kodeTawar];
        // Stands for any meeting of the course: number 0 and no date, so it is tied to no stored
        // place.
        const MeetingKey anyMeeting {c.kodeTawar, 0, QDate(), 0};
        for (const QDate &d : dates) {
            for (int s : sessionPairsOf(d)) {
                for (const TargetReason &r : alone.reasons(anyMeeting, d, s)) {
                    if (r.rule != TargetRule::RoomTaken && r.rule != TargetRule::RoomClosed) {
                        // The request's own encoding, day * 64 + session: day 2460000, session 3
                        // gives 157440003. It differs from sessionKey, so the two must not be
                        // mixed. One reason is enough to forbid the slot.
                        busy.insert(d.toJulianDay() * 64 + s);
                        break;
                    }
                }
            }
        }
    }
    // A solver given in the options takes the place of fitTimetable and gets the same request.
    const FitResult fit = options.solve ? options.solve(request) : fitTimetable(request);
    if (fit.status != FitStatus::Fitted) {
        out.refusal = fit.whyNot + QLatin1Char('\n') + QString::fromUtf8(kMsgTimetableKept);
        return out;
    }
    for (const MeetingKey &m : meetingsOfRows(fit.rows))
        out.held[m.kodeTawar].append({m.tanggal, m.session});
    // Rows are per session, so each meeting's room is entered under both its sessions.
    for (const JadualRow &r : fit.rows)
        if (!r.ruang.isEmpty())
            out.roomAt.insert(meetingKeyText(r.kodeTawar, r.tanggal, r.session), r.ruang);
    // planRepair takes slots from the front of these lists, so they must be in date order for
    // meetings to be matched in date order.
    for (QList<Slot> &here : out.held)
        std::sort(here.begin(), here.end(), [](const Slot &a, const Slot &b) {
            return a.date != b.date ? a.date < b.date : a.session < b.session;
        });
    out.moved = fit.moved;
    out.bound = fit.movedBound;
    out.proved = fit.movedProved;
    return out;
}

} // namespace

// Narrows the work step by step: what is kept, what must move, what is new, where each can go,
// then slots, rooms and a final check. Each early return sets `plan.refusal` first, so a caller
// can show why there is no repair.
RepairPlan planRepair(const QSqlDatabase &db, const Term &term, const RepairOptions &options)
{
    QElapsedTimer clock;
    clock.start();
    RepairPlan plan;
    plan.term = term;
    CheckInput input = loadCheckInput(db, term.year, term.semester);
    // Without the first and last day there are no dates to offer a meeting, so nothing further can
    // be judged.
    if (!input.term.firstDay.isValid() || !input.term.lastDay.isValid()) {
        plan.refusal = QStringLiteral("Jadwal semester ini belum pernah dibuat dengan proses penjadwalan, sehingga masa "
                                      "kuliahnya tidak diketahui. Jalankan Proses Penjadwalan terlebih dahulu.");
        return plan;
    }
    const QList<OfferedCourse> courses = loadOfferedCourses(db, term.year, term.semester);
    QHash<QString, OfferedCourse> courseOf;
    for (const OfferedCourse &c : courses)
        courseOf.insert(c.kodeTawar, c);

    const QList<JadualRow> stored = termTimetableRows(db, term);
    const QList<MeetingKey> meetings = meetingsOfRows(stored);
    QSet<MeetingId> pinned;
    for (const MeetingKey &p : pinnedMeetings(db, term))
        pinned.insert({p.kodeTawar, p.pertemuan});

    // Fills in the names and number of a move; the caller adds dates, rooms and reason. A course
    // no longer offered gets its offer code as name and "-" as lecturer.
    auto moveOf = [&](RepairMove::Kind kind, const MeetingKey &m) {
        RepairMove mv;
        mv.kind = kind;
        mv.kodeTawar = m.kodeTawar;
        const OfferedCourse c = courseOf.value(m.kodeTawar);
        mv.namaMk = c.namaMk ? nameWithClass(*c.namaMk, c.kelas) : m.kodeTawar;
        mv.namaDn = c.namaDn.value_or(QStringLiteral("-"));
        mv.pertemuan = m.pertemuan;
        return mv;
    };

    // The latest published version is read at the first name that is missing, and at most once; a
    // term whose names are all known does not load it.
    std::optional<QHash<QString, VersionOfferName>> published;
    auto publishedName = [&](const QString &code) {
        if (!published) {
            published.emplace();
            const QList<TimetableVersion> versions = listVersions(db, term);
            if (!versions.isEmpty())
                *published = versionOfferNames(db, versionContent(db, term, versions.last().number));
        }
        return published->value(code);
    };

    // A course keeps its first meetings in date order, as many as its credit units
    // ask for; an offer no longer made keeps none.
    QList<MeetingKey> kept;
    QList<RepairMove> removed;
    // Meetings kept so far per offer code; later the difference from c.meetings() tells how many
    // new ones are needed.
    QHash<QString, int> keptCount;
    QHash<QString, QDate> lastKept;
    for (const MeetingKey &m : meetings) {
        const auto c = courseOf.constFind(m.kodeTawar);
        // Meetings come in date order, so the surplus is cut from the end: with 16 stored and 14
        // asked for, the first 14 stay and the last two are removed, pinned or not.
        if (c == courseOf.constEnd() || keptCount.value(m.kodeTawar) >= c->meetings()) {
            RepairMove mv = moveOf(RepairMove::Kind::Removed, m);
            if (c == courseOf.constEnd()) {
                // The offer is gone: its name is found in the check's offer rows, when any,
                // else as the latest published version named it.
                for (const CheckOffer &o : input.offers) {
                    if (o.kodeTawar == m.kodeTawar) {
                        mv.namaMk = o.namaMk ? nameWithClass(*o.namaMk, o.kelas) : m.kodeTawar;
                        mv.namaDn = o.namaDn.value_or(QStringLiteral("-"));
                    }
                }
                // The name still being the bare code means the check's offer rows gave none. Name
                // and lecturer are then taken from the published version, each only where it has
                // one.
                if (mv.namaMk == m.kodeTawar) {
                    const VersionOfferName then = publishedName(m.kodeTawar);
                    if (!then.namaMk.isEmpty())
                        mv.namaMk = then.namaMk;
                    if (!then.namaDn.isEmpty())
                        mv.namaDn = then.namaDn;
                }
                mv.reason = QStringLiteral("Mata kuliah tidak lagi ditawarkan.");
            } else {
                mv.reason = QStringLiteral("SKS berkurang.");
            }
            mv.oldDate = m.tanggal;
            mv.oldSession = m.session;
            removed.append(mv);
            continue;
        }
        ++keptCount[m.kodeTawar];
        // An invalid QDate compares as earlier than any valid one, so a course's first kept
        // meeting sets the date without a special case.
        lastKept[m.kodeTawar] = std::max(lastKept.value(m.kodeTawar), m.tanggal);
        kept.append(m);
    }

    // The rules are judged on the kept meetings alone, so a removed meeting no longer blocks its
    // slot.
    CheckInput judged = input;
    judged.rows.clear();
    for (const MeetingKey &m : kept)
        judged.rows.append(checkRowsOf(rowsOfMeeting(m)));
    const MeetingTargets targets(judged);

    // The meetings allowed to give way. Passed as `away` below, the list leaves just the pinned
    // meetings in place.
    QList<MeetingKey> unpinned;
    for (const MeetingKey &m : kept) {
        if (!pinned.contains({m.kodeTawar, m.pertemuan}))
            unpinned.append(m);
    }
    // A pinned meeting stays where it is, so it must break no rule there.
    for (const MeetingKey &m : kept) {
        if (!pinned.contains({m.kodeTawar, m.pertemuan}))
            continue;
        // With all unpinned meetings away, a reason found here comes from the term's own rules or
        // another pinned meeting, and no move of an unpinned one could cure it.
        const QList<TargetReason> why = targets.reasons(m, m.tanggal, m.session, unpinned);
        if (!why.isEmpty()) {
            const RepairMove mv = moveOf(RepairMove::Kind::Moved, m);
            plan.refusal = QStringLiteral("Pertemuan %1 %2 (%3) dikunci pada %4 sesi %5, tetapi: %6 Buka kunci "
                                          "pertemuan itu, lalu perbaiki lagi.")
                               .arg(m.pertemuan)
                               .arg(mv.namaMk, mv.namaDn, dateText(m.tanggal), sessionPairText(m.session),
                                   why.first().text);
            return plan;
        }
    }

    // Meetings that break a rule move, taken in offer order: of two that clash the first
    // one goes. A bound no repair beats: a meeting that breaks a rule with every other
    // unpinned meeting away must move, and of each clashing pair of the others one must;
    // the pairs counted share no meeting, so each needs a move of its own.
    QList<MeetingKey> mustMove;
    // The first rule each of these meetings broke, kept as the reason shown with its move.
    QHash<MeetingId, QString> reasonOf;
    QHash<MeetingId, bool> forcedOf;
    // Whether a meeting breaks a rule even with every unpinned one away. The answer is remembered,
    // since the pair search below asks for the same meetings again and again.
    auto forced = [&](const MeetingKey &m) {
        const MeetingId id {m.kodeTawar, m.pertemuan};
        auto it = forcedOf.constFind(id);
        if (it == forcedOf.constEnd())
            it = forcedOf.insert(id, !targets.reasons(m, m.tanggal, m.session, unpinned).isEmpty());
        return *it;
    };
    int lowerBound = 0;
    QSet<MeetingId> paired;
    for (const MeetingKey &m : unpinned) {
        // Meetings already picked count as gone. If A and B clash, A is judged with B in place and
        // goes; B is then judged without A and stays.
        const QList<TargetReason> why = targets.reasons(m, m.tanggal, m.session, mustMove);
        if (why.isEmpty())
            continue;
        const MeetingId id {m.kodeTawar, m.pertemuan};
        mustMove.append(m);
        reasonOf.insert(id, why.first().text);
        if (forced(m)) {
            ++lowerBound;
            continue;
        }
        // Still moves, but adds nothing to the bound. With A, B and C all clashing in one slot, A
        // and B are picked to move, yet A-B is the one pair counted: the bound is 1 while two
        // moves are needed. The bound may be too low but not too high.
        if (paired.contains(id))
            continue;
        // A clash with meetings that stay: a partner in no counted pair makes another move.
        for (const MeetingKey &s : unpinned) {
            const MeetingId partner {s.kodeTawar, s.pertemuan};
            // Two pairs on one date overlap when their first sessions differ by at most 1: 3-4 and
            // 4-5 do, 3-4 and 5-6 do not. A forced partner is passed over because its own move is
            // already counted, and counting it twice would raise the bound too far.
            if (s.tanggal != m.tanggal || std::abs(s.session - m.session) > 1 || s == m || paired.contains(partner)
                || forced(s))
                continue;
            // With only `s` back, m clashes: the pair cannot both stay.
            QList<MeetingKey> awayButS = unpinned;
            awayButS.removeOne(s);
            if (!targets.reasons(m, m.tanggal, m.session, awayButS).isEmpty()) {
                paired.insert(id);
                paired.insert(partner);
                ++lowerBound;
                break;
            }
        }
    }

    const QList<QDate> dates = targets.termDates();
    QList<Free> free;
    for (const MeetingKey &m : mustMove) {
        Free f;
        f.key = m;
        f.preferred = m.tanggal;
        free.append(f);
    }
    // New meetings: a new offer's spread evenly over the term, a course's added ones after its last.
    QList<MeetingKey> added;
    for (const OfferedCourse &c : courses) {
        const int have = keptCount.value(c.kodeTawar);
        // Numbers run on from the kept ones: 14 kept of 16 gives n = 15 and 16. A course with
        // enough meetings gets none.
        for (int n = have + 1; n <= c.meetings(); ++n) {
            Free f;
            f.key = MeetingKey {c.kodeTawar, 1000 + n, QDate(), 0}; // a number no stored meeting has
            if (have == 0 && !dates.isEmpty())
                f.preferred = dates.at(std::min<qsizetype>(dates.size() - 1, (n - 1) * dates.size() / c.meetings()));
            else
                f.preferred = lastKept.value(c.kodeTawar).addDays(7 * (n - have));
            free.append(f);
            added.append(f.key);
        }
    }

    // Collects every slot the meeting may take while the meetings in `away` do not count. Slots
    // are gathered in date and session order and the sort is stable, so equally distant ones keep
    // that order.
    auto choicesOf = [&](Free &f, const QList<MeetingKey> &away) {
        f.choices.clear();
        for (const QDate &d : dates) {
            for (int s : sessionPairsOf(d)) {
                if (targets.reasons(f.key, d, s, away).isEmpty())
                    f.choices.append({d, s});
            }
        }
        // Without a preferred date the distance is measured from day 0, which puts the earliest
        // dates first.
        const qint64 p = f.preferred.isValid() ? f.preferred.toJulianDay() : 0;
        std::stable_sort(f.choices.begin(), f.choices.end(), [&](const Slot &a, const Slot &b) {
            return std::abs(a.date.toJulianDay() - p) < std::abs(b.date.toJulianDay() - p);
        });
    };

    // A meeting with nowhere to go even when every unpinned meeting gives way has no repair.
    int pairsOfTerm = 0;
    for (const QDate &d : dates)
        pairsOfTerm += int(sessionPairsOf(d).size());
    for (Free &f : free) {
        // The widest view: just the pinned meetings stand in the way. An empty list here is
        // therefore final, and neither the quick step nor the model needs to be tried.
        choicesOf(f, unpinned + mustMove);
        if (!f.choices.isEmpty())
            continue;
        const OfferedCourse c = courseOf.value(f.key.kodeTawar);
        int off = 0, holidays = 0;
        // Counts for the message only. A date is judged by its first session pair, and the
        // remaining dates fall under the closing words on pinned meetings.
        for (const QDate &d : dates) {
            // Each date counted once: a holiday the lecturer is off on too counts as his.
            const QList<TargetReason> why = targets.reasons(f.key, d, sessionPairsOf(d).value(0), unpinned);
            const auto has = [&](TargetRule rule) {
                return std::any_of(why.begin(), why.end(), [&](const TargetReason &r) { return r.rule == rule; });
            };
            if (has(TargetRule::LecturerOff))
                ++off;
            else if (has(TargetRule::Holiday))
                ++holidays;
        }
        plan.refusal = QStringLiteral("%1 (%2, semester %3) membutuhkan %4 pertemuan, tetapi tidak satu pun dari %5 "
                                      "pasangan sesi pada %6 tanggal kuliah terbuka untuknya: %2 berhalangan pada %7 "
                                      "tanggal, %8 tanggal hari libur, sisanya terisi pertemuan yang dikunci.")
                           .arg(c.namaMk.value_or(c.kodeTawar), c.namaDn.value_or(QStringLiteral("-")),
                               c.semester.value_or(QStringLiteral("-")))
                           .arg(c.meetings())
                           .arg(pairsOfTerm)
                           .arg(dates.size())
                           .arg(off)
                           .arg(holidays);
        return plan;
    }

    // A quick first step: only what must move, every other meeting where it is. When that
    // moves no more than the bound it is the optimum; otherwise the whole term goes through
    // the fitting model, which finds the fewest moves.
    const qint64 limit = std::max(1, options.timeLimitMs);
    // Holds only meetings that change place and new ones. A kept meeting not in it stays where it
    // is, and the lookups below rely on that by passing its own slot as default.
    QHash<MeetingId, Slot> newSlot;
    // -1 means no repair has been found yet; otherwise the number of moves of the repair in
    // newSlot.
    int best = -1;
    bool proved = false;
    int bound = lowerBound;
    if (options.quickFirst) {
        QList<Free> search = free;
        // Narrower than the choices above: every meeting that need not move now blocks its slot.
        // The work is done on a copy of `free`.
        for (Free &f : search)
            choicesOf(f, mustMove);
        // The meeting with the fewest choices goes first, so that a dead end shows near the top of
        // the search instead of after many placements.
        std::stable_sort(search.begin(), search.end(),
            [](const Free &a, const Free &b) { return a.choices.size() < b.choices.size(); });
        QuickPlacement quick(targets, search, mustMove, limit / 4, clock, options.cancel);
        if (quick.run()) {
            // A meeting that had to give way may find its own slot free again once the others moved.
            best = 0;
            for (int i = 0; i < search.size(); ++i) {
                const MeetingKey &m = search.at(i).key;
                const Slot &to = search.at(i).choices.at(quick.choice()[size_t(i)]);
                if (to.date == m.tanggal && to.session == m.session)
                    continue;
                newSlot.insert({m.kodeTawar, m.pertemuan}, to);
                // New meetings have no old date and do not count as moves, in line with the lower
                // bound, which counts stored meetings only.
                best += m.tanggal.isValid() ? 1 : 0;
            }
            // A repair that meets the lower bound cannot be beaten, so the model is not needed.
            // With 3 moves and a bound of 3 it is proved; with a bound of 2 it is not.
            proved = best <= lowerBound;
        }
    }
    const QList<Room> rooms = loadRooms(db);
    const QList<RoomUse> roomUse
        = rooms.isEmpty() ? QList<RoomUse>() : loadOtherRoomUse(db, term.year, term.semester, input.term.firstDay);
    // The repaired timetable as the change to store and the moves to show, with rooms; the
    // meeting no room is left for, named, when the programme's rooms do not work out.
    auto buildRepair = [&](const QHash<QString, QString> *modelRooms) -> QString {
        // The change is built anew, since this runs a second time when the rooms fail and the
        // model has replaced newSlot.
        plan.change = TimetableChange();
        // The timetable after the repair.
        QSet<QString> codeSet;
        // Codes with stored meetings are included even when no longer offered: their rows must be
        // among those replaced, or they would remain stored.
        for (const MeetingKey &m : meetings)
            codeSet.insert(m.kodeTawar);
        for (const OfferedCourse &c : courses) {
            if (c.meetings() > 0)
                codeSet.insert(c.kodeTawar);
        }
        QStringList codes = codeSet.values();
        // A QSet has no fixed order; sorting makes the change come out the same each time.
        std::sort(codes.begin(), codes.end());
        QHash<QString, QList<JadualRow>> rowsByCode;
        QList<RepairMove> moves = removed;
        // Must be complete before the next loop, which asks what a meeting would break beside
        // those that stay, and so needs all that leave.
        QList<MeetingKey> leaving;
        for (const MeetingKey &m : kept) {
            const Slot s = newSlot.value({m.kodeTawar, m.pertemuan}, Slot {m.tanggal, m.session});
            if (s.date != m.tanggal || s.session != m.session)
                leaving.append(m);
        }
        for (const MeetingKey &m : kept) {
            const Slot s = newSlot.value({m.kodeTawar, m.pertemuan}, Slot {m.tanggal, m.session});
            MeetingKey at = m;
            at.tanggal = s.date;
            at.session = s.session;
            rowsByCode[m.kodeTawar].append(rowsOfMeeting(at));
            if (at.tanggal != m.tanggal || at.session != m.session) {
                RepairMove mv = moveOf(RepairMove::Kind::Moved, m);
                mv.oldDate = m.tanggal;
                mv.oldSession = m.session;
                mv.newDate = s.date;
                mv.newSession = s.session;
                mv.reason = reasonOf.value({m.kodeTawar, m.pertemuan});
                if (mv.reason.isEmpty()) {
                    // What it breaks where it was beside the meetings that stay; nothing when it made room.
                    const QList<TargetReason> why = targets.reasons(m, m.tanggal, m.session, leaving);
                    if (!why.isEmpty())
                        mv.reason = why.first().text;
                }
                moves.append(mv);
            }
        }
        for (const MeetingKey &m : added) {
            const Slot s = newSlot.value({m.kodeTawar, m.pertemuan});
            MeetingKey at = m;
            at.tanggal = s.date;
            at.session = s.session;
            rowsByCode[m.kodeTawar].append(rowsOfMeeting(at));
        }

        TimetableChange &change = plan.change;
        change.term = term;
        change.label = QString::fromUtf8(kRepairLabel);
        change.codes = codes;
        // Read from the database here, as applyChange later compares this state with what is
        // stored and refuses when they differ.
        change.before = storedRowsOf(db, codes);
        change.pinsBefore = storedPinsOf(db, codes);
        change.roomsBefore = storedRoomsOf(db, codes);
        QList<PinKey> pins;
        // A pin is carried over only with its meeting; the pins of removed meetings are dropped.
        for (const PinKey &p : change.pinsBefore) {
            const MeetingId id {p.kodeTawar, p.pertemuan};
            bool keptMeeting = false;
            for (const MeetingKey &m : kept)
                keptMeeting = keptMeeting || (m.kodeTawar == id.first && m.pertemuan == id.second);
            if (keptMeeting)
                pins.append(p);
        }
        for (const QString &code : codes) {
            QList<PinKey> codePins;
            for (const PinKey &p : pins) {
                if (p.kodeTawar == code)
                    codePins.append(p);
            }
            // Gives the final numbers, with the pins following. If meeting 1 moves behind meeting
            // 2, they swap numbers and a pin on 2 becomes a pin on 1. A code with nothing left
            // yields no rows, which clears it when stored.
            const QList<JadualRow> rows = renumbered(rowsByCode.value(code), &codePins);
            change.after.append(rows);
            change.pinsAfter.append(codePins);
            for (const MeetingKey &m : added) {
                if (m.kodeTawar != code)
                    continue;
                const Slot s = newSlot.value({m.kodeTawar, m.pertemuan});
                RepairMove mv = moveOf(RepairMove::Kind::Added, m);
                mv.newDate = s.date;
                mv.newSession = s.session;
                // The temporary number 1000 + n is gone after renumbering, so the new meeting is
                // found by its slot. Moved meetings, in contrast, are listed under their old
                // number.
                for (const JadualRow &r : rows) {
                    if (r.tanggal == s.date && r.session == s.session)
                        mv.pertemuan = r.pertemuan;
                }
                mv.reason = keptCount.value(code) == 0 ? QStringLiteral("Mata kuliah baru ditawarkan.")
                                                       : QStringLiteral("SKS bertambah.");
                moves.append(mv);
            }
        }
        if (rooms.isEmpty()) {
            // No rooms in the programme: whatever rooms rows there are go where their meeting goes.
            for (const RoomRow &room : change.roomsBefore) {
                for (const MeetingKey &m : meetings) {
                    if (m.kodeTawar != room.kodeTawar || m.tanggal != room.tanggal
                        || (room.session != m.session && room.session != m.session + 1))
                        continue;
                    // The room of a removed meeting goes with it: no row is written for it.
                    if (!kept.contains(m))
                        break;
                    const Slot s = newSlot.value({m.kodeTawar, m.pertemuan}, Slot {m.tanggal, m.session});
                    // Keeps the row's position within the pair: a room row for session 4 of a
                    // meeting at 3-4 that moves to 7-8 becomes 7 + (4 - 3) = 8.
                    change.roomsAfter.append(
                        {room.kodeTawar, s.date, s.session + (room.session - m.session), room.kodeRuang});
                    break;
                }
            }
        } else {
            QHash<QString, int> students;
            for (const OfferedCourse &c : courses)
                students.insert(c.kodeTawar, c.students);
            const RoomChoice given = giveRooms(change, rooms, roomUse, students, modelRooms);
            // Handed back without setting `plan.moves`; the caller then tries the model's slots or
            // refuses.
            if (!given.failed.isEmpty())
                return given.failed;
            for (RepairMove &mv : moves) {
                // A new meeting has no old place and a removed one no new place, so that side
                // finds no entry and stays empty.
                mv.oldRoom = given.before.value(meetingKeyText(mv.kodeTawar, mv.oldDate, mv.oldSession));
                mv.newRoom = given.chosen.value(meetingKeyText(mv.kodeTawar, mv.newDate, mv.newSession));
                const int many = students.value(mv.kodeTawar);
                // For a move no rule explains: no room could have held the students on the old
                // date, whatever else was booked there.
                if (mv.kind == RepairMove::Kind::Moved && mv.reason.isEmpty()
                    && std::none_of(rooms.begin(), rooms.end(), [&](const Room &r) {
                           return r.capacity >= many && !r.unavailable.contains(mv.oldDate);
                       }))
                    mv.reason = QStringLiteral("Tidak ada ruang untuk %1 mahasiswa pada tanggal ini.").arg(many);
            }
            // A meeting that stays where it was but not in its room.
            for (const MeetingKey &m : kept) {
                // A meeting that changed place is already listed, with both its rooms.
                if (newSlot.contains({m.kodeTawar, m.pertemuan}))
                    continue;
                const QString at = meetingKeyText(m.kodeTawar, m.tanggal, m.session);
                const QString was = given.before.value(at), now = given.chosen.value(at);
                if (was == now)
                    continue;
                RepairMove mv = moveOf(RepairMove::Kind::Room, m);
                mv.oldDate = mv.newDate = m.tanggal;
                mv.oldSession = mv.newSession = m.session;
                mv.oldRoom = was;
                mv.newRoom = now;
                mv.reason = roomReason(was, students.value(m.kodeTawar), m, rooms, roomUse);
                moves.append(mv);
            }
        }
        // A meeting that breaks nothing moves only to let one that must move take its place.
        for (RepairMove &mv : moves) {
            if (mv.kind == RepairMove::Kind::Moved && mv.reason.isEmpty())
                mv.reason = QStringLiteral("Memberi tempat bagi pertemuan yang harus pindah.");
        }
        // repairLines starts a heading whenever the lecturer changes and depends on this grouping.
        // Within a lecturer the old date counts, or the new one for an added meeting.
        std::stable_sort(moves.begin(), moves.end(), [](const RepairMove &a, const RepairMove &b) {
            if (a.namaDn != b.namaDn)
                return a.namaDn.localeAwareCompare(b.namaDn) < 0;
            const QDate da = a.oldDate.isValid() ? a.oldDate : a.newDate;
            const QDate dbb = b.oldDate.isValid() ? b.oldDate : b.newDate;
            return da < dbb;
        });
        plan.moves = moves;
        return QString();
    };

    // The whole term through the fitting model; `force`: its repair even when the quick
    // step's moves fewer (its rooms did not work out).
    RepairFit fit;
    bool viaModel = false;
    // False means planning ends with `plan.refusal` set; true means newSlot holds a usable repair,
    // from the quick step or from the model.
    auto runModel = [&](bool force) {
        if (options.cancel && options.cancel->load()) {
            plan.refusal = QStringLiteral("Proses dibatalkan.");
            return false;
        }
        // The time left, but at least a quarter of the limit. Of 20000 ms, 3000 used leaves 17000;
        // with 18000 used the model still gets 5000, so the whole may run past the limit.
        fit = fitRepair(db, term, input, kept, pinned, std::max<qint64>(limit - clock.elapsed(), limit / 4), options);
        if (!fit.refusal.isEmpty()) {
            // A quick repair already found survives a failure of the model, though not when
            // forced: its rooms have then already failed.
            if (best < 0 || force)
                plan.refusal = fit.refusal;
            return best >= 0 && !force;
        }
        bound = std::max(lowerBound, fit.bound);
        // The quick repair stays when it moves fewer. On a tie the model's is taken.
        if (best >= 0 && fit.moved > best && !force)
            return true;
        // The model's timetable, told as moves: per course, the slots it no longer
        // holds go, in date order, to the slots it newly holds; what is left over is added.
        viaModel = true;
        newSlot.clear();
        best = fit.moved;
        proved = fit.proved;
        QHash<QString, QList<Slot>> gained = fit.held;
        QHash<QString, QList<MeetingKey>> lost;
        for (const MeetingKey &m : kept) {
            QList<Slot> &now = gained[m.kodeTawar];
            // A slot the course still holds is struck from `gained`, and its meeting stays without
            // an entry in newSlot.
            const auto same = std::find_if(
                now.begin(), now.end(), [&](const Slot &s) { return s.date == m.tanggal && s.session == m.session; });
            if (same != now.end())
                now.erase(same);
            else
                lost[m.kodeTawar].append(m);
        }
        // Moved meetings are served before new ones. Held at A, B, C and fitted at A, C, D, the
        // meeting at B goes to D. Kept and added meetings together make c.meetings(), and
        // takeFirst needs the model to hold as many slots for the course.
        for (auto it = lost.begin(); it != lost.end(); ++it)
            for (const MeetingKey &m : it.value())
                newSlot.insert({m.kodeTawar, m.pertemuan}, gained[m.kodeTawar].takeFirst());
        for (const MeetingKey &m : added)
            newSlot.insert({m.kodeTawar, m.pertemuan}, gained[m.kodeTawar].takeFirst());
        return true;
    };
    if (!proved && !runModel(false))
        return plan;

    QString noRoom = buildRepair(viaModel ? &fit.roomAt : nullptr);
    // The quick slots left some meeting without a room. The model is then run with force, so its
    // slots are used even if they move more.
    if (!noRoom.isEmpty() && !viaModel) {
        if (!runModel(true))
            return plan;
        noRoom = buildRepair(&fit.roomAt);
    }
    if (!noRoom.isEmpty()) {
        plan.refusal = noRoom;
        return plan;
    }
    plan.moved = best;
    // Capped at the moves made, so that the difference shown to the user does not fall below zero.
    plan.mustMove = proved ? best : std::min(bound, best);

    // The repair is only offered when the check of the result finds nothing.
    CheckInput after = input;
    QList<JadualRow> roomed = plan.change.after;
    // Room rows and timetable rows are separate lists; they are joined by offer code, date and
    // session so that the check judges the rooms as well.
    QHash<QString, QString> roomOfRow;
    for (const RoomRow &r : plan.change.roomsAfter)
        roomOfRow.insert(roomKey(r.kodeTawar, dateValue(r.tanggal).toString(), QString::number(r.session)), r.kodeRuang);
    for (JadualRow &r : roomed)
        r.ruang = roomOfRow.value(roomKey(r.kodeTawar, dateValue(r.tanggal).toString(), QString::number(r.session)));
    after.rows = checkRowsOf(roomed);
    // Rows of other offer codes of the term (none expected) stay as they are.
    const QList<Finding> findings = checkTimetable(after);
    // Only the first finding is told, and the plan is refused as a whole.
    if (!findings.isEmpty()) {
        plan.refusal = QStringLiteral("Jadwal tidak dapat diperbaiki dengan memindah pertemuan: %1 (%2 %3).")
                           .arg(findings.first().text, findingKindText(findings.first().kind), findings.first().namaMk);
        return plan;
    }
    plan.possible = true;
    return plan;
}

// Applies the plan forwards in applyChange's one transaction, which refuses when the stored rows
// or pins have changed since planning. The caller gets that refusal and nothing is stored.
EditOutcome storeRepair(const QSqlDatabase &db, const RepairPlan &plan)
{
    EditOutcome out;
    if (!plan.possible) {
        out.refusal = plan.refusal;
        return out;
    }
    if (plan.moves.isEmpty()) {
        out.refusal = QString::fromUtf8(kMsgNothingToRepair);
        return out;
    }
    out = applyChange(db, plan.change, true);
    // Only a stored change goes into the history, so that undo has no step for something that did
    // not happen.
    if (out.done)
        EditHistory::instance().push(out.change);
    return out;
}

// One name when the room is the same, else old and new with "-" for a missing one: a meeting that
// gets its first room R1 reads "- → R1".
QString repairRoomText(const RepairMove &move)
{
    if (move.oldRoom.isEmpty() && move.newRoom.isEmpty())
        return QString();
    if (move.oldRoom == move.newRoom)
        return move.oldRoom;
    auto shown = [](const QString &room) { return room.isEmpty() ? QStringLiteral("-") : room; };
    return shown(move.oldRoom) + QStringLiteral(" → ") + shown(move.newRoom);
}

QString repairMoveText(const RepairMove &move)
{
    const QString head = QStringLiteral("%1 pertemuan %2: ").arg(move.namaMk).arg(move.pertemuan);
    const QString oldAt = move.oldDate.isValid()
        ? QStringLiteral("%1 sesi %2").arg(dateText(move.oldDate), sessionPairText(move.oldSession))
        : QStringLiteral("(baru)");
    const QString newAt = move.newDate.isValid()
        ? QStringLiteral("%1 sesi %2").arg(dateText(move.newDate), sessionPairText(move.newSession))
        : QStringLiteral("(dihapus)");
    QString text = head + oldAt + QStringLiteral(" → ") + newAt;
    // A change of room alone has the same place on both sides, so it is written once without an
    // arrow.
    if (move.kind == RepairMove::Kind::Room)
        text = head + oldAt;
    if (!move.oldRoom.isEmpty() || !move.newRoom.isEmpty())
        text += QStringLiteral(", ruang ") + repairRoomText(move);
    if (!move.reason.isEmpty())
        text += QStringLiteral(" — ") + move.reason;
    return text;
}

// Writes a heading per lecturer with the moves below it and a closing line of totals. A refused or
// empty plan gives a single line.
QStringList repairLines(const RepairPlan &plan)
{
    QStringList lines;
    if (!plan.possible) {
        lines << plan.refusal;
        return lines;
    }
    if (plan.moves.isEmpty()) {
        lines << QString::fromUtf8(kMsgNothingToRepair);
        return lines;
    }
    QString lecturer;
    for (const RepairMove &m : plan.moves) {
        // The test for an empty list gives the first lecturer a heading even when the name is
        // empty and equals the initial value.
        if (lines.isEmpty() || m.namaDn != lecturer) {
            lecturer = m.namaDn;
            lines << lecturer;
        }
        lines << QStringLiteral("  ") + repairMoveText(m);
    }
    // A set, so that a lecturer with several moves counts once.
    QSet<QString> lecturers;
    for (const RepairMove &m : plan.moves)
        lecturers.insert(m.namaDn);
    const int rooms = int(std::count_if(plan.moves.begin(), plan.moves.end(),
        [](const RepairMove &m) { return m.kind == RepairMove::Kind::Room; }));
    QString closing = rooms > 0
        ? QStringLiteral("%1 pertemuan dipindah, %2 pertemuan pindah ruang, %3 dosen terdampak.")
              .arg(plan.moved)
              .arg(rooms)
              .arg(lecturers.size())
        : QStringLiteral("%1 pertemuan dipindah, %2 dosen terdampak.").arg(plan.moved).arg(lecturers.size());
    // Without proof the gap to the bound is told: 5 moved with at least 3 needed reads as at most
    // 2 more than necessary.
    closing += plan.optimal() ? QStringLiteral(" Tidak ada perbaikan yang memindah lebih sedikit.")
                              : QStringLiteral(" Paling banyak %1 pertemuan lebih dari yang perlu.")
                                    .arg(plan.moved - plan.mustMove);
    lines << closing;
    return lines;
}

} // namespace rostela
