/*
 * Checks the calendar arithmetic that a generation run places meetings with: leaving blocked
 * dates, moving on from a full day, and counting the weeks of a term. The date rules and the week
 * counts are tables whose text columns become date lists just before the routine is called, so the
 * order in which a row writes its dates is part of the case. The plain routines and the OpenDates
 * methods share one table, which shows where they part: the plain ones may return a blocked date,
 * while OpenDates goes on to a free one.
 */
#include "generate/calendar.h"

#include <QTest>

using namespace rostela;

namespace {

QList<QDate> dates(const QString &list)
{
    QList<QDate> out;
    // Skipping empty parts makes an empty string an empty list; otherwise it would yield one
    // invalid date. The order of the text is kept, since some rows depend on it.
    for (const QString &d : list.split(QLatin1Char(','), Qt::SkipEmptyParts))
        out << QDate::fromString(d.trimmed(), Qt::ISODate);
    return out;
}

QDate day(const char *iso)
{
    return QDate::fromString(QLatin1String(iso), Qt::ISODate);
}

} // namespace

class TestCalendar : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs a slot with the _data function of the same name and runs it once for each row.
    void dateRules_data();
    void dateRules();
    void termWeeks_data();
    void termWeeks();
    void sessionsOfTheDay();
};

// routine: "date" Skip_Blocked_Date, "ahead" Skip_Blocked_Ahead, "next" next meeting
// date, "saturday" / "sunday" the day-full moves. lecturer "-" is a list not loaded.
void TestCalendar::dateRules_data()
{
    QTest::addColumn<QString>("routine");
    QTest::addColumn<QDate>("from");
    // Weeks between meetings; the whole part times seven is the step in days, so a ratio below 1
    // gives step 0.
    QTest::addColumn<double>("ratio");
    QTest::addColumn<QString>("holidays");
    QTest::addColumn<QString>("lecturer");
    QTest::addColumn<QDate>("expected");

    // 6 March 2004 is a Saturday.
    QTest::newRow("next past lecturer date then holiday") << "next" << day("2004-03-06") << 1.0 << "2004-03-20"
                                                          << "2004-03-13" << day("2004-03-27");
    // The 13th and the 20th are both left although the list names the later one first, so the
    // order of lecturer dates does not matter.
    QTest::newRow("lecturer dates descending are all skipped") << "next" << day("2004-03-06") << 1.0 << ""
                                                               << "2004-03-20,2004-03-13" << day("2004-03-27");
    // One pass in list order: the date reached is the 13th, which is not the 20th, then matches
    // the 13th and moves to the 20th. That holiday has already been compared, so the result is
    // itself a holiday.
    QTest::newRow("holidays descending are compared once each")
        << "next" << day("2004-03-06") << 1.0 << "2004-03-20,2004-03-13"
        << "" << day("2004-03-20");
    QTest::newRow("holidays ascending are all skipped") << "next" << day("2004-03-06") << 1.0 << "2004-03-13,2004-03-20"
                                                        << "" << day("2004-03-27");
    // Lecturer dates are tested before holidays. The 6th passes the lecturer test, the holiday
    // moves it to the 13th, and the lecturer dates are not looked at again.
    QTest::newRow("holiday pass onto a lecturer date stays there") << "date" << day("2004-03-06") << 1.0 << "2004-03-06"
                                                                   << "2004-03-13" << day("2004-03-13");
    QTest::newRow("date tests the day itself") << "date" << day("2004-03-06") << 1.0 << ""
                                               << "2004-03-06" << day("2004-03-13");
    QTest::newRow("ahead never tests the day itself") << "ahead" << day("2004-03-06") << 1.0 << ""
                                                      << "2004-03-06" << day("2004-03-06");
    // The result is the date one step before the free one: the 13th is blocked and the 20th is
    // free, so it stops on the 13th and one more step reaches the 20th.
    QTest::newRow("ahead stops before the first free date") << "ahead" << day("2004-03-06") << 1.0 << "2004-03-13"
                                                            << "" << day("2004-03-13");
    QTest::newRow("lecturer list not loaded is ignored") << "date" << day("2004-03-06") << 1.0 << ""
                                                         << "-" << day("2004-03-06");
    // 2.9 is cut to 2 weeks, 14 days from the 6th to the 20th; rounding would give the 27th.
    QTest::newRow("step is the whole part of the ratio") << "date" << day("2004-03-06") << 2.9 << "2004-03-06"
                                                         << "" << day("2004-03-20");
    QTest::newRow("next with spacing of two weeks") << "next" << day("2004-03-06") << 2.0 << "2004-03-20"
                                                    << "" << day("2004-04-03");
    QTest::newRow("step 0 leaves a blocked date") << "date" << day("2004-03-06") << 0.8 << "2004-03-06"
                                                  << "2004-03-06" << day("2004-03-06");
    QTest::newRow("step 0 next date is the same date") << "next" << day("2004-03-06") << 0.8 << ""
                                                       << "2004-03-06" << day("2004-03-06");
    QTest::newRow("saturday full goes to its sunday") << "saturday" << day("2004-03-06") << 1.0 << ""
                                                      << "" << day("2004-03-07");
    // The blocked Sunday is left by the course's own step, here 14 days from the 7th to the 21st,
    // not by one week.
    QTest::newRow("saturday full past a blocked sunday by the course step")
        << "saturday" << day("2004-03-06") << 2.0 << "2004-03-07"
        << "" << day("2004-03-21");
    QTest::newRow("saturday full with step 0 keeps a blocked sunday")
        << "saturday" << day("2004-03-06") << 0.5 << "2004-03-07"
        << "" << day("2004-03-07");
    QTest::newRow("sunday full goes to the saturday six days later") << "sunday" << day("2004-03-07") << 1.0 << ""
                                                                     << "" << day("2004-03-13");
    QTest::newRow("sunday full past a blocked saturday") << "sunday" << day("2004-03-07") << 1.0 << "2004-03-13"
                                                         << "" << day("2004-03-20");
    // The ratio of 3.0 has no effect, as sundayFullNextDay takes none: the moves are weekly, from
    // the 13th to the 20th to the 27th.
    QTest::newRow("sunday full past lecturer date and holiday") << "sunday" << day("2004-03-07") << 3.0 << "2004-03-20"
                                                                << "2004-03-13" << day("2004-03-27");

    // The placement's own dates go on until the date is free.
    QTest::newRow("placement: first date past a holiday onto a lecturer date goes on")
        << "open first" << day("2004-03-06") << 1.0 << "2004-03-06"
        << "2004-03-13" << day("2004-03-20");
    // With step 0 the plain routine would stay on the blocked 6th; here a week is used instead,
    // past the 13th to the 20th.
    QTest::newRow("placement: first date with step 0 leaves a blocked date by a week")
        << "open first" << day("2004-03-06") << 0.8 << "2004-03-06"
        << "2004-03-13" << day("2004-03-20");
    QTest::newRow("placement: first date free stays") << "open first" << day("2004-03-06") << 1.0 << "2004-03-13"
                                                      << "" << day("2004-03-06");
    // The same dates end on the 20th with the plain routine, which compares each holiday once.
    QTest::newRow("placement: holidays descending are all left")
        << "open next" << day("2004-03-06") << 1.0 << "2004-03-20,2004-03-13"
        << "" << day("2004-03-27");
    QTest::newRow("placement: next with spacing of two weeks")
        << "open next" << day("2004-03-06") << 2.0 << "2004-03-20"
        << "" << day("2004-04-03");
    // The one-week fallback applies only to blocked dates; a free date with step 0 is kept, so
    // meetings can share a day.
    QTest::newRow("placement: step 0 next date is the same date") << "open next" << day("2004-03-06") << 0.8 << ""
                                                                  << "" << day("2004-03-06");
    QTest::newRow("placement: saturday full with step 0 leaves a blocked sunday by a week")
        << "open saturday" << day("2004-03-06") << 0.5 << "2004-03-07"
        << "" << day("2004-03-14");
    QTest::newRow("placement: sunday full past lecturer date and holiday")
        << "open sunday" << day("2004-03-07") << 3.0 << "2004-03-20"
        << "2004-03-13" << day("2004-03-27");
}

void TestCalendar::dateRules()
{
    // The name and type of each QFETCH must match a column added in the _data function, or the
    // test aborts.
    QFETCH(QString, routine);
    QFETCH(QDate, from);
    QFETCH(double, ratio);
    QFETCH(QString, holidays);
    QFETCH(QString, lecturer);
    QFETCH(QDate, expected);

    const HolidayList h(dates(holidays));
    // A default-constructed LecturerDays differs from one built from an empty list, which counts
    // as loaded but blocks nothing.
    const LecturerDays l = lecturer == QLatin1String("-") ? LecturerDays() : LecturerDays(dates(lecturer));
    const OpenDates open(ratio, h, l);
    // The last else takes every routine name not matched above it, so a new name needs its own
    // branch before it.
    QDate got;
    if (routine == QLatin1String("open first"))
        got = open.firstMeeting(from);
    else if (routine == QLatin1String("open next"))
        got = open.nextMeeting(from);
    else if (routine == QLatin1String("open saturday"))
        got = open.saturdayFull(from);
    else if (routine == QLatin1String("open sunday"))
        got = open.sundayFull(from);
    else if (routine == QLatin1String("date"))
        got = Skip_Blocked_Date(from, ratio, h, l);
    else if (routine == QLatin1String("ahead"))
        got = Skip_Blocked_Ahead(from, ratio, h, l);
    else if (routine == QLatin1String("next"))
        got = nextMeetingDate(from, ratio, h, l);
    else if (routine == QLatin1String("saturday"))
        got = saturdayFullNextDay(from, ratio, h, l);
    else
        got = sundayFullNextDay(from, h, l);
    QCOMPARE(got, expected);
}

void TestCalendar::termWeeks_data()
{
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");
    QTest::addColumn<QString>("holidays");
    QTest::addColumn<int>("weeks");

    // Both ends count: 105 days are 15 whole weeks, plus the first one, makes 16.
    QTest::newRow("saturday, 105 days") << day("2004-03-06") << day("2004-06-19") << "" << 16;
    QTest::newRow("saturday, 98 days") << day("2004-03-06") << day("2004-06-12") << "" << 15;
    QTest::newRow("sunday, 105 days") << day("2004-03-07") << day("2004-06-20") << "" << 16;
    QTest::newRow("last day mid-week counts whole weeks") << day("2004-03-06") << day("2004-06-23") << "" << 16;
    // A first day off the weekend gives 0 however long the term is.
    QTest::newRow("wednesday") << day("2004-03-03") << day("2005-03-03") << "" << 0;
    QTest::newRow("monday") << day("2004-03-08") << day("2005-03-08") << "" << 0;
    QTest::newRow("last before first") << day("2004-03-06") << day("2004-03-05") << "" << 0;
    QTest::newRow("same day") << day("2004-03-06") << day("2004-03-06") << "" << 1;
    QTest::newRow("two holidays in date order")
        << day("2004-03-06") << day("2004-06-19") << "2004-03-06,2004-03-13" << 14;
    // The count depends on list order: in date order both holidays come off the 16 weeks, in
    // reverse only one does.
    QTest::newRow("two holidays in reverse order")
        << day("2004-03-06") << day("2004-06-19") << "2004-03-13,2004-03-06" << 15;
    QTest::newRow("380 days") << day("2004-03-06") << day("2005-03-21") << "" << 55;
}

void TestCalendar::termWeeks()
{
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    QFETCH(QString, holidays);
    QFETCH(int, weeks);
    QCOMPARE(Count_Term_Weeks(first, last, HolidayList(dates(holidays))), weeks);
}

void TestCalendar::sessionsOfTheDay()
{
    QCOMPARE(firstSessionOfDay(day("2004-03-06")), 4);
    QCOMPARE(firstSessionOfDay(day("2004-03-07")), 1);
    QVERIFY(!dayFull(6));
    QVERIFY(dayFull(7));
    // The fraction is dropped before multiplying by seven, so 0.99 gives 0 days, not 6.
    QCOMPARE(stepDays(0.99), qint64(0));
    QCOMPARE(stepDays(1.0), qint64(7));
    QCOMPARE(stepDays(4.0), qint64(28));
}

QTEST_APPLESS_MAIN(TestCalendar)
#include "test_calendar.moc"
