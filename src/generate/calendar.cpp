/*
 * Moves teaching dates past holidays and a lecturer's own dates, counting in Julian day numbers so
 * that a step is plain addition. stepDays turns a spacing ratio into whole weeks, which keeps a
 * Saturday on a Saturday. The free functions then run one lecturer pass and one holiday pass,
 * while OpenDates looks at both sets again after every move.
 */
#include "generate/calendar.h"

#include <algorithm>
#include <cmath>

namespace rostela {

HolidayList::HolidayList(const QList<QDate> &tableOrder) : m_dates(tableOrder)
{
    // Row numbers are appended in rising order, which the binary search in pass relies on. An
    // invalid date stays in m_dates but gets no position, so it blocks nothing.
    for (int i = 0; i < m_dates.size(); ++i) {
        if (m_dates.at(i).isValid())
            m_positions[m_dates.at(i).toJulianDay()].append(i);
    }
    m_sorted.assign(m_positions.keyBegin(), m_positions.keyEnd());
    std::sort(m_sorted.begin(), m_sorted.end());
}

namespace {

std::optional<qint64> firstOf(const std::vector<qint64> &sorted, qint64 julianDay)
{
    const auto it = std::lower_bound(sorted.begin(), sorted.end(), julianDay);
    if (it == sorted.end())
        return std::nullopt;
    return *it;
}

} // namespace

std::optional<qint64> HolidayList::firstFrom(qint64 julianDay) const
{
    return firstOf(m_sorted, julianDay);
}

// `next` rises with every match, so a row moves the date at most once and the walk ends. With rows
// 13, 6, a probe of 0 and a step of 7, day 6 matches the second row and becomes 13; the first row
// is already behind, so 13 is returned. Rows 6, 13 would give 20.
qint64 HolidayList::pass(qint64 date, qint64 probe, qint64 step) const
{
    if (step == 0 || m_positions.isEmpty())
        return date;
    // Rows before `next` have been compared already; find the next row that
    // matches the date as it now stands.
    int next = 0;
    for (;;) {
        const auto it = m_positions.constFind(date + probe);
        if (it == m_positions.constEnd())
            return date;
        const auto row = std::lower_bound(it->cbegin(), it->cend(), next);
        if (row == it->cend())
            return date;
        date += step;
        next = *row + 1;
    }
}

LecturerDays::LecturerDays(const QList<QDate> &dates) : m_loaded(true)
{
    for (const QDate &d : dates) {
        if (d.isValid())
            m_days.insert(d.toJulianDay());
    }
    m_sorted.assign(m_days.cbegin(), m_days.cend());
    std::sort(m_sorted.begin(), m_sorted.end());
}

std::optional<qint64> LecturerDays::firstFrom(qint64 julianDay) const
{
    return firstOf(m_sorted, julianDay);
}

qint64 LecturerDays::pass(qint64 date, qint64 probe, qint64 step) const
{
    if (step == 0)
        return date;
    while (m_days.contains(date + probe))
        date += step;
    return date;
}

qint64 stepDays(double ratio)
{
    // Written as a negation so that NaN gives 0 too. A ratio of 2.5 gives 14 days, 0.9 gives 0.
    if (!(ratio >= 1.0))
        return 0;
    return static_cast<qint64>(std::floor(ratio)) * 7;
}

QDate Skip_Blocked_Date(const QDate &d, double ratio, const HolidayList &holidays, const LecturerDays &lecturer)
{
    const qint64 step = stepDays(ratio);
    if (step == 0 || !d.isValid())
        return d;
    qint64 day = d.toJulianDay();
    if (lecturer.isLoaded())
        day = lecturer.pass(day, 0, step);
    day = holidays.pass(day, 0, step);
    return QDate::fromJulianDay(day);
}

QDate Skip_Blocked_Ahead(const QDate &b, double ratio, const HolidayList &holidays, const LecturerDays &lecturer)
{
    const qint64 step = stepDays(ratio);
    if (step == 0 || !b.isValid())
        return b;
    qint64 day = b.toJulianDay();
    // The probe lies one step ahead: from day 6 with a step of 7 and 13 blocked, this yields 13
    // and the caller lands on 20. A list that was not loaded is empty and moves nothing.
    day = lecturer.pass(day, step, step);
    day = holidays.pass(day, step, step);
    return QDate::fromJulianDay(day);
}

int Count_Term_Weeks(const QDate &firstDay, const QDate &lastDay, const HolidayList &holidays)
{
    if (!firstDay.isValid() || !lastDay.isValid())
        return 0;
    const QDate first = Skip_Blocked_Date(firstDay, 1.0, holidays, LecturerDays());
    const int weekday = first.dayOfWeek();
    if (weekday != Qt::Saturday && weekday != Qt::Sunday)
        return 0;
    const qint64 days = first.daysTo(lastDay);
    // Both ends count: 21 days apart is 4 weekly dates, 20 days apart is 3. Holidays later in the
    // term are not taken off.
    return days < 0 ? 0 : static_cast<int>(days / 7 + 1);
}

int firstSessionOfDay(const QDate &date)
{
    return date.dayOfWeek() == Qt::Saturday ? 4 : 1;
}

QDate nextMeetingDate(const QDate &current, double ratio, const HolidayList &holidays, const LecturerDays &lecturer)
{
    return Skip_Blocked_Ahead(current, ratio, holidays, lecturer).addDays(stepDays(ratio));
}

QDate saturdayFullNextDay(
    const QDate &saturday, double ratio, const HolidayList &holidays, const LecturerDays &lecturer)
{
    return Skip_Blocked_Date(saturday.addDays(1), ratio, holidays, lecturer);
}

QDate sundayFullNextDay(const QDate &sunday, const HolidayList &holidays, const LecturerDays &lecturer)
{
    // Going back to the Saturday first makes the one-week probe and the added 7 days land on
    // Saturdays: Sunday 7 becomes 6, then 13 when that is free.
    return Skip_Blocked_Ahead(sunday.addDays(-1), 1.0, holidays, lecturer).addDays(7);
}

// Holds references to both lists, so they must outlive the object.
OpenDates::OpenDates(double ratio, const HolidayList &holidays, const LecturerDays &lecturer)
    : m_step(stepDays(ratio)), m_holidays(holidays), m_lecturer(lecturer)
{ }

bool OpenDates::blocked(const QDate &date) const
{
    const qint64 day = date.toJulianDay();
    return m_holidays.contains(day) || m_lecturer.contains(day);
}

std::optional<qint64> OpenDates::firstBlockedFrom(qint64 julianDay) const
{
    const std::optional<qint64> holiday = m_holidays.firstFrom(julianDay);
    const std::optional<qint64> own = m_lecturer.firstFrom(julianDay);
    if (holiday && own)
        return std::min(*holiday, *own);
    return holiday ? holiday : own;
}

// `step` must be above 0, or a blocked day would loop for ever; the callers put 7 in place of a
// course step of 0.
QDate OpenDates::firstOpen(qint64 day, qint64 step) const
{
    // The blocked dates are finite, so this ends.
    while (m_holidays.contains(day) || m_lecturer.contains(day))
        day += step;
    return QDate::fromJulianDay(day);
}

QDate OpenDates::firstMeeting(const QDate &firstDay) const
{
    return firstOpen(firstDay.toJulianDay(), m_step ? m_step : 7);
}

QDate OpenDates::nextMeeting(const QDate &current) const
{
    // With a step of 0 the search starts on the current date itself and leaves it only when it is
    // blocked, then week by week.
    return firstOpen(current.toJulianDay() + m_step, m_step ? m_step : 7);
}

QDate OpenDates::saturdayFull(const QDate &saturday) const
{
    return firstOpen(saturday.toJulianDay() + 1, m_step ? m_step : 7);
}

QDate OpenDates::sundayFull(const QDate &sunday) const
{
    return firstOpen(sunday.toJulianDay() + 6, 7);
}

} // namespace rostela
