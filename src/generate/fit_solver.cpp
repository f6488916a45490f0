#include <gecode/int.hh>
#include <gecode/search.hh>

#include "generate/fit_solver.h"

#include "data/rooms.h"

#include <QHash>
#include <QLocale>
#include <QSet>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <map>
#include <memory>
#include <numeric>
#include <optional>
#include <random>
#include <set>
#include <vector>

namespace rostela {

namespace {

using Clock = std::chrono::steady_clock;

QString dayText(const QDate &date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

// "a", "a dan b", "a, b dan c"
QString listText(const QStringList &items)
{
    if (items.size() <= 1)
        return items.value(0);
    return QStringList(items.mid(0, items.size() - 1)).join(QStringLiteral(", ")) + QStringLiteral(" dan ")
        + items.last();
}

// One session pair of one candidate date; slots are numbered in time order.
struct Slot {
    int date = 0;    // index into the candidate dates
    int session = 0; // first session of the pair
    double week = 0; // position in weeks from the Saturday of the first weekend
};

// The programme's rooms, smallest first (ties by code): the rooms that hold a course are
// then those from its first one on, so that in one slot the rooms open to its meetings
// are nested and counting them per size decides whether every meeting gets one.
struct TermRooms {
    QStringList codes;
    std::vector<int> capacity;
    std::vector<std::vector<char>> open; // per slot, per room: open on the date and free in both sessions
    // Rooms that rows of the request name, by offer code and slot: a kept meeting keeps its
    // room (closed to the others there) when the room holds the course and is free; a
    // meeting of an earlier timetable tries its room first.
    QHash<QString, QHash<int, int>> kept;
    QHash<QString, QHash<int, int>> earlier;
    int count() const { return int(codes.size()); }
    // The first room that holds `students`; count() when none does.
    int firstFor(int students) const
    {
        return int(std::lower_bound(capacity.begin(), capacity.end(), students) - capacity.begin());
    }
    bool anyOpen(int slot, int first) const
    {
        const std::vector<char> &here = open[size_t(slot)];
        return std::find(here.begin() + first, here.end(), 1) != here.end();
    }
};

// The term's dates and session pairs, shared by every part.
struct TermSlots {
    QList<QDate> dates;
    std::vector<Slot> pairSlots;
    std::vector<int> firstSlot; // per date: its first slot; the next date's first ends it
    int weeks = 0;
    TermRooms rooms; // none: rooms play no part
};

// What the rules say of one course, before any search.
struct CourseFacts {
    std::vector<int> allowed;      // its slots, ascending
    std::vector<uint8_t> onDate;   // per date: its pairSlots there
    int meetings = 0;
    int freeDates = 0;
    bool oncePerDate = false;      // at most one meeting a date while it has the dates for it
    std::vector<int> pinned;       // per meeting: the slot it keeps, or -1
    std::vector<int> reference;    // per meeting: the slot it had, or -1
    // With FewestMoved: the slots the course had (-1: none of the term's) and the
    // slots it keeps, whatever the meetings' numbers.
    std::vector<int> referenceSlots;
    std::vector<int> pinnedSlots;
    int firstRoom = 0;             // with rooms: the first that holds its students
};

// Courses that may not share a slot, and how the texts name them.
struct Group {
    std::vector<int> courses;
    bool semester = true;
    QString who;
};

// A set of courses' meetings date by date: the pairs open to them and how many they can fill.
struct DateCapacity {
    int open = 0;
    int capacity = 0;
    struct Short {
        int date;
        int courses;
        int pairs;
    };
    std::vector<Short> shortDates; // where the courses cannot fill the open pairs
    std::vector<int> openOn;       // per date
    std::vector<int> fillOn;       // per date: the most they can fill there
};

// Sound because each slot holds at most one meeting of the set, and on one date a course
// fills at most one slot when it meets once a date, else at most its own slots there.
DateCapacity dateCapacity(const TermSlots &term, const std::vector<CourseFacts> &facts, const std::vector<int> &set)
{
    DateCapacity cap;
    const int dateCount = int(term.dates.size());
    cap.openOn.assign(size_t(dateCount), 0);
    cap.fillOn.assign(size_t(dateCount), 0);
    std::vector<char> open(term.pairSlots.size(), 0);
    for (int c : set)
        for (int s : facts[size_t(c)].allowed)
            open[size_t(s)] = 1;
    for (int d = 0; d < dateCount; ++d) {
        const int end = d + 1 < dateCount ? term.firstSlot[size_t(d + 1)] : int(term.pairSlots.size());
        int pairs = 0;
        for (int s = term.firstSlot[size_t(d)]; s < end; ++s)
            pairs += open[size_t(s)];
        int fill = 0, courses = 0;
        for (int c : set) {
            const CourseFacts &f = facts[size_t(c)];
            const int here = f.onDate[size_t(d)];
            if (here == 0)
                continue;
            ++courses;
            fill += f.oncePerDate ? 1 : here;
        }
        cap.openOn[size_t(d)] = pairs;
        cap.fillOn[size_t(d)] = std::min(pairs, fill);
        cap.open += pairs;
        cap.capacity += std::min(pairs, fill);
        if (fill < pairs)
            cap.shortDates.push_back({d, courses, pairs});
    }
    return cap;
}

struct Meeting {
    int course = 0;   // index into the part's courses
    int number = 0;   // 1-based
    double ideal = 0; // wanted position, in the units of Slot::week
    double gap = 0;   // weeks ÷ meetings
};

// One independent part of the term as the search sees it; read-only while solving.
struct Model {
    const TermSlots *term = nullptr;
    std::vector<int> courses; // indices into the placed courses, in list order
    std::vector<Meeting> meetings;
    std::vector<std::vector<int>> domain; // per part course
    std::vector<int> firstMeeting;        // per part course
    std::vector<int> meetingCount;        // per part course
    std::vector<char> oncePerDate;        // per part course
    std::vector<std::vector<uint8_t>> onDate; // per part course, per date: its slots there
    std::vector<std::vector<int>> groups; // part course indices that may not share a slot
    // Per group, date by date: the fewest and the most of its meetings a date can take.
    std::vector<std::vector<std::pair<int, int>>> dateCards;
    std::vector<int> target; // per meeting: a slot to try first (an earlier timetable), or -1
    std::vector<int> pinned; // per meeting: the only slot it may take, or -1
    // When set, per meeting: the course's slots near its wanted position only. A search
    // within these proves nothing when it fails.
    std::vector<std::vector<int>> window;
    FitSpread spread = FitSpread::Even;
    quint32 seed = 0;
    bool strong = false; // domain-consistent groups and the date counts
    bool counts = false;     // with strong: each course's meetings per date and the groups' counts over them
    bool datesFirst = false; // with counts: branch on the date counts before the slots
    int total = 0;       // meetings
    // With FewestMoved, per part course: the reference slots it may keep, ascending, and the
    // slots pinned to it. The cost (reference meetings not kept) lies between the bound and
    // every reference meeting of the part.
    bool fewestMoved = false;
    std::vector<std::vector<int>> keepable;
    std::vector<std::vector<int>> pinnedSlots;
    int referenceTotal = 0;
    int movedBound = 0;
    // Per part course, in time order: where its reference meetings were (in weeks) and the
    // place of their keep variable, -1 for one it cannot keep.
    std::vector<std::vector<std::pair<double, int>>> referencePlaces;
    std::vector<int> keepSlot; // per keep variable, in time order: its slot
    int keepCount = 0;
    bool keepsFirst = false;   // branch on keeping before the slots
    int costBelow = INT_MAX;   // only timetables that move fewer than this
    // With rooms (term->rooms): per part course the first room that holds it; per room
    // size that can run short in a slot, the part courses that need it or a larger one and,
    // per slot, the most of their meetings its rooms hold there.
    bool rooms = false;
    std::vector<int> firstRoom;
    struct RoomLevel {
        std::vector<int> courses;
        std::vector<int> most;
    };
    std::vector<RoomLevel> roomLevels;
    bool roomCountsDomain = false; // domain-consistent counts: costly, but they decide tight rooms
    // When some size runs short, per meeting: how many of those sizes it needs. The search
    // places the meetings that need the scarcest rooms first.
    std::vector<int> scarceRooms;
    std::vector<QHash<int, int>> keptRooms;   // per part course: slot -> room
    std::vector<QHash<int, int>> earlierRooms; // per part course: slot -> room
    bool preferSameRoom = true;
};

// Watches a search: the deadline, the cancel flag, the progress report, the failures
// per course and the deepest node.
class Monitor : public Gecode::Search::Stop {
public:
    Monitor(Clock::time_point deadline, const std::atomic_bool *cancel, std::function<void(int)> progress,
        int meetings, int courses)
        : m_deadline(deadline), m_cancel(cancel), m_progress(std::move(progress)),
          m_best(size_t(meetings), -1), m_conflicts(size_t(courses), 0)
    { }

    bool stop(const Gecode::Search::Statistics &stats, const Gecode::Search::Options &) override
    {
        // A failure since the last look is charged to the course branched on last.
        const unsigned long fails = stats.fail;
        if (fails > m_fails && m_lastCourse >= 0)
            m_conflicts[size_t(m_lastCourse)] += int(fails - m_fails);
        m_fails = fails;
        if (m_cancel && m_cancel->load(std::memory_order_relaxed)) {
            m_cancelled = true;
            return true;
        }
        if ((m_polls++ & 63) == 0 && Clock::now() >= m_deadline) {
            m_timedOut = true;
            return true;
        }
        return false;
    }

    template <class Slots> void seen(int course, const Slots &values)
    {
        m_lastCourse = course;
        if ((++m_looks & 7) != 0 && m_bestCount >= 0)
            return;
        int placed = 0;
        for (int i = 0; i < values.size(); ++i)
            placed += values[i].assigned() ? 1 : 0;
        if (placed <= m_bestCount)
            return;
        m_bestCount = placed;
        for (int i = 0; i < values.size(); ++i)
            m_best[size_t(i)] = values[i].assigned() ? values[i].val() : -1;
        report(false);
    }

    void report(bool force)
    {
        if (!m_progress)
            return;
        const auto now = Clock::now();
        if (!force && now - m_lastReport < std::chrono::milliseconds(40))
            return;
        m_lastReport = now;
        m_progress(std::max(0, m_bestCount));
    }

    void extend(Clock::time_point deadline) { m_deadline = deadline; }
    bool cancelled() const { return m_cancelled; }
    bool timedOut() const { return m_timedOut || (!m_cancelled && Clock::now() >= m_deadline); }
    const std::vector<int> &best() const { return m_best; }
    int bestCount() const { return std::max(0, m_bestCount); }
    const std::vector<int> &conflicts() const { return m_conflicts; }

private:
    Clock::time_point m_deadline;
    const std::atomic_bool *m_cancel;
    std::function<void(int)> m_progress;
    std::vector<int> m_best;
    int m_bestCount = -1;
    std::vector<int> m_conflicts;
    int m_lastCourse = -1;
    unsigned long m_fails = 0;
    unsigned m_polls = 0;
    unsigned m_looks = 0;
    Clock::time_point m_lastReport {};
    bool m_cancelled = false;
    bool m_timedOut = false;
};

class FitSpace : public Gecode::Space {
public:
    FitSpace(const Model &model, Monitor &monitor) : m_model(&model), m_slot(*this, model.total)
    {
        using namespace Gecode;
        const TermSlots &term = *model.term;
        IntArgs dateOfSlot(int(term.pairSlots.size()));
        for (int s = 0; s < int(term.pairSlots.size()); ++s)
            dateOfSlot[s] = term.pairSlots[size_t(s)].date;
        const int dateCount = int(term.dates.size());

        std::vector<IntVar> dateOf(size_t(model.total));
        for (size_t c = 0; c < model.domain.size(); ++c) {
            const IntSet domain(IntArgs(std::vector<int>(model.domain[c])));
            const int first = model.firstMeeting[c];
            const int count = model.meetingCount[c];
            const bool once = model.oncePerDate[c];
            for (int k = 0; k < count; ++k) {
                const int pin = model.pinned[size_t(first + k)];
                if (pin >= 0)
                    m_slot[first + k] = IntVar(*this, pin, pin);
                else if (!model.window.empty())
                    m_slot[first + k] = IntVar(*this, IntSet(IntArgs(model.window[size_t(first + k)])));
                else
                    m_slot[first + k] = IntVar(*this, domain);
                // A course's meetings are alike: numbered in time order, so that no two
                // orders of them are searched.
                if (k > 0)
                    rel(*this, m_slot[first + k - 1], IRT_LE, m_slot[first + k]);
                if (once || model.counts) {
                    IntVar date(*this, 0, dateCount - 1);
                    element(*this, dateOfSlot, m_slot[first + k], date);
                    if (once && k > 0)
                        rel(*this, dateOf[size_t(first + k - 1)], IRT_LE, date);
                    dateOf[size_t(first + k)] = date;
                }
            }
        }
        for (size_t g = 0; g < model.groups.size(); ++g) {
            IntVarArgs members;
            for (int c : model.groups[g])
                for (int k = 0; k < model.meetingCount[size_t(c)]; ++k)
                    members << m_slot[model.firstMeeting[size_t(c)] + k];
            distinct(*this, members, model.strong ? IPL_DOM : IPL_DEF);
        }
        if (model.counts) {
            // How many meetings each course holds on each date, and the groups' date-by-date
            // counts over them: a date that needs every course free there forces them all,
            // and a lecturer who cannot take them all is seen at once.
            std::vector<std::vector<IntVar>> on(model.domain.size(), std::vector<IntVar>(size_t(dateCount)));
            for (size_t c = 0; c < model.domain.size(); ++c) {
                IntVarArgs dates, held;
                for (int k = 0; k < model.meetingCount[c]; ++k)
                    dates << dateOf[size_t(model.firstMeeting[c] + k)];
                for (int d = 0; d < dateCount; ++d) {
                    const int here = model.onDate[c][size_t(d)];
                    if (here == 0)
                        continue;
                    on[c][size_t(d)] = IntVar(*this, 0, model.oncePerDate[c] ? 1 : std::min(here, model.meetingCount[c]));
                    count(*this, dates, d, IRT_EQ, on[c][size_t(d)]);
                    held << on[c][size_t(d)];
                }
                linear(*this, held, IRT_EQ, model.meetingCount[c]);
                for (int i = 0; i < held.size(); ++i)
                    m_on << held[i];
            }
            for (size_t g = 0; g < model.groups.size(); ++g) {
                for (int d = 0; d < dateCount; ++d) {
                    IntVarArgs here;
                    int most = 0;
                    for (int c : model.groups[g]) {
                        if (on[size_t(c)][size_t(d)].varimp() == nullptr)
                            continue;
                        here << on[size_t(c)][size_t(d)];
                        most += on[size_t(c)][size_t(d)].max();
                    }
                    if (here.size() == 0)
                        continue;
                    const auto [fewest, room] = model.dateCards[g][size_t(d)];
                    if (fewest > 0)
                        linear(*this, here, IRT_GQ, fewest);
                    if (room < most)
                        linear(*this, here, IRT_LQ, room);
                }
            }
        }

        if (model.fewestMoved)
            postFewestMoved(model);

        // Which courses meet on which dates first, where the search went wrong the most:
        // it decides exact-capacity terms that a spread-first search wanders in.
        if (model.datesFirst)
            branch(*this, m_on, INT_VAR_AFC_MAX(0.99), INT_VAL_MAX());
        Monitor *watch = &monitor;
        const Model *m = &model;
        auto merit = [m](const Space &, IntVar, int i) {
            return m->meetings[size_t(i)].ideal - (m->scarceRooms.empty() ? 0.0 : 1e4 * m->scarceRooms[size_t(i)]);
        };
        auto nearest = [m, watch](const Space &home, IntVar x, int i) {
            const FitSpace &space = static_cast<const FitSpace &>(home);
            watch->seen(m->meetings[size_t(i)].course, space.m_slot);
            const int wanted = m->target[size_t(i)];
            if (wanted >= 0 && x.in(wanted))
                return wanted;
            if (m->fewestMoved)
                return space.repairValue(x, i);
            if (m->spread == FitSpread::Compact)
                return x.min();
            return nearestValue(*m->term, x, space.target(i));
        };
        auto plain = [m, watch](const Space &home, IntVar x, int i) {
            watch->seen(m->meetings[size_t(i)].course, static_cast<const FitSpace &>(home).m_slot);
            const int wanted = m->target[size_t(i)];
            if (wanted >= 0 && x.in(wanted))
                return wanted;
            return m->fewestMoved ? static_cast<const FitSpace &>(home).repairValue(x, i) : x.min();
        };
        if (model.spread == FitSpread::Off) {
            if (model.seed)
                branch(*this, m_slot, tiebreak(INT_VAR_SIZE_MIN(), INT_VAR_RND(Rnd(model.seed))), INT_VAL(plain));
            else
                branch(*this, m_slot, INT_VAR_SIZE_MIN(), INT_VAL(plain));
        } else if (model.seed) {
            branch(*this, m_slot, tiebreak(INT_VAR_MERIT_MIN(merit), INT_VAR_RND(Rnd(model.seed))), INT_VAL(nearest));
        } else {
            // The tightest meeting first, its earliest wanted position breaking ties; the slot
            // nearest to where the spread wants it.
            branch(*this, m_slot, tiebreak(INT_VAR_MERIT_MIN(merit), INT_VAR_SIZE_MIN()), INT_VAL(nearest));
        }
        if (model.rooms)
            postRooms();
    }

    FitSpace(FitSpace &other) : Gecode::Space(other), m_model(other.m_model)
    {
        m_slot.update(*this, other.m_slot);
        if (m_model->fewestMoved) {
            m_keep.update(*this, other.m_keep);
            m_cost.update(*this, other.m_cost);
        }
        m_place.update(*this, other.m_place);
    }

    Gecode::Space *copy() override { return new FitSpace(*this); }

    // Branch and bound: every next timetable moves fewer meetings.
    void constrain(const Gecode::Space &best) override
    {
        Gecode::rel(*this, m_cost, Gecode::IRT_LE, static_cast<const FitSpace &>(best).m_cost.val());
    }

    int slotOf(int meeting) const { return m_slot[meeting].val(); }
    int cost() const { return m_cost.val(); }

    // Where meeting i goes in a repair: the course's next reference slot when it keeps it;
    // where the course lost a reference meeting before that, when it has a meeting to spare,
    // the open slot nearest to it; else the spread's wanted place. Off the dates the course
    // already meets on where it can.
    int repairValue(const Gecode::IntVar &x, int i) const
    {
        const Model &m = *m_model;
        const TermSlots &term = *m.term;
        const int c = m.meetings[size_t(i)].course;
        const int first = m.firstMeeting[size_t(c)];
        const int remaining = first + m.meetingCount[size_t(c)] - i;
        const double after = i > first && m_slot[i - 1].assigned() ? term.pairSlots[size_t(m_slot[i - 1].val())].week
                                                                   : -INFINITY;
        const std::vector<std::pair<double, int>> &places = m.referencePlaces[size_t(c)];
        int keptAhead = 0;
        for (const auto &[week, keep] : places)
            keptAhead += week > after && keep >= 0 && (!m_keep[keep].assigned() || m_keep[keep].val() == 1) ? 1 : 0;
        double wanted = target(i);
        int below = INT_MAX; // the next slot the course keeps
        for (const auto &[week, keep] : places) {
            if (week <= after)
                continue;
            const bool kept = keep >= 0 && (!m_keep[keep].assigned() || m_keep[keep].val() == 1);
            if (kept) {
                const int slot = m.keepSlot[size_t(keep)];
                if (x.in(slot))
                    return slot;
                below = slot;
                break;
            }
            if (remaining > keptAhead) {
                wanted = week;
                for (const auto &[later, next] : places)
                    if (later > week && next >= 0 && (!m_keep[next].assigned() || m_keep[next].val() == 1)) {
                        below = m.keepSlot[size_t(next)];
                        break;
                    }
                break;
            }
        }
        std::vector<char> taken(term.dates.size(), 0);
        for (int k = first; k < first + m.meetingCount[size_t(c)]; ++k)
            if (k != i && m_slot[k].assigned())
                taken[size_t(term.pairSlots[size_t(m_slot[k].val())].date)] = 1;
        int best = -1;
        double bestDistance = INFINITY;
        for (Gecode::IntVarValues v(x); v(); ++v) {
            const Slot &slot = term.pairSlots[size_t(v.val())];
            const double distance = std::fabs(slot.week - wanted) + (taken[size_t(slot.date)] ? 1000 : 0)
                + (v.val() >= below ? 2000 : 0);
            if (distance < bestDistance) {
                bestDistance = distance;
                best = v.val();
            }
        }
        return best >= 0 ? best : x.min();
    }

    int roomOf(int meeting) const
    {
        return m_place.size() ? m_place[meeting].val() % m_model->term->rooms.count() : -1;
    }

    // Where meeting i is wanted: its place in an even spread, drawn towards one gap
    // after the course's meeting before it when that one is placed.
    double target(int i) const
    {
        const Meeting &meeting = m_model->meetings[size_t(i)];
        if (meeting.number == 1 || !m_slot[i - 1].assigned())
            return meeting.ideal;
        const double after = m_model->term->pairSlots[size_t(m_slot[i - 1].val())].week + meeting.gap;
        return 0.3 * meeting.ideal + 0.7 * after;
    }

private:
    static int nearestValue(const TermSlots &term, Gecode::IntVar x, double ideal)
    {
        int best = x.min();
        double bestDistance = INFINITY;
        auto consider = [&](int v) {
            const double d = std::fabs(term.pairSlots[size_t(v)].week - ideal);
            if (d < bestDistance) {
                bestDistance = d;
                best = v;
            }
        };
        for (Gecode::IntVarRanges r(x); r(); ++r) {
            const int lo = r.min();
            const int hi = r.max();
            if (term.pairSlots[size_t(lo)].week >= ideal) {
                consider(lo);
                break; // every later value lies further away
            }
            if (term.pairSlots[size_t(hi)].week <= ideal) {
                consider(hi);
                continue;
            }
            // The range holds the wanted position: the slots either side of it.
            auto above = std::lower_bound(term.pairSlots.begin() + lo, term.pairSlots.begin() + hi + 1, ideal,
                [](const Slot &s, double w) { return s.week < w; });
            const int a = int(above - term.pairSlots.begin());
            consider(a - 1);
            consider(a);
            break;
        }
        return best;
    }

    // Per reference slot a course may keep, whether it does; the cost counts the rest.
    // Keeping is tried first, the earliest reference slot first, so the first timetable
    // found keeps all it can in time order and each later one moves fewer.
    void postFewestMoved(const Model &model)
    {
        using namespace Gecode;
        m_keep = IntVarArray(*this, model.keepCount, 0, 1);
        for (size_t c = 0; c < model.keepable.size(); ++c) {
            IntVarArgs mine;
            for (int k = 0; k < model.meetingCount[c]; ++k)
                mine << m_slot[model.firstMeeting[c] + k];
            for (int p : model.pinnedSlots[c])
                count(*this, mine, p, IRT_EQ, 1);
            for (const auto &place : model.referencePlaces[c])
                if (place.second >= 0)
                    count(*this, mine, model.keepSlot[size_t(place.second)], IRT_EQ, m_keep[place.second]);
        }
        const IntVarArgs kept(m_keep);
        m_cost = IntVar(*this, model.movedBound, std::max(model.movedBound, model.referenceTotal));
        const IntArgs ones = IntArgs::create(kept.size() + 1, 1, 0);
        linear(*this, ones, kept + IntVarArgs {m_cost}, IRT_EQ, model.referenceTotal);
        if (model.costBelow < INT_MAX)
            rel(*this, m_cost, IRT_LE, model.costBelow);
        if (model.keepsFirst)
            branch(*this, m_keep, INT_VAR_NONE(), INT_VAL_MAX());
    }

    // Each meeting's place, slot * rooms + room: no two meetings share one, a meeting's place
    // lies in its slot once that is chosen, and per room size the meetings needing it in a
    // slot are at most its rooms there. With nested rooms per slot that count is exact, so the
    // slots decide: rooms are chosen after them, and without a preference the meeting with
    // the fewest rooms left first, an order that never fails whichever room each takes.
    void postRooms()
    {
        using namespace Gecode;
        const Model &model = *m_model;
        const TermRooms &rooms = model.term->rooms;
        const int count = rooms.count();
        m_place = IntVarArray(*this, model.total);
        auto placesIn = [&](const std::vector<int> &within, int first) {
            IntArgs places;
            for (int s : within)
                for (int r = first; r < count; ++r)
                    if (rooms.open[size_t(s)][size_t(r)])
                        places << s * count + r;
            return places;
        };
        for (size_t c = 0; c < model.domain.size(); ++c) {
            const int first = model.firstMeeting[c];
            const QHash<int, int> &keptRooms = model.keptRooms[c];
            IntArgs places = placesIn(model.domain[c], model.firstRoom[c]);
            for (auto kept = keptRooms.begin(); kept != keptRooms.end(); ++kept)
                places << kept.key() * count + kept.value(); // closed to the others
            const IntSet shared(places);
            for (int k = 0; k < model.meetingCount[c]; ++k) {
                const int m = first + k;
                const int pin = model.pinned[size_t(m)];
                IntArgs pinned;
                if (pin >= 0)
                    pinned = keptRooms.contains(pin) ? IntArgs {pin * count + keptRooms.value(pin)}
                                                     : placesIn({pin}, model.firstRoom[c]);
                if ((pin >= 0 ? pinned : places).size() == 0) {
                    fail(); // a meeting kept in a slot where no room holds it
                    return;
                }
                m_place[m] = pin >= 0 ? IntVar(*this, IntSet(pinned)) : IntVar(*this, shared);
                const int course = int(c);
                wait(*this, m_slot[m], [m, course, count](Space &home) {
                    FitSpace &space = static_cast<FitSpace &>(home);
                    const int slot = space.m_slot[m].val();
                    const int kept = space.m_model->keptRooms[size_t(course)].value(slot, -1);
                    if (kept >= 0)
                        rel(home, space.m_place[m], IRT_EQ, slot * count + kept);
                    else
                        dom(home, space.m_place[m], slot * count, slot * count + count - 1);
                });
            }
        }
        distinct(*this, m_place);
        const int slotCount = int(model.term->pairSlots.size());
        for (const Model::RoomLevel &level : model.roomLevels) {
            IntVarArgs members;
            for (int c : level.courses)
                for (int k = 0; k < model.meetingCount[size_t(c)]; ++k)
                    members << m_slot[model.firstMeeting[size_t(c)] + k];
            IntSetArgs most(slotCount);
            for (int s = 0; s < slotCount; ++s)
                most[s] = IntSet(0, level.most[size_t(s)]);
            // Not bounds consistency: this Gecode's bounds-consistent count can loop for ever here.
            Gecode::count(*this, members, most, model.roomCountsDomain ? IPL_DOM : IPL_VAL);
        }
        if (!model.preferSameRoom) {
            auto earlierOrSmallest = [](const Space &home, IntVar x, int i) {
                const FitSpace &space = static_cast<const FitSpace &>(home);
                const int earlier = space.earlierRoom(x, i);
                return earlier >= 0 && x.in(earlier) ? earlier : x.min();
            };
            branch(*this, m_place, INT_VAR_SIZE_MIN(), INT_VAL(earlierOrSmallest));
            return;
        }
        // Course by course, the largest first; a room only where the slot keeps rooms for
        // the meetings still without one, so this order never fails either.
        const Model *m = m_model;
        auto largestFirst = [m](const Space &, IntVar, int i) {
            return -1e6 * m->firstRoom[size_t(m->meetings[size_t(i)].course)] + i;
        };
        auto room = [](const Space &home, IntVar x, int i) {
            return static_cast<const FitSpace &>(home).sameRoomChoice(x, i);
        };
        branch(*this, m_place, INT_VAR_MERIT_MIN(largestFirst), INT_VAL(room));
    }

    // The place meeting i had in the earlier timetable when its slot is that one's, or -1.
    int earlierRoom(Gecode::IntVar x, int i) const
    {
        const Model &model = *m_model;
        const int count = model.term->rooms.count();
        const int slot = x.min() / count;
        const int room = model.earlierRooms[size_t(model.meetings[size_t(i)].course)].value(slot, -1);
        return room >= 0 ? slot * count + room : -1;
    }

    // Its room in the earlier timetable, else the room the course holds most often so far,
    // else the one open in most of its other slots, else the smallest; among those that
    // leave the slot's other meetings a room.
    int sameRoomChoice(Gecode::IntVar x, int i) const
    {
        const Model &model = *m_model;
        const TermRooms &rooms = model.term->rooms;
        const int count = rooms.count();
        const int slot = x.min() / count;
        std::vector<char> taken(size_t(count), 0);
        std::vector<int> needing(size_t(count), 0); // meetings without a room, by their first room
        for (int j = 0; j < model.total; ++j) {
            if (j == i || !m_slot[j].assigned() || m_slot[j].val() != slot)
                continue;
            if (m_place[j].assigned())
                taken[size_t(m_place[j].val() % count)] = 1;
            else
                ++needing[size_t(model.firstRoom[size_t(model.meetings[size_t(j)].course)])];
        }
        // With nested rooms, enough rooms from each size up for the meetings that need them.
        auto leavesRooms = [&](int chosen) {
            int free = 0, need = 0;
            for (int r = count - 1; r >= 0; --r) {
                free += rooms.open[size_t(slot)][size_t(r)] && !taken[size_t(r)] && r != chosen ? 1 : 0;
                need += needing[size_t(r)];
                if (need > free)
                    return false;
            }
            return true;
        };
        const int course = model.meetings[size_t(i)].course;
        const int first = model.firstMeeting[size_t(course)];
        std::vector<int> held(size_t(count), 0), open(size_t(count), 0);
        for (int j = first; j < first + model.meetingCount[size_t(course)]; ++j) {
            if (j == i || !m_slot[j].assigned())
                continue;
            if (m_place[j].assigned()) {
                ++held[size_t(m_place[j].val() % count)];
                continue;
            }
            const int base = m_slot[j].val() * count;
            for (int r = 0; r < count; ++r)
                open[size_t(r)] += m_place[j].in(base + r) ? 1 : 0;
        }
        const int earlier = earlierRoom(x, i);
        if (earlier >= 0 && x.in(earlier) && leavesRooms(earlier - slot * count))
            return earlier;
        int best = -1;
        for (Gecode::IntVarValues v(x); v(); ++v) {
            const int r = v.val() - slot * count;
            if (!leavesRooms(r))
                continue;
            if (best < 0 || held[size_t(r)] > held[size_t(best)]
                || (held[size_t(r)] == held[size_t(best)] && open[size_t(r)] > open[size_t(best)]))
                best = r;
        }
        return best < 0 ? x.min() : slot * count + best;
    }

    const Model *m_model;
    Gecode::IntVarArray m_slot;
    Gecode::IntVarArgs m_on;
    Gecode::IntVarArray m_keep;
    Gecode::IntVar m_cost;
    Gecode::IntVarArray m_place; // with rooms
};

QString semesterKey(const NullableText &semester)
{
    return semester ? QStringLiteral("t") + *semester : QStringLiteral("n");
}

QString lecturerWho(const OfferedCourse &course, bool byName)
{
    if (byName)
        return QStringLiteral("Dosen bernama %1").arg(course.namaDn.value_or(QString()));
    if (course.namaDn)
        return QStringLiteral("Dosen %1 (kode %2)").arg(*course.namaDn, course.kodeDn.value_or(QString()));
    return QStringLiteral("Dosen kode %1").arg(course.kodeDn.value_or(QString()));
}

QString courseName(const OfferedCourse &course)
{
    return nameWithClass(course.namaMk.value_or(course.kodeMk), course.kelas);
}

QString courseWho(const OfferedCourse &course)
{
    return QStringLiteral("Mata kuliah %1 (%2)").arg(courseName(course), course.kodeTawar);
}

// "Kuliah A, B dan C (semester 3, dosen Ani dan Budi)"
QString coursesWho(const QList<OfferedCourse> &placed, const std::vector<int> &set)
{
    QStringList names, semesters, lecturers;
    for (int c : set) {
        const OfferedCourse &course = placed.at(c);
        names << courseName(course);
        const QString semester = course.semester.value_or(QStringLiteral("-"));
        if (!semesters.contains(semester))
            semesters << semester;
        const QString lecturer = course.namaDn.value_or(course.kodeDn.value_or(QStringLiteral("-")));
        if (!lecturers.contains(lecturer))
            lecturers << lecturer;
    }
    return QStringLiteral("Kuliah %1 (semester %2, dosen %3)")
        .arg(listText(names), listText(semesters), listText(lecturers));
}

// Where a date-by-date count falls short, the first few dates named.
QString shortDatesText(const TermSlots &term, const DateCapacity &cap, bool semester)
{
    QStringList parts;
    const int shown = 4;
    for (size_t i = 0; i < cap.shortDates.size() && int(i) < shown; ++i) {
        const DateCapacity::Short &s = cap.shortDates[i];
        parts << (semester ? QStringLiteral("pada %1 hanya %2 mata kuliahnya yang dosennya bebas untuk %3 pasang sesi")
                           : QStringLiteral("pada %1 hanya %2 mata kuliahnya untuk %3 pasang sesi"))
                     .arg(dayText(term.dates.at(s.date)))
                     .arg(s.courses)
                     .arg(s.pairs);
    }
    QString text = parts.join(QStringLiteral(", "));
    if (int(cap.shortDates.size()) > shown)
        text += QStringLiteral(", dan %1 tanggal lain").arg(int(cap.shortDates.size()) - shown);
    return text;
}

// Who may not share a slot among `set`: a curriculum semester (two missing ones are one
// semester), a lecturer's code, a lecturer's name. A missing code or name is nobody's.
std::vector<Group> groupsOf(const QList<OfferedCourse> &placed, const std::vector<int> &set)
{
    std::map<QString, std::vector<int>> bySemester, byCode, byName;
    for (int c : set) {
        const OfferedCourse &course = placed.at(c);
        bySemester[semesterKey(course.semester)].push_back(c);
        if (course.kodeDn)
            byCode[*course.kodeDn].push_back(c);
        if (course.namaDn)
            byName[*course.namaDn].push_back(c);
    }
    std::vector<Group> groups;
    for (const auto &[key, members] : bySemester) {
        const OfferedCourse &any = placed.at(members.front());
        groups.push_back({members, true,
            any.semester ? QStringLiteral("Semester %1").arg(*any.semester)
                         : QStringLiteral("Mata kuliah tanpa semester")});
    }
    auto addLecturer = [&](const std::vector<int> &members, bool byNameGroup) {
        if (members.size() < 2)
            return; // the course's own bound says the same
        for (const Group &g : groups)
            if (!g.semester && g.courses == members)
                return;
        groups.push_back({members, false, lecturerWho(placed.at(members.front()), byNameGroup)});
    };
    for (const auto &entry : byCode)
        addLecturer(entry.second, false);
    for (const auto &entry : byName) {
        // A name shared by several codes (or by courses without one) is a group of its own.
        bool oneCode = true;
        for (int c : entry.second)
            oneCode = oneCode && placed.at(c).kodeDn && placed.at(c).kodeDn == placed.at(entry.second.front()).kodeDn;
        addLecturer(entry.second, !oneCode);
    }
    return groups;
}


// The most that can flow from node 0 to node n-1 through `cap` (changed into the residual).
int maxFlow(std::vector<std::vector<int>> &cap)
{
    const int n = int(cap.size());
    int total = 0;
    for (;;) {
        std::vector<int> from(size_t(n), -1);
        std::vector<int> queue {0};
        from[0] = 0;
        for (size_t q = 0; q < queue.size() && from[size_t(n - 1)] < 0; ++q) {
            const int u = queue[q];
            for (int v = 0; v < n; ++v) {
                if (from[size_t(v)] < 0 && cap[size_t(u)][size_t(v)] > 0) {
                    from[size_t(v)] = u;
                    queue.push_back(v);
                }
            }
        }
        if (from[size_t(n - 1)] < 0)
            return total;
        int push = INT_MAX;
        for (int v = n - 1; v != 0; v = from[size_t(v)])
            push = std::min(push, cap[size_t(from[size_t(v)])][size_t(v)]);
        for (int v = n - 1; v != 0; v = from[size_t(v)]) {
            cap[size_t(from[size_t(v)])][size_t(v)] -= push;
            cap[size_t(v)][size_t(from[size_t(v)])] += push;
        }
        total += push;
    }
}

// Date by date: the meetings the semesters cannot hold on any other date against what the
// lecturers free there can teach. Sound: each such meeting is one course's, a course holds at
// most its share of a date, and a lecturer teaches one meeting per pair of his open there.
void dateLecturerShortfalls(const TermSlots &term, const std::vector<CourseFacts> &facts,
    const QList<OfferedCourse> &placed, const std::vector<Group> &groups, QList<FitShortfall> &found)
{
    struct Need {
        const Group *group;
        std::vector<int> fewest; // per date
    };
    std::vector<Need> needs;
    for (const Group &g : groups) {
        if (!g.semester)
            continue;
        int needed = 0;
        for (int c : g.courses)
            needed += facts[size_t(c)].meetings;
        const DateCapacity cap = dateCapacity(term, facts, g.courses);
        const int slack = cap.capacity - needed;
        Need need {&g, std::vector<int>(cap.fillOn.size(), 0)};
        bool any = false;
        for (size_t d = 0; d < cap.fillOn.size(); ++d) {
            need.fewest[d] = std::max(0, cap.fillOn[d] - slack);
            any = any || need.fewest[d] > 0;
        }
        if (any)
            needs.push_back(std::move(need));
    }
    if (needs.empty())
        return;
    // A lecturer is a code; a course without one stands alone.
    QHash<QString, int> unitOf;
    std::vector<int> unitOfCourse(facts.size(), -1);
    std::vector<QString> unitName;
    for (const Need &need : needs) {
        for (int c : need.group->courses) {
            const OfferedCourse &course = placed.at(c);
            const QString key = course.kodeDn ? QStringLiteral("k") + *course.kodeDn : QStringLiteral("t") + course.kodeTawar;
            auto it = unitOf.find(key);
            if (it == unitOf.end()) {
                it = unitOf.insert(key, int(unitName.size()));
                unitName.push_back(course.namaDn.value_or(course.kodeDn ? QStringLiteral("kode %1").arg(*course.kodeDn)
                                                                        : QStringLiteral("tanpa dosen")));
            }
            unitOfCourse[size_t(c)] = it.value();
        }
    }
    std::vector<std::vector<int>> unitCourses(unitName.size());
    for (const OfferedCourse &course : placed) {
        Q_UNUSED(course);
    }
    for (int c = 0; c < int(facts.size()); ++c) {
        const OfferedCourse &course = placed.at(c);
        if (course.kodeDn && unitOf.contains(QStringLiteral("k") + *course.kodeDn))
            unitCourses[size_t(unitOf.value(QStringLiteral("k") + *course.kodeDn))].push_back(c);
        else if (unitOfCourse[size_t(c)] >= 0)
            unitCourses[size_t(unitOfCourse[size_t(c)])].push_back(c);
    }

    const int dateCount = int(term.dates.size());
    for (int d = 0; d < dateCount; ++d) {
        // Which semesters need this date, and the flow from them through their courses to the lecturers.
        auto flowOf = [&](const std::vector<size_t> &chosen, int *needed) {
            std::vector<int> courses;
            for (size_t n : chosen)
                for (int c : needs[n].group->courses)
                    if (facts[size_t(c)].onDate[size_t(d)] > 0)
                        courses.push_back(c);
            const int nodes = 2 + int(chosen.size()) + int(courses.size()) + int(unitName.size());
            std::vector<std::vector<int>> cap(size_t(nodes), std::vector<int>(size_t(nodes), 0));
            const int courseBase = 1 + int(chosen.size());
            const int unitBase = courseBase + int(courses.size());
            *needed = 0;
            int ci = 0;
            for (size_t i = 0; i < chosen.size(); ++i) {
                cap[0][1 + i] = needs[chosen[i]].fewest[size_t(d)];
                *needed += needs[chosen[i]].fewest[size_t(d)];
            }
            for (size_t i = 0; i < chosen.size(); ++i) {
                for (int c : needs[chosen[i]].group->courses) {
                    if (facts[size_t(c)].onDate[size_t(d)] == 0)
                        continue;
                    const CourseFacts &f = facts[size_t(c)];
                    const int share = f.oncePerDate ? 1 : f.onDate[size_t(d)];
                    cap[1 + i][size_t(courseBase + ci)] = share;
                    cap[size_t(courseBase + ci)][size_t(unitBase + unitOfCourse[size_t(c)])] = share;
                    ++ci;
                }
            }
            for (size_t u = 0; u < unitName.size(); ++u) {
                std::vector<char> open(term.pairSlots.size(), 0);
                for (int c : unitCourses[u])
                    for (int s : facts[size_t(c)].allowed)
                        if (term.pairSlots[size_t(s)].date == d)
                            open[size_t(s)] = 1;
                cap[size_t(unitBase) + u][size_t(nodes - 1)] = int(std::count(open.begin(), open.end(), 1));
            }
            const int flow = maxFlow(cap);
            return std::make_pair(flow, cap);
        };
        std::vector<size_t> all;
        for (size_t n = 0; n < needs.size(); ++n)
            if (needs[n].fewest[size_t(d)] > 0)
                all.push_back(n);
        if (all.empty())
            continue;
        int needed = 0;
        auto [flow, residual] = flowOf(all, &needed);
        if (flow >= needed)
            continue;
        // The semesters on the source's side of a smallest cut are the ones that fall short.
        std::vector<char> reached(residual.size(), 0);
        std::vector<int> queue {0};
        reached[0] = 1;
        for (size_t q = 0; q < queue.size(); ++q)
            for (size_t v = 0; v < residual.size(); ++v)
                if (!reached[v] && residual[size_t(queue[q])][v] > 0) {
                    reached[v] = 1;
                    queue.push_back(int(v));
                }
        std::vector<size_t> chosen;
        for (size_t i = 0; i < all.size(); ++i)
            if (reached[1 + i])
                chosen.push_back(all[i]);
        if (chosen.empty())
            chosen = all;
        auto [few, unused] = flowOf(chosen, &needed);
        Q_UNUSED(unused);
        if (few >= needed) {
            chosen = all;
            few = flowOf(chosen, &needed).first;
        }
        QStringList semesters, lecturers;
        std::vector<char> named(unitName.size(), 0);
        for (size_t n : chosen) {
            semesters << placed.at(needs[n].group->courses.front()).semester.value_or(QStringLiteral("-"));
            for (int c : needs[n].group->courses) {
                const int u = unitOfCourse[size_t(c)];
                if (facts[size_t(c)].onDate[size_t(d)] > 0 && !named[size_t(u)]) {
                    named[size_t(u)] = 1;
                    lecturers << unitName[size_t(u)];
                }
            }
        }
        FitShortfall s;
        s.kind = FitShortfall::Kind::DateLecturers;
        s.who = QStringLiteral("semester %1").arg(listText(semesters));
        s.needed = needed;
        s.available = few;
        s.detail = dayText(term.dates.at(d));
        s.lecturers = lecturers;
        found.append(s);
    }
}

// Every counting bound that rules out the courses of `set`, in the order the texts are read.
QList<FitShortfall> shortfallsOf(const TermSlots &term, const std::vector<CourseFacts> &facts,
    const QList<OfferedCourse> &placed, const std::vector<int> &set, bool stopAtFirst = false)
{
    QList<FitShortfall> found;
    const std::vector<Group> groups = groupsOf(placed, set);
    const int pairs = int(term.pairSlots.size());
    auto needOf = [&](const std::vector<int> &members) {
        int sum = 0;
        for (int c : members)
            sum += facts[size_t(c)].meetings;
        return sum;
    };
    auto done = [&] { return stopAtFirst && !found.isEmpty(); };

    std::vector<char> countFailed(groups.size(), 0);
    // Sound: the meetings of a group take distinct slots, among the slots open to one of them.
    for (size_t g = 0; g < groups.size() && !done(); ++g) {
        const Group &group = groups[g];
        const int needed = needOf(group.courses);
        int available = pairs;
        if (!group.semester) {
            std::vector<char> open(term.pairSlots.size(), 0);
            for (int c : group.courses)
                for (int s : facts[size_t(c)].allowed)
                    open[size_t(s)] = 1;
            available = int(std::count(open.begin(), open.end(), 1));
        }
        if (needed > available) {
            countFailed[g] = 1;
            found.append({group.semester ? FitShortfall::Kind::Semester : FitShortfall::Kind::Lecturer, group.who,
                needed, available, {}, {}, {}});
        }
    }
    for (size_t g = 0; g < groups.size() && !done(); ++g) {
        if (countFailed[g] || groups[g].courses.size() < 2)
            continue; // a single course: its own bound says the same
        const Group &group = groups[g];
        const int needed = needOf(group.courses);
        const DateCapacity cap = dateCapacity(term, facts, group.courses);
        if (needed > cap.capacity)
            found.append({group.semester ? FitShortfall::Kind::SemesterDates : FitShortfall::Kind::LecturerDates,
                group.who, needed, cap.capacity, shortDatesText(term, cap, group.semester), {}, {}});
    }
    for (int c : set) {
        if (done())
            break;
        const CourseFacts &f = facts[size_t(c)];
        if (f.meetings > int(f.allowed.size()))
            found.append({FitShortfall::Kind::Course, courseWho(placed.at(c)), f.meetings, int(f.allowed.size()), {}, {},
                {}});
    }
    if (!found.isEmpty())
        return found;
    dateLecturerShortfalls(term, facts, placed, groups, found);
    if (done())
        return found;

    // Hall's condition on a group's courses whose free slots lie within one of theirs:
    // sound for the same reason as a whole group's date-by-date count.
    QSet<QString> tried;
    for (const Group &group : groups) {
        if (group.courses.size() < 3 || done())
            continue;
        for (int c : group.courses) {
            std::vector<char> within(term.pairSlots.size(), 0);
            for (int s : facts[size_t(c)].allowed)
                within[size_t(s)] = 1;
            std::vector<int> nested;
            for (int other : group.courses) {
                const std::vector<int> &allowed = facts[size_t(other)].allowed;
                if (std::all_of(allowed.begin(), allowed.end(), [&](int s) { return within[size_t(s)] != 0; }))
                    nested.push_back(other);
            }
            if (nested.size() < 2 || nested.size() == group.courses.size())
                continue;
            QStringList codes;
            for (int n : nested)
                codes << placed.at(n).kodeTawar;
            const QString key = codes.join(QLatin1Char(' '));
            if (tried.contains(key))
                continue;
            tried.insert(key);
            const int needed = needOf(nested);
            const DateCapacity cap = dateCapacity(term, facts, nested);
            if (needed > cap.capacity) {
                found.append({FitShortfall::Kind::Together, coursesWho(placed, nested), needed, cap.capacity, {},
                    codes, {}});
                if (done())
                    break;
            }
        }
    }
    return found;
}

// One part's search and what it came to.
struct PartOutcome {
    enum Kind { Solved, Proved, Stopped } kind = Stopped;
    bool cancelled = false;
    std::vector<int> chosen;    // per meeting, when solved
    std::vector<int> rooms;     // per meeting, when solved with rooms
    std::vector<int> best;      // per meeting, -1 when unplaced: the deepest node
    int bestCount = 0;
    std::vector<int> conflicts; // per part course
    int cost = 0;         // with FewestMoved, when solved: reference meetings moved
    int bound = 0;        // no timetable of the part moves fewer
};

// A bound from the dates a semester must fill: on a date it holds at least what the other
// dates cannot, so a date its reference meetings no longer fill (a lecturer now off there)
// takes meetings that were elsewhere, each a moved one unless a new meeting comes; and the
// meetings that must move but cannot go to such a date move besides. Semesters share no
// course, so their bounds add up.
int boundByDates(const TermSlots &term, const std::vector<CourseFacts> &facts, const QList<OfferedCourse> &placed,
    const std::vector<int> &courses)
{
    const int dateCount = int(term.dates.size());
    int total = 0;
    for (const Group &g : groupsOf(placed, courses)) {
        if (!g.semester)
            continue;
        int needed = 0, spare = 0, unary = 0;
        for (int c : g.courses) {
            needed += facts[size_t(c)].meetings;
            spare += std::max(0, facts[size_t(c)].meetings - int(facts[size_t(c)].referenceSlots.size()));
        }
        const DateCapacity cap = dateCapacity(term, facts, g.courses);
        const int slack = cap.capacity - needed;
        std::vector<int> held(size_t(dateCount), 0);
        for (int c : g.courses) {
            const CourseFacts &f = facts[size_t(c)];
            std::vector<int> on(size_t(dateCount), 0);
            for (int r : f.referenceSlots) {
                if (r < 0 || !std::binary_search(f.allowed.begin(), f.allowed.end(), r))
                    ++unary;
                if (r >= 0)
                    ++on[size_t(term.pairSlots[size_t(r)].date)];
            }
            for (int d = 0; d < dateCount; ++d)
                held[size_t(d)] += std::min(on[size_t(d)], int(f.onDate[size_t(d)]));
        }
        int entering = 0;
        std::vector<char> deficit(size_t(dateCount), 0);
        for (int d = 0; slack >= 0 && d < dateCount; ++d) {
            const int fewest = std::max(0, cap.fillOn[size_t(d)] - slack);
            if (fewest > held[size_t(d)]) {
                entering += fewest - held[size_t(d)];
                deficit[size_t(d)] = 1;
            }
        }
        int stuck = 0;
        for (int c : g.courses) {
            const CourseFacts &f = facts[size_t(c)];
            bool reaches = false;
            for (int d = 0; d < dateCount && !reaches; ++d)
                reaches = deficit[size_t(d)] && f.onDate[size_t(d)] > 0;
            if (reaches)
                continue;
            for (int r : f.referenceSlots)
                stuck += r < 0 || !std::binary_search(f.allowed.begin(), f.allowed.end(), r) ? 1 : 0;
        }
        total += std::max(unary, std::max(0, entering - spare) + stuck);
    }
    return total;
}

// The reference slots each course may keep, and a bound no timetable beats: a reference
// meeting on a slot its course may not take moves, so does one where a course it may not
// share a slot with is pinned, and of the meetings of one slot that may not share it all
// but one move (a group's meetings there, or a matching of clashing pairs, whichever is more).
void boundMoves(Model &model, const std::vector<CourseFacts> &facts, const QList<OfferedCourse> &placed,
    const std::vector<int> &courses)
{
    model.fewestMoved = true;
    const size_t n = courses.size();
    std::vector<std::vector<int>> groupsOfCourse(n);
    for (size_t g = 0; g < model.groups.size(); ++g)
        for (int c : model.groups[g])
            groupsOfCourse[size_t(c)].push_back(int(g));
    auto share = [&](int a, int b) {
        for (int g : groupsOfCourse[size_t(a)])
            if (std::find(groupsOfCourse[size_t(b)].begin(), groupsOfCourse[size_t(b)].end(), g)
                != groupsOfCourse[size_t(b)].end())
                return true;
        return false;
    };
    std::map<int, std::vector<int>> pinnedAt, referencedAt;
    for (size_t i = 0; i < n; ++i) {
        model.pinnedSlots.push_back(facts[size_t(courses[i])].pinnedSlots);
        for (int p : model.pinnedSlots.back())
            pinnedAt[p].push_back(int(i));
    }
    int must = 0;
    for (size_t i = 0; i < n; ++i) {
        const CourseFacts &f = facts[size_t(courses[i])];
        std::vector<int> keep;
        for (int r : f.referenceSlots) {
            ++model.referenceTotal;
            if (r < 0 || !std::binary_search(f.allowed.begin(), f.allowed.end(), r)
                || std::binary_search(keep.begin(), keep.end(), r)) {
                ++must;
                continue;
            }
            keep.push_back(r);
            bool blocked = false;
            for (int other : pinnedAt[r])
                blocked = blocked || (other != int(i) && share(int(i), other));
            if (blocked)
                ++must;
            else
                referencedAt[r].push_back(int(i));
        }
        model.keepable.push_back(std::move(keep));
    }
    // The keep variables in time order, so that the earliest reference slot is decided first.
    std::vector<std::pair<int, std::pair<int, int>>> order; // slot, (course, index)
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < model.keepable[i].size(); ++j)
            order.push_back({model.keepable[i][j], {int(i), int(j)}});
    std::stable_sort(order.begin(), order.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<std::vector<int>> position(n);
    for (size_t i = 0; i < n; ++i)
        position[i].assign(model.keepable[i].size(), -1);
    for (size_t k = 0; k < order.size(); ++k) {
        position[size_t(order[k].second.first)][size_t(order[k].second.second)] = int(k);
        model.keepSlot.push_back(order[k].first);
    }
    model.keepCount = int(order.size());
    const TermSlots &term = *model.term;
    for (size_t i = 0; i < n; ++i) {
        const CourseFacts &f = facts[size_t(courses[i])];
        std::vector<std::pair<double, int>> places;
        for (int r : f.referenceSlots) {
            if (r < 0)
                continue; // not a pair of the term: nowhere to be near
            const auto at = std::find(model.keepable[i].begin(), model.keepable[i].end(), r);
            const bool keepable = at != model.keepable[i].end();
            const int pos = keepable ? position[i][size_t(at - model.keepable[i].begin())] : -1;
            if (keepable && std::any_of(places.begin(), places.end(), [&](const auto &p) { return p.second == pos; }))
                continue; // a second meeting on one slot keeps nothing
            places.emplace_back(term.pairSlots[size_t(r)].week, pos);
        }
        model.referencePlaces.push_back(std::move(places));
    }
    for (const auto &entry : referencedAt) {
        const std::vector<int> &here = entry.second;
        int matched = 0;
        std::vector<char> used(here.size(), 0);
        for (size_t a = 0; a < here.size(); ++a)
            for (size_t b = a + 1; b < here.size() && !used[a]; ++b)
                if (!used[b] && share(here[a], here[b])) {
                    used[a] = used[b] = 1;
                    ++matched;
                }
        int crowd = 0;
        for (size_t g = 0; g < model.groups.size(); ++g) {
            int inGroup = 0;
            for (int c : here)
                inGroup += std::find(groupsOfCourse[size_t(c)].begin(), groupsOfCourse[size_t(c)].end(), int(g))
                        != groupsOfCourse[size_t(c)].end()
                    ? 1
                    : 0;
            crowd = std::max(crowd, inGroup - 1);
        }
        must += std::max(matched, crowd);
    }
    model.movedBound = std::max(must, boundByDates(*model.term, facts, placed, courses));
}

// The room sizes that can run short in some slot. A slot holds at most one meeting of each
// semester, so a size with at least that many rooms open in every slot needs no count.
void addRooms(Model &model, const TermSlots &term, const std::vector<CourseFacts> &facts,
    const QList<OfferedCourse> &placed, const std::vector<int> &courses, const FitRequest &request)
{
    const TermRooms &rooms = term.rooms;
    if (rooms.count() == 0)
        return;
    model.rooms = true;
    model.preferSameRoom = request.preferSameRoom;
    for (int c : courses) {
        model.earlierRooms.push_back(rooms.earlier.value(placed.at(c).kodeTawar));
        model.keptRooms.push_back(rooms.kept.value(placed.at(c).kodeTawar));
    }
    std::vector<int> semesterOf;
    std::map<QString, int> semesters;
    for (int c : courses) {
        model.firstRoom.push_back(facts[size_t(c)].firstRoom);
        const int next = int(semesters.size());
        semesterOf.push_back(semesters.emplace(semesterKey(placed.at(c).semester), next).first->second);
    }
    const int slotCount = int(term.pairSlots.size());
    for (int first = 0; first < rooms.count();) {
        Model::RoomLevel level;
        std::set<int> needing;
        int meetings = 0;
        for (size_t i = 0; i < courses.size(); ++i) {
            if (model.firstRoom[i] < first)
                continue;
            level.courses.push_back(int(i));
            needing.insert(semesterOf[i]);
            meetings += facts[size_t(courses[i])].meetings;
        }
        level.most.assign(size_t(slotCount), 0);
        // A kept room is closed to the others but holds its course's meeting there.
        for (int i : level.courses)
            for (auto kept = model.keptRooms[size_t(i)].begin(); kept != model.keptRooms[size_t(i)].end(); ++kept)
                ++level.most[size_t(kept.key())];
        const int most = std::min(int(needing.size()), meetings);
        bool binds = false;
        for (int s = 0; s < slotCount; ++s) {
            const std::vector<char> &open = rooms.open[size_t(s)];
            level.most[size_t(s)] += int(std::count(open.begin() + first, open.end(), 1));
            binds = binds || level.most[size_t(s)] < most;
        }
        if (binds) {
            model.scarceRooms.resize(size_t(model.total), 0);
            for (int c : level.courses)
                for (int k = 0; k < model.meetingCount[size_t(c)]; ++k)
                    ++model.scarceRooms[size_t(model.firstMeeting[size_t(c)] + k)];
            model.roomLevels.push_back(std::move(level));
        }
        const int capacity = rooms.capacity[size_t(first)];
        while (first < rooms.count() && rooms.capacity[size_t(first)] == capacity)
            ++first;
    }
}

Model buildModel(const TermSlots &term, const std::vector<CourseFacts> &facts, const QList<OfferedCourse> &placed,
    const std::vector<int> &courses, const FitRequest &request, bool strong, bool counts = true, double window = 0)
{
    Model model;
    model.term = &term;
    model.courses = courses;
    model.spread = request.spread;
    model.seed = request.seed;
    model.strong = strong;
    model.counts = strong && counts;
    const bool windowed = window > 0 && request.spread == FitSpread::Even;
    QHash<int, int> local;
    for (int i = 0; i < int(courses.size()); ++i)
        local.insert(courses[size_t(i)], i);
    for (int c : courses) {
        const CourseFacts &f = facts[size_t(c)];
        model.domain.push_back(f.allowed);
        model.meetingCount.push_back(f.meetings);
        model.oncePerDate.push_back(f.oncePerDate ? 1 : 0);
        model.onDate.push_back(f.onDate);
    }
    for (const Group &g : groupsOf(placed, courses)) {
        if (g.courses.size() < 2)
            continue;
        std::vector<int> members;
        for (int c : g.courses)
            members.push_back(local.value(c));
        model.groups.push_back(members);
        std::vector<std::pair<int, int>> cards;
        if (model.counts) {
            const DateCapacity cap = dateCapacity(term, facts, g.courses);
            int needed = 0;
            for (int c : g.courses)
                needed += facts[size_t(c)].meetings;
            // A date takes at most what it can fill, and at least what the other dates cannot.
            for (size_t d = 0; d < cap.fillOn.size(); ++d)
                cards.emplace_back(std::max(0, needed - (cap.capacity - cap.fillOn[d])), cap.fillOn[d]);
        }
        model.dateCards.push_back(std::move(cards));
    }

    // The wanted positions: a course's meetings weeks ÷ meetings apart, the courses of a
    // semester starting at staggered points of their first gap so that they do not all
    // want the same weekend. Another seed staggers them otherwise.
    std::map<QString, int> seenInSemester;
    for (int i = 0; i < int(courses.size()); ++i) {
        const int c = courses[size_t(i)];
        const CourseFacts &f = facts[size_t(c)];
        const int count = f.meetings;
        const double gap = double(term.weeks) / count;
        const int order = seenInSemester[semesterKey(placed.at(c).semester)]++;
        double phase = std::fmod(order * 0.6180339887498949, 1.0);
        if (request.seed) {
            const quint32 mix = (request.seed * 2654435761u) ^ (quint32(c + 1) * 40503u);
            phase = std::fmod(phase + double(mix % 1000) / 1000.0, 1.0);
        }
        model.firstMeeting.push_back(int(model.meetings.size()));
        for (int k = 0; k < count; ++k) {
            const double ideal = request.spread == FitSpread::Compact ? k + i * 1e-4 : (k + phase) * gap;
            model.meetings.push_back(Meeting {i, k + 1, ideal, gap});
            if (windowed) {
                const double reach = std::max(window, window / 4 * gap);
                std::vector<int> near;
                for (int slot : f.allowed) {
                    const double week = term.pairSlots[size_t(slot)].week;
                    if (week >= ideal - reach && week <= ideal + reach)
                        near.push_back(slot);
                }
                if (near.empty())
                    near = f.allowed;
                model.window.push_back(std::move(near));
            }
            model.target.push_back(f.reference[size_t(k)]);
            model.pinned.push_back(f.pinned[size_t(k)]);
        }
    }
    model.total = int(model.meetings.size());
    if (request.objective == FitObjective::FewestMoved)
        boundMoves(model, facts, placed, courses);
    addRooms(model, term, facts, placed, courses, request);
    return model;
}

// Restarts on a Luby sequence, stopped by the monitor.
Gecode::Search::Options searchOptions(Monitor &monitor)
{
    Gecode::Search::Options options;
    options.threads = 1;
    options.stop = &monitor;
    options.cutoff = Gecode::Search::Cutoff::luby(250);
    // Fewer copies kept on a deep path: memory stays small when a part has thousands of meetings.
    options.c_d = 64;
    options.a_d = 8;
    return options;
}

// Each meeting's slot (and room) as the solution holds them.
void takeSolution(PartOutcome &out, const Model &model, const FitSpace &solution)
{
    out.kind = PartOutcome::Solved;
    out.chosen.resize(size_t(model.total));
    for (int i = 0; i < model.total; ++i)
        out.chosen[size_t(i)] = solution.slotOf(i);
    if (model.rooms) {
        out.rooms.resize(size_t(model.total));
        for (int i = 0; i < model.total; ++i)
            out.rooms[size_t(i)] = solution.roomOf(i);
    }
}

PartOutcome solvePart(const Model &model, Clock::time_point deadline, const std::atomic_bool *cancel,
    const std::function<void(int)> &progress)
{
    PartOutcome out;
    Monitor monitor(deadline, cancel, progress, model.total, int(model.courses.size()));
    std::unique_ptr<FitSpace> solution;
    bool stopped = false;
    const std::unique_ptr<FitSpace> root = std::make_unique<FitSpace>(model, monitor);
    if (root->status() != Gecode::SS_FAILED) {
        const Gecode::Search::Options options = searchOptions(monitor);
        Gecode::RBS<FitSpace, Gecode::DFS> engine(root.get(), options); // searches a copy
        solution.reset(engine.next());
        stopped = engine.stopped();
    }
    out.conflicts = monitor.conflicts();
    out.best = monitor.best();
    out.bestCount = monitor.bestCount();
    if (solution) {
        takeSolution(out, model, *solution);
    } else if (stopped) {
        out.kind = PartOutcome::Stopped;
        out.cancelled = monitor.cancelled();
    } else {
        out.kind = PartOutcome::Proved;
    }
    return out;
}

PartOutcome searchPart(const TermSlots &term, const std::vector<CourseFacts> &facts,
    const QList<OfferedCourse> &placed, const std::vector<int> &courses, const FitRequest &request,
    Clock::time_point deadline, const std::function<void(int)> &progress);

// A group of the courses with hardly a pair to spare.
bool isTight(const TermSlots &term, const std::vector<CourseFacts> &facts, const QList<OfferedCourse> &placed,
    const std::vector<int> &courses)
{
    for (const Group &g : groupsOf(placed, courses)) {
        int needed = 0;
        for (int c : g.courses)
            needed += facts[size_t(c)].meetings;
        if (dateCapacity(term, facts, g.courses).capacity - needed <= needed / 20 + 1)
            return true;
    }
    return false;
}

// The reference meetings a part's timetable moves: those whose slot its course no longer holds.
int movedOf(const Model &model, const std::vector<int> &chosen)
{
    int kept = 0;
    for (size_t c = 0; c < model.keepable.size(); ++c) {
        const auto begin = chosen.begin() + model.firstMeeting[c];
        const auto end = begin + model.meetingCount[c];
        for (int r : model.keepable[c])
            kept += std::find(begin, end, r) != end ? 1 : 0;
    }
    return model.referenceTotal - kept;
}

// Branch and bound over one model until the deadline; the best it found, and whether
// it showed that nothing better exists.
PartOutcome branchAndBound(const Model &model, Clock::time_point firstBy, Clock::time_point deadline,
    const std::atomic_bool *cancel, const std::function<void(int)> &progress)
{
    PartOutcome out;
    out.bound = model.movedBound;
    Monitor monitor(firstBy, cancel, progress, model.total, int(model.courses.size()));
    std::unique_ptr<FitSpace> best;
    bool stopped = false;
    const std::unique_ptr<FitSpace> root = std::make_unique<FitSpace>(model, monitor);
    if (root->status() != Gecode::SS_FAILED) {
        const Gecode::Search::Options options = searchOptions(monitor);
        Gecode::RBS<FitSpace, Gecode::BAB> engine(root.get(), options);
        while (FitSpace *next = engine.next()) {
            best.reset(next);
            monitor.extend(deadline); // once one is found, the whole time goes to better ones
        }
        stopped = engine.stopped();
    }
    out.conflicts = monitor.conflicts();
    out.best = monitor.best();
    out.bestCount = monitor.bestCount();
    if (best) {
        takeSolution(out, model, *best);
        out.cost = best->cost();
        if (!stopped)
            out.bound = out.cost;
    } else if (stopped) {
        out.kind = PartOutcome::Stopped;
        out.cancelled = monitor.cancelled();
    } else {
        out.kind = PartOutcome::Proved;
    }
    return out;
}

// Better repairs near one found: the courses it moves and a few that share a semester or a
// lecturer with them are searched again, every other meeting kept where it is, each time
// for fewer moves; the neighbourhood grows while nothing better turns up. It proves
// nothing, so the bound stays the model's.
PartOutcome improveNear(Model model, PartOutcome best, const FitRequest &request, Clock::time_point deadline)
{
    const size_t courses = model.keepable.size();
    std::vector<std::vector<int>> mates(courses);
    for (const std::vector<int> &g : model.groups)
        for (int a : g)
            for (int b : g)
                if (a != b)
                    mates[size_t(a)].push_back(b);
    std::mt19937 random(request.seed + 7);
    size_t extra = 2;
    model.keepsFirst = true;
    while (best.cost > model.movedBound && Clock::now() < deadline) {
        if (request.cancel && request.cancel->load(std::memory_order_relaxed))
            break;
        // The courses that lost a reference slot.
        std::vector<char> open(courses, 0);
        std::vector<int> touched;
        for (size_t c = 0; c < courses; ++c) {
            const auto begin = best.chosen.begin() + model.firstMeeting[c];
            const auto end = begin + model.meetingCount[c];
            bool lost = false;
            for (const auto &place : model.referencePlaces[c])
                lost = lost || place.second < 0 || std::find(begin, end, model.keepSlot[size_t(place.second)]) == end;
            if (lost)
                touched.push_back(int(c));
        }
        std::shuffle(touched.begin(), touched.end(), random);
        std::vector<int> chosen(touched.begin(), touched.begin() + std::min(touched.size(), size_t(6)));
        for (int c : chosen)
            open[size_t(c)] = 1;
        for (size_t k = 0; k < extra && !chosen.empty(); ++k) {
            const int from = chosen[random() % chosen.size()];
            if (mates[size_t(from)].empty())
                continue;
            const int mate = mates[size_t(from)][random() % mates[size_t(from)].size()];
            if (!open[size_t(mate)]) {
                open[size_t(mate)] = 1;
                chosen.push_back(mate);
            }
        }
        Model part = model;
        for (size_t c = 0; c < courses; ++c)
            if (!open[c])
                for (int k = 0; k < model.meetingCount[c]; ++k)
                    part.pinned[size_t(model.firstMeeting[c] + k)] = best.chosen[size_t(model.firstMeeting[c] + k)];
        part.costBelow = best.cost;
        const auto until = std::min(deadline, Clock::now() + std::chrono::milliseconds(150));
        PartOutcome next = branchAndBound(part, until, until, request.cancel, {});
        if (next.kind == PartOutcome::Solved) {
            next.bound = model.movedBound;
            best = std::move(next);
            extra = 2;
        } else {
            extra = std::min(courses, extra + 2);
        }
    }
    return best;
}

// A part's timetable that moves the fewest reference meetings. Keeping every reference
// slot it can, earliest first, finds the least at once in a term with room to spare; in a
// full one that can wander, so after a share of the time the fitting search finds any
// timetable near the reference, and branch and bound then looks for one moving fewer.
PartOutcome minimisePart(const TermSlots &term, const std::vector<CourseFacts> &facts,
    const QList<OfferedCourse> &placed, const std::vector<int> &courses, const FitRequest &request,
    Clock::time_point deadline, const std::function<void(int)> &progress)
{
    const bool tight = isTight(term, facts, placed, courses);
    Model model = buildModel(term, facts, placed, courses, request, true, tight);
    {
        // A full part gets less of the time to find a first one this way.
        model.keepsFirst = true;
        const auto share = (deadline - Clock::now()) / 4;
        const auto firstBy = std::min(deadline,
            Clock::now() + (tight ? std::min<Clock::duration>(share, std::chrono::milliseconds(150)) : share));
        PartOutcome out = branchAndBound(model, firstBy, deadline, request.cancel, progress);
        if (out.kind != PartOutcome::Stopped || out.cancelled || Clock::now() >= deadline)
            return out;
    }

    PartOutcome near = searchPart(term, facts, placed, courses, request, deadline, progress);
    if (near.kind != PartOutcome::Solved)
        return near;
    near.cost = movedOf(model, near.chosen);
    near.bound = model.movedBound;
    if (near.cost <= model.movedBound || Clock::now() >= deadline)
        return near;
    // A short branch and bound first: in a small part it shows at once that nothing moves
    // fewer; else the neighbourhoods look for better ones in the time left.
    model.keepsFirst = false;
    model.costBelow = near.cost;
    const auto proofBy = std::min(deadline,
        Clock::now() + std::min<Clock::duration>((deadline - Clock::now()) / 4, std::chrono::milliseconds(1000)));
    PartOutcome better = branchAndBound(model, proofBy, proofBy, request.cancel, {});
    if (better.kind == PartOutcome::Proved) {
        near.bound = near.cost; // nothing moves fewer
        return near;
    }
    if (better.kind == PartOutcome::Solved) {
        if (better.bound >= better.cost)
            return better; // the search ended: the least
        near = std::move(better);
    }
    return improveNear(model, std::move(near), request, deadline);
}

// A part's search as the rules of strength say: a tight part domain-consistent at once,
// another cheaply first and domain-consistent when the cheap search stalls.
PartOutcome searchPart(const TermSlots &term, const std::vector<CourseFacts> &facts,
    const QList<OfferedCourse> &placed, const std::vector<int> &courses, const FitRequest &request,
    Clock::time_point deadline, const std::function<void(int)> &progress)
{
    const bool tight = isTight(term, facts, placed, courses);
    enum Stage { Near, Whole, Counts, DatesFirst };
    double window = 0;
    bool roomsShort = false;  // some room size runs short in a slot
    bool roomsDomain = false; // domain-consistent room counts
    auto stage = [&](Stage kind, bool last, PartOutcome *out) {
        const auto now = Clock::now();
        const int share = kind == Near ? 2 : 4; // of the time left
        Model model = buildModel(term, facts, placed, courses, request, true, kind >= Counts, kind == Near ? window : 0);
        model.datesFirst = kind == DatesFirst;
        // Where rooms run short, plain room counts for a moment, then domain-consistent ones.
        roomsShort = !model.roomLevels.empty();
        model.roomCountsDomain = roomsDomain || last;
        const auto least = std::chrono::milliseconds(300);
        const auto end = last ? deadline
            : roomsShort && !roomsDomain
            ? std::min(deadline, now + least)
            : std::min(deadline, now + std::max<Clock::duration>(least, (deadline - now) / share));
        PartOutcome next = solvePart(model, end, request.cancel, progress);
        if (!out->conflicts.empty())
            for (size_t i = 0; i < next.conflicts.size(); ++i)
                next.conflicts[i] += out->conflicts[i];
        if (next.bestCount < out->bestCount) {
            next.best = out->best;
            next.bestCount = out->bestCount;
        }
        // A search near the wanted positions that fails has not shown that none exists.
        if (kind == Near && next.kind == PartOutcome::Proved)
            next.kind = PartOutcome::Stopped;
        *out = std::move(next);
        return out->kind != PartOutcome::Stopped || out->cancelled || Clock::now() >= deadline;
    };
    PartOutcome out;
    auto withRoomsDomain = [&](Stage kind) {
        if (!roomsShort)
            return false;
        roomsDomain = true;
        return stage(kind, false, &out);
    };
    if (tight) {
        if (!stage(Counts, false, &out) && !withRoomsDomain(Counts))
            stage(DatesFirst, true, &out);
        return out;
    }
    // A long term: first near the wanted positions, a wider reach each time that fails
    // (one week, or a quarter of a gap, either side; then twice and four times that).
    if (term.weeks > 24) {
        for (window = 1; window <= 4; window *= 2)
            if (stage(Near, false, &out))
                return out;
    }
    if (stage(Whole, false, &out) || withRoomsDomain(Whole))
        return out;
    stage(DatesFirst, true, &out);
    return out;
}

// The rooms in size order, each closed in the slots of its unavailable dates and of other
// terms' rows that hold it (a row in either session of a pair closes the pair).
TermRooms termRooms(const TermSlots &term, const FitRequest &request, const QHash<qint64, int> &slotAt)
{
    TermRooms rooms;
    QList<Room> sorted = request.rooms;
    std::stable_sort(sorted.begin(), sorted.end(), [](const Room &a, const Room &b) {
        return a.capacity != b.capacity ? a.capacity < b.capacity : a.code < b.code;
    });
    QHash<QString, int> indexOf;
    for (const Room &r : sorted) {
        indexOf.insert(r.code, int(rooms.codes.size()));
        rooms.codes << r.code;
        rooms.capacity.push_back(r.capacity);
    }
    rooms.open.assign(term.pairSlots.size(), std::vector<char>(size_t(sorted.size()), 1));
    for (size_t s = 0; s < term.pairSlots.size(); ++s) {
        const QDate date = term.dates.at(term.pairSlots[s].date);
        for (int r = 0; r < sorted.size(); ++r)
            if (sorted.at(r).unavailable.contains(date))
                rooms.open[s][size_t(r)] = 0;
    }
    for (const RoomUse &use : request.roomUse) {
        const int r = indexOf.value(use.room, -1);
        if (r < 0)
            continue;
        const qint64 at = use.tanggal.toJulianDay() * 64 + use.session;
        for (const int slot : {slotAt.value(at, -1), slotAt.value(at - 1, -1)})
            if (slot >= 0)
                rooms.open[size_t(slot)][size_t(r)] = 0;
    }
    QHash<QString, int> students;
    for (const OfferedCourse &c : request.courses)
        students.insert(c.kodeTawar, c.students);
    // A meeting's first row names its slot.
    for (const JadualRow &row : request.pinned) {
        const int r = indexOf.value(row.ruang, -1);
        const int slot = slotAt.value(row.tanggal.toJulianDay() * 64 + row.session, -1);
        if (r < 0 || slot < 0 || !rooms.open[size_t(slot)][size_t(r)]
            || rooms.capacity[size_t(r)] < students.value(row.kodeTawar))
            continue;
        rooms.kept[row.kodeTawar].insert(slot, r);
        rooms.open[size_t(slot)][size_t(r)] = 0;
    }
    for (const JadualRow &row : request.reference) {
        const int r = indexOf.value(row.ruang, -1);
        const int slot = slotAt.value(row.tanggal.toJulianDay() * 64 + row.session, -1);
        if (r >= 0 && slot >= 0)
            rooms.earlier[row.kodeTawar].insert(slot, r);
    }
    return rooms;
}

} // namespace

QString FitShortfall::text() const
{
    QString where;
    switch (kind) {
    case Kind::Semester:
        where = QStringLiteral("dalam masa kuliah");
        break;
    case Kind::Lecturer:
        where = QStringLiteral("di luar tanggal berhalangannya");
        break;
    case Kind::Course:
        where = QStringLiteral("pada tanggal bebas dosennya");
        break;
    case Kind::SemesterDates:
        if (detail.isEmpty())
            return QStringLiteral("%1 perlu %2 pertemuan, tetapi mata kuliahnya hanya dapat mengisi %3 pasang sesi "
                                  "pada tanggal bebas dosennya.")
                .arg(who)
                .arg(needed)
                .arg(available);
        return QStringLiteral("%1 perlu %2 pertemuan, tetapi mata kuliahnya hanya dapat mengisi %3 pasang sesi, "
                              "karena satu mata kuliah bertemu paling banyak sekali sehari: %4.")
            .arg(who)
            .arg(needed)
            .arg(available)
            .arg(detail);
    case Kind::LecturerDates:
        return QStringLiteral("%1 perlu %2 pertemuan, tetapi di luar tanggal berhalangannya hanya dapat mengajar "
                              "%3 pasang sesi, karena satu mata kuliah bertemu paling banyak sekali sehari: %4.")
            .arg(who)
            .arg(needed)
            .arg(available)
            .arg(detail);
    case Kind::DateLecturers:
        return QStringLiteral("Pada %1 %2 harus mengisi %3 pasang sesi, karena mata kuliahnya tidak dapat bertemu "
                              "lebih sering di tanggal lain, tetapi dosen yang bebas pada tanggal itu (%4) hanya "
                              "dapat mengajar %5 pertemuan.")
            .arg(detail, who)
            .arg(needed)
            .arg(listText(lecturers))
            .arg(available);
    case Kind::Together:
        return QStringLiteral("%1 tidak dapat dijadwalkan bersama: %2 pertemuan untuk %3 pasang sesi yang dapat "
                              "mereka isi pada tanggal bebas dosennya.")
            .arg(who)
            .arg(needed)
            .arg(available);
    }
    return QStringLiteral("%1 perlu %2 pertemuan, tetapi %3 hanya ada %4 pasang sesi: kurang %5 pertemuan.")
        .arg(who)
        .arg(needed)
        .arg(where)
        .arg(available)
        .arg(needed - available);
}

QList<QDate> fitDates(const QDate &firstDay, const QDate &lastDay, const QList<QDate> &holidays)
{
    QList<QDate> dates;
    if (!firstDay.isValid() || !lastDay.isValid())
        return dates;
    const QSet<QDate> blocked(holidays.begin(), holidays.end());
    for (QDate d = firstDay; d <= lastDay; d = d.addDays(1)) {
        const int weekday = d.dayOfWeek();
        if ((weekday == Qt::Saturday || weekday == Qt::Sunday) && !blocked.contains(d))
            dates.append(d);
    }
    return dates;
}

FitResult fitTimetable(const FitRequest &request)
{
    FitResult result;
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(0, request.timeLimitMs));
    TermSlots term;
    term.dates = fitDates(request.firstDay, request.lastDay, request.holidays);
    const QList<QDate> &dates = term.dates;
    const QString lead = QStringLiteral("Tidak semua pertemuan muat dalam masa kuliah %1 s.d. %2.")
                             .arg(dayText(request.firstDay), dayText(request.lastDay));
    // A time-out or a cancel has not shown that the term is too small: no lead line for them.
    auto refuse = [&](FitStatus status, const QStringList &lines) {
        result.status = status;
        const bool shown = status == FitStatus::Refused || status == FitStatus::Infeasible;
        result.whyNot = ((shown ? QStringList {lead} : QStringList()) + lines).join(QLatin1Char('\n'));
        return result;
    };

    // The courses to place, and the slots of the term.
    QList<OfferedCourse> placed;
    QSet<QString> offerCodes;
    for (const OfferedCourse &c : request.courses) {
        if (c.meetings() <= 0) {
            result.skipped.append(c);
            continue;
        }
        if (offerCodes.contains(c.kodeTawar))
            return refuse(FitStatus::Refused,
                {QStringLiteral("Kode tawar %1 dipakai oleh lebih dari satu mata kuliah ditawarkan, "
                                "sehingga pertemuannya tidak dapat dibedakan.")
                        .arg(c.kodeTawar)});
        offerCodes.insert(c.kodeTawar);
        placed.append(c);
    }

    const QDate anchor
        = dates.isEmpty() ? request.firstDay : dates.first().addDays(dates.first().dayOfWeek() == Qt::Sunday ? -1 : 0);
    QHash<qint64, int> slotAt; // Julian day * 64 + first session
    for (int d = 0; d < dates.size(); ++d) {
        const QDate date = dates.at(d);
        const bool saturday = date.dayOfWeek() == Qt::Saturday;
        term.weeks = int(anchor.daysTo(date) / 7) + 1;
        term.firstSlot.push_back(int(term.pairSlots.size()));
        const std::vector<int> pairs = saturday ? std::vector<int>(std::begin(kSaturdayPairs), std::end(kSaturdayPairs))
                                                : std::vector<int>(std::begin(kSundayPairs), std::end(kSundayPairs));
        // Calendar time, the pairs of a date a hair apart so that the earlier is nearer.
        const double day = anchor.daysTo(date) / 7.0;
        for (size_t p = 0; p < pairs.size(); ++p) {
            slotAt.insert(date.toJulianDay() * 64 + pairs[p], int(term.pairSlots.size()));
            term.pairSlots.push_back(Slot {d, pairs[p], day + int(p) * 1e-3});
        }
    }
    result.sessionPairs = int(term.pairSlots.size());
    term.rooms = termRooms(term, request, slotAt);
    const bool withRooms = term.rooms.count() > 0;

    // Earlier and pinned meetings, by offer code and meeting number.
    auto slotsByMeeting = [&](const QList<JadualRow> &rows) {
        QHash<QString, QHash<int, int>> bySlot;
        for (const JadualRow &r : rows) {
            const int slot = slotAt.value(r.tanggal.toJulianDay() * 64 + r.session, -1);
            auto &meetings = bySlot[r.kodeTawar];
            if (!meetings.contains(r.pertemuan) || slot >= 0)
                meetings.insert(r.pertemuan, slot);
        }
        return bySlot;
    };
    const QHash<QString, QHash<int, int>> pinned = slotsByMeeting(request.pinned);
    const QHash<QString, QHash<int, int>> reference = slotsByMeeting(request.reference);
    const bool fewestMoved = request.objective == FitObjective::FewestMoved;

    // Each course's slots: the term's, less its lecturer's unavailable dates and
    // the sessions other terms take from it.
    const int courseCount = int(placed.size());
    std::vector<CourseFacts> facts(static_cast<size_t>(courseCount));
    for (int c = 0; c < courseCount; ++c) {
        const OfferedCourse &course = placed.at(c);
        CourseFacts &f = facts[size_t(c)];
        const QSet<QDate> off(course.offDays.begin(), course.offDays.end());
        const QSet<qint64> busy = request.busy.value(course.kodeTawar);
        f.onDate.assign(size_t(dates.size()), 0);
        if (withRooms) {
            f.firstRoom = term.rooms.firstFor(course.students);
            if (f.firstRoom == term.rooms.count() && course.meetings() > 0)
                return refuse(
                    FitStatus::Refused, {QStringLiteral("Tidak ada ruang untuk %1 mahasiswa.").arg(course.students)});
        }
        for (int s = 0; s < int(term.pairSlots.size()); ++s) {
            const Slot &slot = term.pairSlots[size_t(s)];
            if (off.contains(dates.at(slot.date)))
                continue;
            const qint64 at = dates.at(slot.date).toJulianDay() * 64;
            if (busy.contains(at + slot.session) || busy.contains(at + slot.session + 1))
                continue;
            if (withRooms && !term.rooms.anyOpen(s, f.firstRoom))
                continue;
            f.allowed.push_back(s);
            if (f.onDate[size_t(slot.date)]++ == 0)
                ++f.freeDates;
        }
        f.meetings = course.meetings();
        f.oncePerDate = f.meetings <= f.freeDates;
        f.pinned.assign(size_t(f.meetings), -1);
        f.reference.assign(size_t(f.meetings), -1);
        const QHash<int, int> pins = pinned.value(course.kodeTawar);
        const QHash<int, int> earlier = reference.value(course.kodeTawar);
        if (fewestMoved) {
            // The check lets a course meet twice a date: a repair may keep that.
            f.oncePerDate = false;
            for (auto it = earlier.begin(); it != earlier.end(); ++it)
                f.referenceSlots.push_back(it.value());
            std::sort(f.referenceSlots.begin(), f.referenceSlots.end());
            for (auto it = pins.begin(); it != pins.end(); ++it) {
                if (it.value() < 0)
                    return refuse(FitStatus::Refused,
                        {QStringLiteral("Pertemuan ke-%1 %2 dikunci di luar pasang sesi masa kuliah.")
                                .arg(it.key())
                                .arg(courseWho(course))});
                f.pinnedSlots.push_back(it.value());
            }
            std::sort(f.pinnedSlots.begin(), f.pinnedSlots.end());
            result.meetings += f.meetings;
            continue;
        }
        for (int k = 0; k < f.meetings; ++k) {
            f.reference[size_t(k)] = earlier.value(k + 1, -1);
            if (pins.contains(k + 1)) {
                const int slot = pins.value(k + 1);
                if (slot < 0)
                    return refuse(FitStatus::Refused,
                        {QStringLiteral("Pertemuan ke-%1 %2 dikunci di luar pasang sesi masa kuliah.")
                                .arg(k + 1)
                                .arg(courseWho(course))});
                f.pinned[size_t(k)] = slot;
            }
        }
        result.meetings += f.meetings;
    }

    std::vector<int> everyone(static_cast<size_t>(courseCount));
    std::iota(everyone.begin(), everyone.end(), 0);
    result.shortfalls = shortfallsOf(term, facts, placed, everyone);
    if (!result.shortfalls.isEmpty()) {
        QStringList lines;
        for (const FitShortfall &s : result.shortfalls)
            lines << s.text();
        return refuse(FitStatus::Refused, lines);
    }
    if (placed.isEmpty()) {
        result.status = FitStatus::Fitted;
        return result;
    }
    // Independent parts: courses that share no semester, lecturer code or name.
    std::vector<int> parent(static_cast<size_t>(courseCount));
    std::iota(parent.begin(), parent.end(), 0);
    std::function<int(int)> root = [&](int x) { return parent[size_t(x)] == x ? x : parent[size_t(x)] = root(parent[size_t(x)]); };
    for (const Group &g : groupsOf(placed, everyone))
        for (size_t i = 1; i < g.courses.size(); ++i)
            parent[size_t(root(g.courses[i]))] = root(g.courses.front());
    std::map<int, std::vector<int>> byRoot;
    for (int c = 0; c < courseCount; ++c)
        byRoot[root(c)].push_back(c);
    std::vector<std::vector<int>> parts;
    for (auto &entry : byRoot)
        parts.push_back(std::move(entry.second));
    // Rooms are shared by every part: one search then places the term.
    if (withRooms && parts.size() > 1)
        parts.assign(1, everyone);
    // Small parts first: a hard part then takes the time that is left.
    std::stable_sort(parts.begin(), parts.end(), [&](const std::vector<int> &a, const std::vector<int> &b) {
        return a.size() < b.size();
    });
    result.parts = int(parts.size());

    std::vector<int> slotOf(static_cast<size_t>(result.meetings), -1); // per meeting of the term
    std::vector<int> roomOf(static_cast<size_t>(result.meetings), -1);
    std::vector<int> firstMeeting(static_cast<size_t>(courseCount), 0);
    for (int c = 1; c < courseCount; ++c)
        firstMeeting[size_t(c)] = firstMeeting[size_t(c - 1)] + facts[size_t(c - 1)].meetings;
    std::vector<int> conflicts(static_cast<size_t>(courseCount), 0);
    int placedSoFar = 0;
    int lastReported = -1;
    auto report = [&](int placedNow) {
        if (request.progress && placedNow != lastReported) {
            lastReported = placedNow;
            request.progress(placedNow, result.meetings);
        }
    };
    std::optional<PartOutcome> failed;
    std::vector<int> failedPart;
    int remainingMeetings = result.meetings;
    for (const std::vector<int> &part : parts) {
        int partMeetings = 0;
        for (int c : part)
            partMeetings += facts[size_t(c)].meetings;
        // A share of the time that is left, as large as the part's share of the meetings.
        const auto now = Clock::now();
        const auto share = part == parts.back() || deadline <= now
            ? deadline
            : now + (deadline - now) * std::max(partMeetings, 1) / std::max(remainingMeetings, 1);
        remainingMeetings -= partMeetings;
        const int before = placedSoFar;
        PartOutcome out;
        try {
            const auto partProgress = [&report, before](int placedNow) { report(before + placedNow); };
            out = fewestMoved ? minimisePart(term, facts, placed, part, request, share, partProgress)
                              : searchPart(term, facts, placed, part, request, share, partProgress);
        } catch (const Gecode::Exception &e) {
            return refuse(FitStatus::TimedOut,
                {QStringLiteral("Penelusuran jadwal berhenti karena galat: %1").arg(QString::fromLatin1(e.what()))});
        }
        for (size_t i = 0; i < part.size(); ++i)
            conflicts[size_t(part[i])] += out.conflicts.empty() ? 0 : out.conflicts[i];
        // Meetings of the part in its own order: course by course as listed.
        auto place = [&](const std::vector<int> &chosen) {
            int m = 0;
            for (int c : part)
                for (int k = 0; k < facts[size_t(c)].meetings; ++k, ++m)
                    slotOf[size_t(firstMeeting[size_t(c)] + k)] = chosen[size_t(m)];
        };
        if (out.kind == PartOutcome::Solved) {
            place(out.chosen);
            result.moved += out.cost;
            result.movedBound += out.bound;
            if (!out.rooms.empty()) {
                int m = 0;
                for (int c : part)
                    for (int k = 0; k < facts[size_t(c)].meetings; ++k, ++m)
                        roomOf[size_t(firstMeeting[size_t(c)] + k)] = out.rooms[size_t(m)];
            }
            placedSoFar += partMeetings;
            report(placedSoFar);
            continue;
        }
        if (out.kind == PartOutcome::Stopped && out.bestCount > 0)
            place(out.best);
        placedSoFar += out.bestCount;
        failedPart = part;
        failed = std::move(out);
        break;
    }

    auto rowsOf = [&] {
        QList<JadualRow> rows;
        for (int c = 0; c < courseCount; ++c) {
            const OfferedCourse &course = placed.at(c);
            for (int k = 0; k < facts[size_t(c)].meetings; ++k) {
                const int slot = slotOf[size_t(firstMeeting[size_t(c)] + k)];
                if (slot < 0)
                    continue;
                const Slot &at = term.pairSlots[size_t(slot)];
                const QDate date = dates.at(at.date);
                const int room = roomOf[size_t(firstMeeting[size_t(c)] + k)];
                const QString code = room >= 0 ? term.rooms.codes.at(room) : QString();
                rows.append(JadualRow {course.kodeTawar, date, at.session, k + 1, code});
                rows.append(JadualRow {course.kodeTawar, date, at.session + 1, k + 1, code});
            }
        }
        return rows;
    };

    if (!failed) {
        report(result.meetings);
        result.movedProved = fewestMoved && result.moved == result.movedBound;
        result.rows = rowsOf();
        result.status = FitStatus::Fitted;
        return result;
    }

    if (failed->kind == PartOutcome::Stopped) {
        if (failed->cancelled)
            return refuse(FitStatus::Cancelled, {QStringLiteral("Proses dibatalkan.")});
        result.partialRows = rowsOf();
        result.partialMeetings = int(result.partialRows.size() / 2);
        for (int c = 0; c < courseCount; ++c) {
            if (conflicts[size_t(c)] > 0)
                result.conflicts.append({placed.at(c).kodeTawar, courseName(placed.at(c)), conflicts[size_t(c)]});
        }
        std::stable_sort(result.conflicts.begin(), result.conflicts.end(),
            [](const FitConflict &a, const FitConflict &b) { return a.count > b.count; });
        QStringList lines {QStringLiteral("Dalam batas waktu %1 detik belum ditemukan jadwal yang memuat semua %2 "
                                          "pertemuan, dan belum terbukti bahwa jadwal itu tidak ada.")
                               .arg(QLocale(QLocale::Indonesian).toString(request.timeLimitMs / 1000.0, 'g', 3))
                               .arg(result.meetings)};
        if (result.partialMeetings > 0)
            lines << QStringLiteral("Jadwal terbaik yang dicapai memuat %1 dari %2 pertemuan.")
                         .arg(result.partialMeetings)
                         .arg(result.meetings);
        if (!result.conflicts.isEmpty()) {
            QStringList named;
            for (int i = 0; i < result.conflicts.size() && i < 5; ++i)
                named << QStringLiteral("%1 (%2, %3 kali)")
                             .arg(result.conflicts.at(i).name, result.conflicts.at(i).kodeTawar)
                             .arg(result.conflicts.at(i).count);
            lines << QStringLiteral("Mata kuliah yang paling sering gagal ditempatkan: %1.").arg(listText(named));
        }
        return refuse(FitStatus::TimedOut, lines);
    }

    // Proved: a smaller set of courses that still cannot fit, found by leaving one out at a
    // time while the rest stays impossible.
    std::vector<int> core = failedPart;
    bool minimal = true;
    for (int i = int(core.size()) - 1; i >= 0; --i) {
        if (Clock::now() >= deadline) {
            minimal = false;
            break;
        }
        std::vector<int> trial = core;
        trial.erase(trial.begin() + i);
        if (trial.empty())
            continue;
        if (!shortfallsOf(term, facts, placed, trial, true).isEmpty()) {
            core = trial;
            continue;
        }
        const auto now = Clock::now();
        const auto until = std::min(deadline, now + std::max<Clock::duration>(std::chrono::milliseconds(200),
                                                        (deadline - now) / std::max(1, i + 1)));
        PartOutcome out;
        try {
            out = searchPart(term, facts, placed, trial, request, until, {});
        } catch (const Gecode::Exception &) {
            minimal = false;
            continue;
        }
        if (out.kind == PartOutcome::Proved)
            core = trial;
        else if (out.kind == PartOutcome::Stopped) {
            if (out.cancelled)
                return refuse(FitStatus::Cancelled, {QStringLiteral("Proses dibatalkan.")});
            minimal = false;
        }
    }
    int coreMeetings = 0;
    std::vector<char> open(term.pairSlots.size(), 0);
    for (int c : core) {
        result.core.append(placed.at(c));
        coreMeetings += facts[size_t(c)].meetings;
        for (int s : facts[size_t(c)].allowed)
            open[size_t(s)] = 1;
    }
    result.coreMinimal = minimal;
    const QString clashes
        = withRooms ? QStringLiteral("semester, dosen atau ruang") : QStringLiteral("semester atau dosen");
    QStringList lines {QStringLiteral("Hitungan per semester, per dosen dan per mata kuliah muat, tetapi penelusuran "
                                      "lengkap membuktikan bahwa tidak ada jadwal yang memuat semua %1 pertemuan "
                                      "dalam masa kuliah tanpa bentrok %2.")
                           .arg(result.meetings)
                           .arg(clashes)};
    lines << QStringLiteral("%1 tidak dapat dijadwalkan bersama: %2 pertemuan untuk %3 pasang sesi pada "
                            "tanggal bebas dosennya, tanpa bentrok %5.%4")
                 .arg(coursesWho(placed, core))
                 .arg(coreMeetings)
                 .arg(int(std::count(open.begin(), open.end(), 1)))
                 .arg(minimal && core.size() > 1 ? QStringLiteral(" Tanpa salah satu dari mereka, sisanya dapat dijadwalkan.")
                                                 : QString())
                 .arg(clashes);
    return refuse(FitStatus::Infeasible, lines);
}

} // namespace rostela
