#include "generate/meeting_placement.h"

#include <QTest>

using namespace rostela;

namespace {

// "name:semester:lecturer:sks" separated by ';'; lecturer "-" is none, "-=7" a
// lecturer code 7 without a name. The offer code is the name.
QList<OfferedCourse> courseList(const QString &text)
{
    QList<OfferedCourse> list;
    for (const QString &c : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList f = c.split(QLatin1Char(':'));
        OfferedCourse course;
        course.kodeTawar = f.at(0);
        course.namaMk = f.at(0);
        course.semester = f.at(1);
        if (f.at(2).startsWith(QLatin1String("-=")))
            course.kodeDn = f.at(2).mid(2);
        else if (f.at(2) != QLatin1String("-"))
            course.namaDn = f.at(2);
        course.sks = f.at(3).toInt();
        list << course;
    }
    return list;
}

// Each meeting of `kode` as "<days after the first day>@<first session>",
// after checking that its two rows are a pair in meeting order.
QString meetingsOf(const QList<JadualRow> &rows, const QString &kode, const QDate &firstDay)
{
    QStringList out;
    QList<JadualRow> mine;
    for (const JadualRow &r : rows) {
        if (r.kodeTawar == kode)
            mine << r;
    }
    for (int i = 0; i + 1 < mine.size(); i += 2) {
        const JadualRow &a = mine.at(i);
        const JadualRow &b = mine.at(i + 1);
        if (b.tanggal != a.tanggal || b.session != a.session + 1 || a.pertemuan != i / 2 + 1
            || b.pertemuan != a.pertemuan)
            return QStringLiteral("broken pair at meeting %1").arg(i / 2 + 1);
        out << QStringLiteral("%1@%2").arg(firstDay.daysTo(a.tanggal)).arg(a.session);
    }
    if (mine.size() % 2)
        out << QStringLiteral("odd row count");
    return out.join(QLatin1Char(' '));
}

// `count` meetings from day `start`, every `weeks` weeks, at `session`.
QString weekly(int start, int count, int weeks, int session)
{
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << QStringLiteral("%1@%2").arg(start + i * 7 * weeks).arg(session);
    return out.join(QLatin1Char(' '));
}

QString join(std::initializer_list<QString> parts)
{
    return QStringList(parts).join(QLatin1Char(' '));
}

const QDate kSaturday(2004, 3, 6);
const QDate kSunday(2004, 3, 7);

} // namespace

class TestPlacement : public QObject {
    Q_OBJECT
private slots:
    void placement_data();
    void placement();
    void sameOfferCodeTwiceInTheView();
    void fullWeekends_data();
    void fullWeekends();
    void crowdedSemesterWithABlockedDay_data();
    void crowdedSemesterWithABlockedDay();
};

void TestPlacement::placement_data()
{
    QTest::addColumn<QString>("courses");
    QTest::addColumn<QDate>("firstDay");
    QTest::addColumn<int>("weeks");
    QTest::addColumn<QString>("course");
    QTest::addColumn<QString>("expected");

    const QString example = QStringLiteral("A:1:La:4;B:1:Lb:2;C:1:Lc:3");
    QTest::newRow("example A") << example << kSaturday << 16 << "A" << weekly(0, 16, 1, 4);
    QTest::newRow("example B") << example << kSaturday << 16 << "B" << weekly(0, 8, 2, 6);
    QTest::newRow("example C") << example << kSaturday << 16 << "C" << weekly(1, 12, 1, 1);

    QTest::newRow("one unit: spacing of four weeks") << "A:1:La:1" << kSaturday << 16 << "A" << weekly(0, 4, 4, 4);
    QTest::newRow("sunday start") << "A:1:La:3" << kSunday << 16 << "A" << weekly(0, 12, 1, 1);
    // Its own earlier meetings take the pairs: two on a Saturday, three on a Sunday.
    QTest::newRow("spacing 0, first course spreads over the weekends")
        << "A:1:La:5" << kSaturday << 16 << "A"
        << join({"0@4 0@6 1@1 1@3 1@5", "7@4 7@6 8@1 8@3 8@5", "14@4 14@6 15@1 15@3 15@5", "21@4 21@6 22@1 22@3 22@5"});
    // X takes session 4 every fourth Saturday; Y crowds the free pairs week by week.
    QTest::newRow("spacing 0, later course crowds its own meetings")
        << "X:1:Lx:1;Y:1:Ly:5" << kSaturday << 16 << "Y"
        << join({"0@6", "1@1 1@3 1@5", "7@4 7@6 8@1 8@3 8@5", "14@4 14@6 15@1 15@3 15@5", "21@4 21@6 22@1 22@3 22@5",
               "28@6"});
    QTest::newRow("scan runs out of rows: other semester shares the pair")
        << "A:1:La:2;B:2:Lb:4" << kSaturday << 16 << "B" << weekly(0, 16, 1, 4);
    QTest::newRow("lecturer of a lower semester moves the course on")
        << "A:1:L:4;B:2:L:4" << kSaturday << 16 << "B" << weekly(0, 16, 1, 6);
    QTest::newRow("same-named lecturers are one lecturer")
        << "A:1:Sri:4;B:2:Sri:4" << kSaturday << 16 << "B" << weekly(0, 16, 1, 6);
    // R's lecturer has session 4 in semester 1 and its own semester has Q at 4 and
    // S at 6: every row of the date counts, so the Saturday is full and R goes to the Sunday.
    QTest::newRow("a clash further on the date is seen")
        << "P:1:L:4;Q:2:M:4;S:2:N:4;R:2:L:4" << kSaturday << 16 << "R" << weekly(1, 16, 1, 1);
    QTest::newRow("the one further on") << "P:1:L:4;Q:2:M:4;S:2:N:4;R:2:L:4" << kSaturday << 16 << "S"
                                        << weekly(0, 16, 1, 6);
    QTest::newRow("lecturer code without a name clashes by code")
        << "A:1:-=7:4;B:2:-=7:4" << kSaturday << 16 << "B" << weekly(0, 16, 1, 6);
    QTest::newRow("unit count 0 gets no rows, the next is laid out directly")
        << "Z:1:Lz:0;A:1:La:5" << kSaturday << 16 << "A"
        << join({"0@4 0@6 1@1 1@3 1@5", "7@4 7@6 8@1 8@3 8@5", "14@4 14@6 15@1 15@3 15@5", "21@4 21@6 22@1 22@3 22@5"});
    QTest::newRow("no lecturer never clashes by lecturer")
        << "A:1:-:4;B:2:-:4" << kSaturday << 16 << "B" << weekly(0, 16, 1, 4);
}

void TestPlacement::placement()
{
    QFETCH(QString, courses);
    QFETCH(QDate, firstDay);
    QFETCH(int, weeks);
    QFETCH(QString, course);
    QFETCH(QString, expected);

    const QList<OfferedCourse> list = courseList(courses);
    const HolidayList noHolidays;
    const Placement p = placeTimetable(list, joinRowsOf(list), firstDay, weeks, noHolidays);
    QCOMPARE(meetingsOf(p.rows, course, firstDay), expected);
}

// Two DITAWAR_MK rows with one offer code: the rows of both belong to both, so
// a course of their semester finds both pairs of the Saturday taken.
void TestPlacement::sameOfferCodeTwiceInTheView()
{
    QList<OfferedCourse> list = courseList(QStringLiteral("A:1:La:4;A:1:Lb:4;B:1:Lc:4"));
    const HolidayList noHolidays;
    const Placement p = placeTimetable(list, joinRowsOf(list), kSaturday, 16, noHolidays);
    QCOMPARE(meetingsOf(p.rows, QStringLiteral("B"), kSaturday), weekly(1, 16, 1, 1));
    QStringList sessions;
    for (const JadualRow &r : p.rows) {
        if (r.tanggal == kSaturday && r.session % 2 == 0)
            sessions << QStringLiteral("%1@%2").arg(r.kodeTawar).arg(r.session);
    }
    QCOMPARE(sessions.join(QLatin1Char(' ')), QStringLiteral("A@4 A@6"));
}

void TestPlacement::fullWeekends_data()
{
    QTest::addColumn<QString>("takes"); // "key:days after the first Saturday:session" separated by ' '
    QTest::addColumn<int>("from");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("expected");

    QTest::newRow("one pair of a Saturday is not full") << "0:0:4" << 0 << QList<int> {0} << 0;
    QTest::newRow("both pairs of a Saturday") << "0:0:4 0:0:6" << 0 << QList<int> {0} << 1;
    QTest::newRow("a Sunday needs three pairs") << "0:1:1 0:1:3" << 1 << QList<int> {0} << 1;
    QTest::newRow("a Saturday and its Sunday") << "0:0:4 0:0:6 0:1:1 0:1:3 0:1:5" << 0 << QList<int> {0} << 7;
    QTest::newRow("filled in any order") << "0:1:1 0:1:3 0:1:5 0:7:4 0:7:6 0:0:4 0:0:6" << 0 << QList<int> {0} << 8;
    // Sessions 2, 4 and 6 block every pair a walk from session 1 tries.
    QTest::newRow("pairs taken one session later") << "0:1:2 0:1:4 0:1:6" << 1 << QList<int> {0} << 7;
    QTest::newRow("another key's full days go on")
        << "0:0:4 0:0:6 1:1:1 1:1:3 1:1:5 0:7:4 0:7:6" << 0 << QList<int> {0, 1} << 8;
    QTest::newRow("only the keys asked for") << "0:0:4 0:0:6 1:1:1 1:1:3 1:1:5" << 0 << QList<int> {0} << 1;
    QTest::newRow("two keys sharing a day fill it for neither") << "0:0:4 1:0:6" << 0 << QList<int> {0, 1} << 0;
    QTest::newRow("a weekday is itself") << "0:0:4 0:0:6" << 2 << QList<int> {0} << 2;
}

// The weekends a key has every pair of taken, which a meeting goes straight past.
void TestPlacement::fullWeekends()
{
    QFETCH(QString, takes);
    QFETCH(int, from);
    QFETCH(QList<int>, keys);
    QFETCH(int, expected);

    TakenSessions taken;
    const qint64 saturday = kSaturday.toJulianDay();
    for (const QString &t : takes.split(QLatin1Char(' '))) {
        const QStringList f = t.split(QLatin1Char(':'));
        taken.take(saturday + f.at(1).toInt(), f.at(2).toInt(), {f.at(0).toInt()});
    }
    const std::vector<int> asked(keys.cbegin(), keys.cend());
    QCOMPARE(taken.firstOpenWeekendDay(saturday + from, asked) - saturday, qint64(expected));
}

void TestPlacement::crowdedSemesterWithABlockedDay_data()
{
    QTest::addColumn<int>("holiday"); // days after the first day; -1 for none
    QTest::addColumn<int>("dayOff");  // of B's lecturer
    QTest::addColumn<QString>("expected");

    // A (spacing 0) fills the first four weekends of semester 1, so B's first
    // meeting waits for the fifth.
    QTest::newRow("nothing blocked") << -1 << -1 << weekly(28, 4, 4, 4);
    // A Sunday among the full weekends turns B's walk: the full Saturday before it
    // goes on a spacing of B later, to the Sunday of day 50, and not to day 28.
    QTest::newRow("lecturer's day off among the full days") << -1 << 22 << weekly(50, 4, 4, 1);
    QTest::newRow("holiday on that Sunday, which A leaves too") << 22 << -1 << weekly(50, 4, 4, 1);
}

void TestPlacement::crowdedSemesterWithABlockedDay()
{
    QFETCH(int, holiday);
    QFETCH(int, dayOff);
    QFETCH(QString, expected);

    QList<OfferedCourse> list = courseList(QStringLiteral("A:1:La:5;B:1:Lb:1"));
    if (dayOff >= 0)
        list[1].offDays << kSaturday.addDays(dayOff);
    const HolidayList holidays(holiday >= 0 ? QList<QDate> {kSaturday.addDays(holiday)} : QList<QDate>());
    const Placement p = placeTimetable(list, joinRowsOf(list), kSaturday, 16, holidays);
    QCOMPARE(meetingsOf(p.rows, QStringLiteral("B"), kSaturday), expected);
}

QTEST_APPLESS_MAIN(TestPlacement)
#include "test_placement.moc"
