#include <gecode/int.hh>
#include <gecode/search.hh>

#include "generate/fit_solver.h"

#include <QHash>
#include <QLocale>
#include <QSet>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

namespace rostela {

namespace {

using Clock = std::chrono::steady_clock;

QString dayText(const QDate &date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

// One session pair of one candidate date; slots are numbered in time order.
struct Slot {
    int date = 0;    // index into the candidate dates
    int session = 0; // first session of the pair
    double week = 0; // position in weeks from the Saturday of the first weekend
};

struct Meeting {
    int course = 0;   // index into the placed courses
    int number = 0;   // 1-based
    double ideal = 0; // wanted position, in the units of Slot::week
    double gap = 0;   // weeks ÷ meetings
};

// What the search reads and never changes; shared by every copy of the space.
struct Model {
    std::vector<Slot> termSlots;
    std::vector<Meeting> meetings;
    std::vector<std::vector<int>> allowed; // per placed course: its slots
    std::vector<int> firstMeeting;         // per placed course: index of its first meeting
    std::vector<int> meetingCount;         // per placed course
    std::vector<int> freeDates;            // per placed course
    std::vector<std::vector<int>> groups;  // courses that may not share a slot
    int dateCount = 0;
};

// Watches the search: the time limit, the cancel flag and the progress report.
class Monitor : public Gecode::Search::Stop {
public:
    Monitor(int limitMs, const std::atomic_bool *cancel, std::function<void(int, int)> progress, int total)
        : m_deadline(Clock::now() + std::chrono::milliseconds(std::max(0, limitMs))), m_cancel(cancel),
          m_progress(std::move(progress)), m_total(total)
    { }

    bool stop(const Gecode::Search::Statistics &, const Gecode::Search::Options &) override
    {
        if (m_cancel && m_cancel->load(std::memory_order_relaxed)) {
            m_cancelled = true;
            return true;
        }
        if (Clock::now() >= m_deadline) {
            m_timedOut = true;
            return true;
        }
        return false;
    }

    // Called by the brancher with the number of meetings fixed in the node at hand.
    void seen(int placed)
    {
        if (placed <= m_best)
            return;
        m_best = placed;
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
        m_progress(m_best, m_total);
    }

    void finished()
    {
        m_best = m_total;
        report(true);
    }

    bool cancelled() const { return m_cancelled; }
    bool timedOut() const { return m_timedOut; }

private:
    Clock::time_point m_deadline;
    const std::atomic_bool *m_cancel;
    std::function<void(int, int)> m_progress;
    int m_total;
    int m_best = -1;
    Clock::time_point m_lastReport {};
    bool m_cancelled = false;
    bool m_timedOut = false;
};

class FitSpace : public Gecode::Space {
public:
    FitSpace(const Model &model, Monitor &monitor) : m_model(&model), m_slot(*this, int(model.meetings.size()))
    {
        using namespace Gecode;
        IntArgs dateOfSlot(int(model.termSlots.size()));
        for (int s = 0; s < int(model.termSlots.size()); ++s)
            dateOfSlot[s] = model.termSlots[size_t(s)].date;

        for (size_t c = 0; c < model.allowed.size(); ++c) {
            const IntSet domain(IntArgs(std::vector<int>(model.allowed[c])));
            const int first = model.firstMeeting[c];
            const int count = model.meetingCount[c];
            // Meetings numbered in time order; at most one a date while the course has the dates for it.
            const bool oncePerDate = count <= model.freeDates[c];
            IntVar previousDate;
            for (int k = 0; k < count; ++k) {
                m_slot[first + k] = IntVar(*this, domain);
                if (k > 0)
                    rel(*this, m_slot[first + k - 1], IRT_LE, m_slot[first + k]);
                if (oncePerDate) {
                    IntVar date(*this, 0, model.dateCount - 1);
                    element(*this, dateOfSlot, m_slot[first + k], date);
                    if (k > 0)
                        rel(*this, previousDate, IRT_LE, date);
                    previousDate = date;
                }
            }
        }
        for (const std::vector<int> &group : model.groups) {
            IntVarArgs members;
            for (int c : group) {
                for (int k = 0; k < model.meetingCount[size_t(c)]; ++k)
                    members << m_slot[model.firstMeeting[size_t(c)] + k];
            }
            distinct(*this, members, IPL_DOM);
        }

        Monitor *watch = &monitor;
        const Model *m = &model;
        // The tightest meeting first, its earliest wanted position breaking ties; the slot
        // nearest to where an even spread wants it.
        auto ideal = [m](const Space &, IntVar, int i) { return m->meetings[size_t(i)].ideal; };
        auto nearest = [m, watch](const Space &home, IntVar x, int i) {
            watch->seen(static_cast<const FitSpace &>(home).placedCount());
            return nearestValue(*m, x, static_cast<const FitSpace &>(home).target(i));
        };
        branch(*this, m_slot, tiebreak(INT_VAR_MERIT_MIN(ideal), INT_VAR_SIZE_MIN()), INT_VAL(nearest));
    }

    FitSpace(FitSpace &other) : Gecode::Space(other), m_model(other.m_model) { m_slot.update(*this, other.m_slot); }

    Gecode::Space *copy() override { return new FitSpace(*this); }

    int placedCount() const
    {
        int placed = 0;
        for (int i = 0; i < m_slot.size(); ++i)
            placed += m_slot[i].assigned() ? 1 : 0;
        return placed;
    }

    int slotOf(int meeting) const { return m_slot[meeting].val(); }

    // Where meeting i is wanted: its place in an even spread, drawn towards one gap
    // after the course's meeting before it when that one is placed.
    double target(int i) const
    {
        const Meeting &meeting = m_model->meetings[size_t(i)];
        if (meeting.number == 1 || !m_slot[i - 1].assigned())
            return meeting.ideal;
        const double after = m_model->termSlots[size_t(m_slot[i - 1].val())].week + meeting.gap;
        return 0.3 * meeting.ideal + 0.7 * after;
    }

private:
    static int nearestValue(const Model &model, Gecode::IntVar x, double ideal)
    {
        int best = x.min();
        double bestDistance = INFINITY;
        auto consider = [&](int v) {
            const double d = std::fabs(model.termSlots[size_t(v)].week - ideal);
            if (d < bestDistance) {
                bestDistance = d;
                best = v;
            }
        };
        for (Gecode::IntVarRanges r(x); r(); ++r) {
            const int lo = r.min();
            const int hi = r.max();
            if (model.termSlots[size_t(lo)].week >= ideal) {
                consider(lo);
                break; // every later value lies further away
            }
            if (model.termSlots[size_t(hi)].week <= ideal) {
                consider(hi);
                continue;
            }
            // The range holds the wanted position: the slots either side of it.
            auto above = std::lower_bound(model.termSlots.begin() + lo, model.termSlots.begin() + hi + 1, ideal,
                [](const Slot &s, double w) { return s.week < w; });
            const int a = int(above - model.termSlots.begin());
            consider(a - 1);
            consider(a);
            break;
        }
        return best;
    }

    const Model *m_model;
    Gecode::IntVarArray m_slot;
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

QString courseWho(const OfferedCourse &course)
{
    return QStringLiteral("Mata kuliah %1 (%2)").arg(course.namaMk.value_or(course.kodeMk), course.kodeTawar);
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
    const QList<QDate> dates = fitDates(request.firstDay, request.lastDay, request.holidays);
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

    auto model = std::make_unique<Model>();
    const QDate anchor
        = dates.isEmpty() ? request.firstDay : dates.first().addDays(dates.first().dayOfWeek() == Qt::Sunday ? -1 : 0);
    int weeks = 0;
    for (int d = 0; d < dates.size(); ++d) {
        const QDate date = dates.at(d);
        const bool saturday = date.dayOfWeek() == Qt::Saturday;
        const int week = int(anchor.daysTo(date) / 7);
        weeks = week + 1;
        const std::vector<int> pairs = saturday ? std::vector<int>(std::begin(kSaturdayPairs), std::end(kSaturdayPairs))
                                                : std::vector<int>(std::begin(kSundayPairs), std::end(kSundayPairs));
        // Calendar time, the pairs of a date a hair apart so that the earlier is nearer.
        const double day = anchor.daysTo(date) / 7.0;
        for (size_t p = 0; p < pairs.size(); ++p)
            model->termSlots.push_back(Slot {d, pairs[p], day + int(p) * 1e-3});
    }
    result.sessionPairs = int(model->termSlots.size());
    model->dateCount = int(dates.size());

    // Each course's slots: the term's, less its lecturer's unavailable dates and
    // the sessions other terms take from it.
    const int courseCount = int(placed.size());
    for (int c = 0; c < courseCount; ++c) {
        const OfferedCourse &course = placed.at(c);
        const QSet<QDate> off(course.offDays.begin(), course.offDays.end());
        const QSet<qint64> busy = request.busy.value(course.kodeTawar);
        std::vector<int> allowed;
        int free = 0;
        int lastDate = -1;
        for (int s = 0; s < int(model->termSlots.size()); ++s) {
            const Slot &slot = model->termSlots[size_t(s)];
            if (off.contains(dates.at(slot.date)))
                continue;
            const qint64 at = dates.at(slot.date).toJulianDay() * 64;
            if (busy.contains(at + slot.session) || busy.contains(at + slot.session + 1))
                continue;
            allowed.push_back(s);
            if (slot.date != lastDate)
                ++free;
            lastDate = slot.date;
        }
        model->allowed.push_back(std::move(allowed));
        model->freeDates.push_back(free);
        model->meetingCount.push_back(course.meetings());
        result.meetings += course.meetings();
    }

    // Who may not share a slot: a curriculum semester (two missing ones are one semester),
    // a lecturer's code, a lecturer's name. A missing code or name is nobody's.
    std::map<QString, std::vector<int>> bySemester, byCode, byName;
    for (int c = 0; c < courseCount; ++c) {
        const OfferedCourse &course = placed.at(c);
        bySemester[semesterKey(course.semester)].push_back(c);
        if (course.kodeDn)
            byCode[*course.kodeDn].push_back(c);
        if (course.namaDn)
            byName[*course.namaDn].push_back(c);
    }
    std::vector<std::vector<int>> lecturerGroups;
    auto sumMeetings = [&](const std::vector<int> &group) {
        int sum = 0;
        for (int c : group)
            sum += model->meetingCount[size_t(c)];
        return sum;
    };

    // Counting bounds: every group's meetings against the slots open to it.
    for (const auto &[key, group] : bySemester) {
        const int needed = sumMeetings(group);
        if (needed > result.sessionPairs) {
            const OfferedCourse &any = placed.at(group.front());
            const QString who = any.semester ? QStringLiteral("Semester %1").arg(*any.semester)
                                             : QStringLiteral("Mata kuliah tanpa semester");
            result.shortfalls.append({FitShortfall::Kind::Semester, who, needed, result.sessionPairs});
        }
        if (group.size() > 1)
            model->groups.push_back(group);
    }
    auto lecturerBound = [&](const std::vector<int> &group, bool byNameGroup) {
        if (group.size() < 2)
            return; // the course's own bound says the same
        if (std::find(lecturerGroups.begin(), lecturerGroups.end(), group) != lecturerGroups.end())
            return;
        lecturerGroups.push_back(group);
        model->groups.push_back(group);
        std::vector<char> open(model->termSlots.size(), 0);
        for (int c : group)
            for (int s : model->allowed[size_t(c)])
                open[size_t(s)] = 1;
        const int available = int(std::count(open.begin(), open.end(), 1));
        const int needed = sumMeetings(group);
        if (needed > available)
            result.shortfalls.append(
                {FitShortfall::Kind::Lecturer, lecturerWho(placed.at(group.front()), byNameGroup), needed, available});
    };
    for (const auto &entry : byCode)
        lecturerBound(entry.second, false);
    for (const auto &entry : byName) {
        // A name shared by several codes (or by courses without one) is a group of its own.
        bool oneCode = true;
        for (int c : entry.second)
            oneCode = oneCode && placed.at(c).kodeDn && placed.at(c).kodeDn == placed.at(entry.second.front()).kodeDn;
        lecturerBound(entry.second, !oneCode);
    }
    for (int c = 0; c < courseCount; ++c) {
        const int available = int(model->allowed[size_t(c)].size());
        if (model->meetingCount[size_t(c)] > available)
            result.shortfalls.append(
                {FitShortfall::Kind::Course, courseWho(placed.at(c)), model->meetingCount[size_t(c)], available});
    }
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

    // The wanted positions: a course's meetings weeks ÷ meetings apart, the courses of a
    // semester starting at staggered points of their first gap so that they do not all
    // want the same weekend.
    std::map<QString, int> seenInSemester;
    for (int c = 0; c < courseCount; ++c) {
        const int count = model->meetingCount[size_t(c)];
        const double gap = double(weeks) / count;
        const int order = seenInSemester[semesterKey(placed.at(c).semester)]++;
        const double phase = std::fmod(order * 0.6180339887498949, 1.0);
        model->firstMeeting.push_back(int(model->meetings.size()));
        for (int k = 0; k < count; ++k)
            model->meetings.push_back(Meeting {c, k + 1, (k + phase) * gap, gap});
    }

    Monitor monitor(request.timeLimitMs, request.cancel, request.progress, result.meetings);
    std::unique_ptr<FitSpace> solution;
    bool stopped = false;
    try {
        const std::unique_ptr<FitSpace> root = std::make_unique<FitSpace>(*model, monitor);
        if (root->status() != Gecode::SS_FAILED) {
            Gecode::Search::Options options;
            options.threads = 1;
            options.stop = &monitor;
            options.cutoff = Gecode::Search::Cutoff::luby(250);
            Gecode::RBS<FitSpace, Gecode::DFS> engine(root.get(), options); // searches a copy
            solution.reset(engine.next());
            stopped = engine.stopped();
        }
    } catch (const Gecode::Exception &e) {
        return refuse(FitStatus::TimedOut,
            {QStringLiteral("Penelusuran jadwal berhenti karena galat: %1").arg(QString::fromLatin1(e.what()))});
    }

    if (!solution) {
        if (stopped && monitor.cancelled())
            return refuse(FitStatus::Cancelled, {QStringLiteral("Proses dibatalkan.")});
        if (stopped)
            return refuse(FitStatus::TimedOut,
                {QStringLiteral("Dalam batas waktu %1 detik belum ditemukan jadwal yang memuat semua %2 "
                                "pertemuan, dan belum terbukti bahwa jadwal itu tidak ada.")
                        .arg(QLocale(QLocale::Indonesian).toString(request.timeLimitMs / 1000.0, 'g', 3))
                        .arg(result.meetings)});
        return refuse(FitStatus::Infeasible,
            {QStringLiteral("Hitungan per semester, per dosen dan per mata kuliah muat, tetapi penelusuran "
                            "lengkap membuktikan bahwa tidak ada jadwal yang memuat semua %1 pertemuan "
                            "dalam masa kuliah tanpa bentrok semester atau dosen.")
                    .arg(result.meetings)});
    }
    monitor.finished();

    for (int c = 0; c < courseCount; ++c) {
        const OfferedCourse &course = placed.at(c);
        for (int k = 0; k < model->meetingCount[size_t(c)]; ++k) {
            const Slot &slot = model->termSlots[size_t(solution->slotOf(model->firstMeeting[size_t(c)] + k))];
            const QDate date = dates.at(slot.date);
            result.rows.append(JadualRow {course.kodeTawar, date, slot.session, k + 1});
            result.rows.append(JadualRow {course.kodeTawar, date, slot.session + 1, k + 1});
        }
    }
    result.status = FitStatus::Fitted;
    return result;
}

} // namespace rostela
