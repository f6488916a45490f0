#include "generate/meeting_placement.h"

#include <algorithm>

namespace rostela {

QList<ViewJoinRow> joinRowsOf(const QList<OfferedCourse> &courses)
{
    QList<ViewJoinRow> join;
    join.reserve(courses.size());
    for (const OfferedCourse &c : courses)
        join.append({c.kodeTawar, c.semester, c.namaMk, c.namaDn, c.kodeDn});
    return join;
}

int ClashKeys::intern(const QString &key)
{
    const auto it = m_ids.constFind(key);
    if (it != m_ids.constEnd())
        return it.value();
    const int id = int(m_ids.size());
    m_ids.insert(key, id);
    return id;
}

void ClashKeys::addOffer(
    const QString &kodeTawar, const NullableText &semester, const NullableText &namaDn, const NullableText &kodeDn)
{
    Keys &keys = m_byCode[kodeTawar];
    auto add = [&keys](std::vector<int> &part, int id) {
        if (std::find(part.begin(), part.end(), id) == part.end()) {
            part.push_back(id);
            keys.all.push_back(id);
        }
    };
    // Two missing semesters are the same students; a missing lecturer is nobody.
    add(keys.semesters, intern(semester ? QLatin1String("s:") + *semester : QStringLiteral("s")));
    if (namaDn)
        add(keys.lecturers, intern(QLatin1String("n:") + *namaDn));
    if (kodeDn)
        add(keys.lecturers, intern(QLatin1String("c:") + *kodeDn));
}

const ClashKeys::Keys &ClashKeys::keysOf(const QString &kodeTawar) const
{
    const auto it = m_byCode.constFind(kodeTawar);
    return it == m_byCode.constEnd() ? m_none : it.value();
}

bool TakenSessions::free(qint64 julianDay, int session, const std::vector<int> &keys) const
{
    const quint64 mask = pairMask(session);
    for (int key : keys) {
        if (m_masks.value(slot(julianDay, key)) & mask)
            return false;
    }
    return true;
}

namespace {

// Saturdays and Sundays numbered in turn: a Saturday 2n, its Sunday 2n + 1.
std::optional<qint64> weekendNumber(qint64 julianDay)
{
    const qint64 week = julianDay >= 0 ? julianDay / 7 : -((-julianDay + 6) / 7);
    const qint64 weekday = julianDay - week * 7; // 0 for a Monday
    if (weekday < 5)
        return std::nullopt;
    return week * 2 + (weekday - 5);
}

qint64 weekendDay(qint64 number)
{
    const qint64 week = number >= 0 ? number / 2 : -((-number + 1) / 2);
    return week * 7 + 5 + (number - week * 2);
}

// Whether a walk over the day from its first session finds no free pair.
bool everyPairTaken(quint64 mask, qint64 number)
{
    const bool saturday = (number & 1) == 0;
    for (int session = saturday ? 4 : 1; !dayFull(session); session += 2) {
        if (!(mask & (quint64(3) << session)))
            return false;
    }
    return true;
}

} // namespace

void TakenSessions::take(qint64 julianDay, int session, const std::vector<int> &keys)
{
    const quint64 mask = pairMask(session);
    const std::optional<qint64> number = weekendNumber(julianDay);
    for (int key : keys) {
        quint64 &taken = m_masks[slot(julianDay, key)];
        const bool wasFull = number && everyPairTaken(taken, *number);
        taken |= mask;
        if (!number || wasFull || !everyPairTaken(taken, *number) || key < 0)
            continue;
        if (size_t(key) >= m_fullRuns.size())
            m_fullRuns.resize(size_t(key) + 1);
        // Join the runs that end at the day and start after it.
        std::map<qint64, qint64> &runs = m_fullRuns[size_t(key)];
        auto next = runs.lower_bound(*number + 1);
        const bool joinsNext = next != runs.end() && next->first == *number + 1;
        const qint64 end = joinsNext ? next->second : *number + 1;
        if (joinsNext)
            next = runs.erase(next);
        if (next != runs.begin() && std::prev(next)->second == *number)
            std::prev(next)->second = end;
        else
            runs.emplace(*number, end);
    }
}

qint64 TakenSessions::firstOpenWeekendDay(qint64 julianDay, const std::vector<int> &keys) const
{
    const std::optional<qint64> start = weekendNumber(julianDay);
    if (!start)
        return julianDay;
    qint64 number = *start;
    // Each pass leaves the days one key has full; another key may have the next ones full.
    for (bool moved = true; moved;) {
        moved = false;
        for (int key : keys) {
            if (key < 0 || size_t(key) >= m_fullRuns.size())
                continue;
            const std::map<qint64, qint64> &runs = m_fullRuns[size_t(key)];
            auto it = runs.upper_bound(number);
            if (it == runs.begin())
                continue;
            --it;
            if (it->second > number) {
                number = it->second;
                moved = true;
            }
        }
    }
    return number == *start ? julianDay : weekendDay(number);
}

void TakenSessions::takeSession(qint64 julianDay, int session, const std::vector<int> &keys)
{
    if (session < 0 || session > 62)
        return;
    const quint64 mask = quint64(1) << session;
    for (int key : keys)
        m_masks[slot(julianDay, key)] |= mask;
}

namespace {

class CoursePlacer {
public:
    CoursePlacer(const OfferedCourse &course, const QDate &firstDay, int weeks, const HolidayList &holidays,
        const std::vector<int> &keys, TakenSessions &taken, QList<JadualRow> &out)
        : m_course(course), m_lecturer(course.offDays), m_keys(keys), m_taken(taken), m_out(out),
          m_dates(double(weeks) / double(course.meetings()), holidays, m_lecturer)
    {
        m_date = m_dates.firstMeeting(firstDay);
        m_session = firstSessionOfDay(m_date);
    }

    void placeAll()
    {
        for (int k = 1; k <= m_course.meetings(); ++k) {
            skipFullDays();
            for (;;) {
                if (dayFull(m_session)) {
                    moveToNextDay();
                    skipFullDays();
                }
                if (m_taken.free(m_date.toJulianDay(), m_session, m_keys))
                    break;
                m_session += 2; // the same students or the same lecturer
            }
            write(k);
            m_date = m_dates.nextMeeting(m_date);
            m_session = firstSessionOfDay(m_date);
        }
    }

private:
    void write(int k)
    {
        m_taken.take(m_date.toJulianDay(), m_session, m_keys);
        m_out.append({m_course.kodeTawar, m_date, m_session, k});
        m_out.append({m_course.kodeTawar, m_date, m_session + 1, k});
    }

    // On a crowded programme the early weekends are full for a curriculum
    // semester, and every meeting would walk them day by day. Over days on which
    // one of the course's keys has every pair taken, where no blocked date turns
    // the walk, the walk goes Saturday, Sunday, Saturday, ... and finds nothing:
    // it goes straight to the last such day before the first open or blocked one.
    void skipFullDays()
    {
        const qint64 day = m_date.toJulianDay();
        if (m_session != firstSessionOfDay(m_date))
            return;
        qint64 open = m_taken.firstOpenWeekendDay(day, m_keys);
        if (open == day)
            return;
        if (const std::optional<qint64> blocked = m_dates.firstBlockedFrom(day + 1); blocked && *blocked <= open)
            open = *blocked;
        // The Saturday or Sunday before `open`; every one from `day` on is full.
        qint64 last = open - 1;
        while (last > day && QDate::fromJulianDay(last).dayOfWeek() < Qt::Saturday)
            --last;
        if (last <= day)
            return;
        m_date = QDate::fromJulianDay(last);
        m_session = firstSessionOfDay(m_date);
    }

    void moveToNextDay()
    {
        if (m_date.dayOfWeek() == Qt::Saturday) {
            m_date = m_dates.saturdayFull(m_date);
            m_session = 1;
        } else {
            m_date = m_dates.sundayFull(m_date);
            m_session = 4;
        }
    }

    const OfferedCourse &m_course;
    const LecturerDays m_lecturer;
    const std::vector<int> &m_keys;
    TakenSessions &m_taken;
    QList<JadualRow> &m_out;
    const OpenDates m_dates;
    QDate m_date;
    int m_session = 0;
};

} // namespace

Placement placeTimetable(const QList<OfferedCourse> &courses, const QList<ViewJoinRow> &join, const QDate &firstDay,
    int weeks, const HolidayList &holidays, const std::function<void(int)> &progress, const QList<JadualRow> &kept,
    const std::function<void(const QList<JadualRow> &)> &placed)
{
    Placement result;
    ClashKeys keys;
    for (const ViewJoinRow &j : join)
        keys.addOffer(j.kodeTawar, j.semester, j.namaDn, j.kodeDn);
    // A course's own offer row counts even when the caller's join lacks it.
    for (const OfferedCourse &c : courses)
        keys.addOffer(c.kodeTawar, c.semester, c.namaDn, c.kodeDn);
    TakenSessions taken;
    if (!firstDay.isValid())
        return result;
    // Rows that stay (other terms') are taken before anything is placed.
    for (const JadualRow &row : kept)
        taken.takeSession(row.tanggal.toJulianDay(), row.session, keys.of(row.kodeTawar));
    for (int i = 0; i < courses.size(); ++i) {
        const OfferedCourse &course = courses.at(i);
        if (course.meetings() <= 0) {
            result.skipped.append(course);
        } else {
            CoursePlacer(course, firstDay, weeks, holidays, keys.of(course.kodeTawar), taken, result.rows).placeAll();
            if (placed)
                placed(result.rows);
        }
        if (progress)
            progress(i + 1);
    }
    return result;
}

} // namespace rostela
