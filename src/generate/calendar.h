#pragma once
// The teaching calendar: weekends only, blocked dates, whole-week steps.
#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QVector>

#include <optional>
#include <vector>

namespace rostela {

// Every HARI_LIBUR date, in the table's own order. The holiday pass walks this
// list once without starting over, so the order changes results.
class HolidayList {
public:
    HolidayList() = default;
    explicit HolidayList(const QList<QDate> &tableOrder);

    const QList<QDate> &dates() const { return m_dates; }
    bool contains(qint64 julianDay) const { return m_positions.contains(julianDay); }
    // The first holiday on or after the day; none when there is none.
    std::optional<qint64> firstFrom(qint64 julianDay) const;

    // One walk over the list: whenever a row equals `date + probe`, `date`
    // moves on by `step` days and the walk goes on with the next row.
    qint64 pass(qint64 date, qint64 probe, qint64 step) const;

private:
    QList<QDate> m_dates;
    QHash<qint64, QVector<int>> m_positions; // Julian day -> rows holding it, ascending
    std::vector<qint64> m_sorted;            // the Julian days, each once, ascending
};

// The JADUAL_DN dates of one lecturer. The lecturer pass starts over after
// every move, so only the set of dates matters, not their order.
class LecturerDays {
public:
    LecturerDays() = default; // not loaded
    explicit LecturerDays(const QList<QDate> &dates);

    bool isLoaded() const { return m_loaded; }
    bool contains(qint64 julianDay) const { return m_days.contains(julianDay); }
    std::optional<qint64> firstFrom(qint64 julianDay) const;

    // Moves `date` on by `step` for as long as `date + probe` is one of the dates.
    qint64 pass(qint64 date, qint64 probe, qint64 step) const;

private:
    bool m_loaded = false;
    QSet<qint64> m_days;
    std::vector<qint64> m_sorted;
};

// The step of a spacing ratio: its whole part, times seven days. Below 1 it is 0.
qint64 stepDays(double ratio);

// The first of d, d + step, d + 2 step, ... that the lecturer pass (when the
// list is loaded) and then the holiday pass leave alone. A step of 0 returns d.
QDate Skip_Blocked_Date(const QDate &d, double ratio, const HolidayList &holidays, const LecturerDays &lecturer);

// b moved on by whole steps for as long as the date one step after it is
// blocked; the caller adds the step. A step of 0 returns b.
QDate Skip_Blocked_Ahead(const QDate &b, double ratio, const HolidayList &holidays, const LecturerDays &lecturer);

// The number of weekly dates from the first day of lectures (moved past
// holidays) up to the last day, counted only when they fall on a weekend.
int Count_Term_Weeks(const QDate &firstDay, const QDate &lastDay, const HolidayList &holidays);

// Session 4 on a Saturday, session 1 on any other day (a Sunday).
int firstSessionOfDay(const QDate &date);

// The next session to try no longer fits on the day.
inline bool dayFull(int session)
{
    return session >= 7;
}

// Skip_Blocked_Ahead(current, ratio) plus the spacing.
QDate nextMeetingDate(const QDate &current, double ratio, const HolidayList &holidays, const LecturerDays &lecturer);

// A full Saturday goes on to its Sunday, moved past blocked dates by the course's step.
QDate saturdayFullNextDay(
    const QDate &saturday, double ratio, const HolidayList &holidays, const LecturerDays &lecturer);

// A full Sunday goes on to the next Saturday that is not blocked, week by week.
QDate sundayFullNextDay(const QDate &sunday, const HolidayList &holidays, const LecturerDays &lecturer);

// The dates the placement gives a meeting. A single pass of the skip routines
// can stop on a blocked date (the holiday pass onto a lecturer's date, holidays
// stored out of order) or not move at all (a step of 0); these go on until the
// date is neither a holiday nor one of the lecturer's dates, stepping by the
// course's step, or by one week when that is 0. Where the single pass already
// ends on a free date they give the same date.
class OpenDates {
public:
    OpenDates(double ratio, const HolidayList &holidays, const LecturerDays &lecturer);

    bool blocked(const QDate &date) const;
    // The first blocked day on or after the day; none when there is none.
    std::optional<qint64> firstBlockedFrom(qint64 julianDay) const;
    QDate firstMeeting(const QDate &firstDay) const; // from the first day of lectures itself
    QDate nextMeeting(const QDate &current) const;   // a spacing later
    QDate saturdayFull(const QDate &saturday) const; // to the Sunday
    QDate sundayFull(const QDate &sunday) const;     // to the next Saturday

private:
    QDate firstOpen(qint64 julianDay, qint64 step) const;

    qint64 m_step; // the course's step in days, 0 for a spacing of 0
    const HolidayList &m_holidays;
    const LecturerDays &m_lecturer;
};

} // namespace rostela
