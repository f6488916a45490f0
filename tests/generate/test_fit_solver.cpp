#include "fit_verifier.h"
#include "generate/fit_solver.h"
#include "plausible_programme.h"

#include <QTest>

#include <atomic>

using namespace rostela;

namespace {

// 16 weekends, Saturday 5 September to Sunday 20 December 2026: 32 dates, 80 session pairs.
const QDate kFirst(2026, 9, 5);
const QDate kLast(2026, 12, 20);

OfferedCourse course(const QString &kodeMk, int semester, int sks, const QString &kodeDn, const QString &namaDn,
    const QList<QDate> &offDays = {})
{
    OfferedCourse c;
    c.kodeMk = kodeMk;
    c.kodeTawar = kodeMk + QStringLiteral("20260");
    c.namaMk = QStringLiteral("MK") + kodeMk;
    c.semester = semester > 0 ? std::optional<QString>(QString::number(semester)) : std::nullopt;
    c.sks = sks;
    c.kodeDn = kodeDn.isEmpty() ? std::nullopt : std::optional<QString>(kodeDn);
    c.namaDn = namaDn.isEmpty() ? std::nullopt : std::optional<QString>(namaDn);
    c.offDays = offDays;
    return c;
}

// Both days of the weekends `from` to `to` (0 is the first weekend).
QList<QDate> weekends(int from, int to)
{
    QList<QDate> dates;
    for (int w = from; w <= to; ++w)
        dates << kFirst.addDays(7 * w) << kFirst.addDays(7 * w + 1);
    return dates;
}

FitRequest term(const QList<OfferedCourse> &courses, const QList<QDate> &holidays = {})
{
    FitRequest r;
    r.courses = courses;
    r.firstDay = kFirst;
    r.lastDay = kLast;
    r.holidays = holidays;
    return r;
}

// The days after the first day on which a course meets, in meeting order.
QList<int> meetingDays(const FitResult &result, const QString &kodeTawar)
{
    QList<int> days;
    for (const JadualRow &row : result.rows) {
        if (row.kodeTawar == kodeTawar && days.size() < row.pertemuan)
            days << int(kFirst.daysTo(row.tanggal));
    }
    return days;
}

// Every curriculum semester needs all 80 of its pairs; a few lecturers carry five courses.
PlausibleShape tightShape(int offDays)
{
    PlausibleShape shape;
    shape.semesters = {1, 3, 5, 7};
    shape.minUnits = shape.maxUnits = 20;
    shape.minWeeks = shape.maxWeeks = 16;
    shape.lecturers = 7;
    shape.maxCoursesPerLecturer = 5;
    shape.holidays = 0;
    shape.offDays = offDays;
    shape.fillPercent = 100;
    return shape;
}

FitRequest requestOf(const PlausibleProgramme &p)
{
    FitRequest r;
    r.courses = p.courses;
    r.firstDay = p.firstDay;
    r.lastDay = p.lastDay;
    r.holidays = p.holidays;
    return r;
}

} // namespace

Q_DECLARE_METATYPE(rostela::OfferedCourse)

static void addDatedBoundRows();

class TestFitSolver : public QObject {
    Q_OBJECT
private slots:
    void candidateDates();
    void storedAsPairsInMeetingOrder();
    void evenSpread_data();
    void evenSpread();
    void moreMeetingsThanDates();
    void countingBounds_data();
    void countingBounds();
    void impossibleCoreNamed();
    void roomsProvedTooFew();
    void timeLimit();
    void timeOutKeepsTheDeepestTimetable();
    void seedsGiveOtherTimetables();
    void pinnedAndEarlierMeetingsKept();
    void earlierAndKeptRooms();
    void fewestMovedFromAReference_data();
    void fewestMovedFromAReference();
    void tightTermsDecided_data();
    void tightTermsDecided();
    void cancel();
    void plausibleProgrammesFit_data();
    void plausibleProgrammesFit();
};

void TestFitSolver::candidateDates()
{
    // From a Sunday to a Saturday, a holiday between: weekend days only, the holiday left out.
    const QList<QDate> dates = fitDates(QDate(2026, 9, 6), QDate(2026, 9, 19), {QDate(2026, 9, 12)});
    QCOMPARE(dates, (QList<QDate> {QDate(2026, 9, 6), QDate(2026, 9, 13), QDate(2026, 9, 19)}));
    const FitResult r = fitTimetable(
        term({course(QStringLiteral("101"), 1, 1, QStringLiteral("1"), QStringLiteral("Ani"))}, {kFirst}));
    QCOMPARE(r.sessionPairs, 80 - 2);
}

// Every meeting is two rows of one date, the second session after the first, numbered in date order;
// courses follow their list order; a course without units is left out and reported.
void TestFitSolver::storedAsPairsInMeetingOrder()
{
    const QList<OfferedCourse> courses {course(QStringLiteral("101"), 1, 1, QStringLiteral("1"), QStringLiteral("Ani")),
        course(QStringLiteral("102"), 1, 0, QStringLiteral("2"), QStringLiteral("Budi")),
        course(QStringLiteral("103"), 3, 1, QStringLiteral("1"), QStringLiteral("Ani"))};
    const FitResult r = fitTimetable(term(courses));
    QCOMPARE(r.status, FitStatus::Fitted);
    QCOMPARE(r.rows.size(), 16);
    QCOMPARE(r.skipped.size(), 1);
    QCOMPARE(r.skipped.first().kodeTawar, QStringLiteral("10220260"));
    for (int i = 0; i < r.rows.size(); ++i) {
        const JadualRow &row = r.rows.at(i);
        QCOMPARE(row.kodeTawar, i < 8 ? QStringLiteral("10120260") : QStringLiteral("10320260"));
        QCOMPARE(row.pertemuan, (i % 8) / 2 + 1);
        if (i % 2 == 1) {
            QCOMPARE(row.tanggal, r.rows.at(i - 1).tanggal);
            QCOMPARE(row.session, r.rows.at(i - 1).session + 1);
        }
    }
    QCOMPARE(fitProblems(courses, kFirst, kLast, {}, r.rows), QStringList());
}

void TestFitSolver::evenSpread_data()
{
    QTest::addColumn<int>("sks");
    QTest::addColumn<int>("spread");
    QTest::addColumn<QList<int>>("days");
    const int even = int(FitSpread::Even);
    QTest::newRow("1 unit: every 4 weeks") << 1 << even << QList<int> {0, 28, 56, 84};
    QTest::newRow("2 units: every 2 weeks") << 2 << even << QList<int> {0, 14, 28, 42, 56, 70, 84, 98};
    QList<int> weekly;
    for (int w = 0; w < 16; ++w)
        weekly << 7 * w;
    QTest::newRow("4 units: every week") << 4 << even << weekly;
    // 16 ÷ 12 weeks: 9⅓ days, as weekend days allow: 8, 7 and 13 days, every fourth meeting on its week.
    QTest::newRow("3 units: every 1⅓ weeks") << 3 << even << QList<int> {0, 8, 15, 28, 36, 43, 56, 64, 71, 84, 92, 99};
    // Compact: the first dates the course can take, one meeting a date.
    QTest::newRow("compact: the first four dates") << 1 << int(FitSpread::Compact) << QList<int> {0, 1, 7, 8};
}

// A course alone in the term meets weeks ÷ meetings apart from the first weekend on.
void TestFitSolver::evenSpread()
{
    QFETCH(int, sks);
    QFETCH(int, spread);
    QFETCH(QList<int>, days);
    FitRequest request = term({course(QStringLiteral("101"), 1, sks, QStringLiteral("1"), QStringLiteral("Ani"))});
    request.spread = FitSpread(spread);
    const FitResult r = fitTimetable(request);
    QCOMPARE(r.status, FitStatus::Fitted);
    QCOMPARE(meetingDays(r, QStringLiteral("10120260")), days);
}

// A lecturer free on four Sundays only: 12 meetings on 4 dates, up to three a date, never two at once.
void TestFitSolver::moreMeetingsThanDates()
{
    QList<QDate> off = weekends(0, 15);
    for (int w : {1, 5, 9, 13})
        off.removeOne(kFirst.addDays(7 * w + 1));
    const OfferedCourse c = course(QStringLiteral("101"), 1, 3, QStringLiteral("1"), QStringLiteral("Ani"), off);
    const FitResult r = fitTimetable(term({c}));
    QCOMPARE(r.status, FitStatus::Fitted);
    QCOMPARE(fitProblems({c}, kFirst, kLast, {}, r.rows), QStringList());
    QCOMPARE(meetingDays(r, c.kodeTawar), (QList<int> {8, 8, 8, 36, 36, 36, 64, 64, 64, 92, 92, 92}));
}

void TestFitSolver::countingBounds_data()
{
    QTest::addColumn<QList<OfferedCourse>>("courses");
    QTest::addColumn<QStringList>("lines");

    const QString a = QStringLiteral("Ani");
    QList<OfferedCourse> full;
    for (int i = 0; i < 5; ++i)
        full << course(QString::number(101 + i), 1, 4, QString::number(i + 1), QStringLiteral("D%1").arg(i));
    QTest::newRow("a curriculum semester")
        << (full + QList<OfferedCourse> {course(QStringLiteral("106"), 1, 1, QStringLiteral("9"), QStringLiteral("E"))})
        << QStringList {
               QStringLiteral("Semester 1 perlu 84 pertemuan, tetapi dalam masa kuliah hanya ada 80 pasang sesi: "
                              "kurang 4 pertemuan.")};

    QList<OfferedCourse> unnamed;
    for (int i = 0; i < 6; ++i)
        unnamed << course(QString::number(201 + i), 0, 4, QString::number(i + 1), QStringLiteral("D%1").arg(i));
    QTest::newRow("courses without a semester count as one")
        << unnamed
        << QStringList {
               QStringLiteral("Mata kuliah tanpa semester perlu 96 pertemuan, tetapi dalam masa kuliah hanya ada "
                              "80 pasang sesi: kurang 16 pertemuan.")};

    // Off on ten weekends: six left, 30 pairs, for 32 meetings.
    QTest::newRow("a lecturer after the unavailable dates")
        << QList<OfferedCourse> {course(QStringLiteral("101"), 1, 4, QStringLiteral("1"), a, weekends(0, 9)),
               course(QStringLiteral("301"), 3, 4, QStringLiteral("1"), a, weekends(0, 9))}
        << QStringList {QStringLiteral("Dosen Ani (kode 1) perlu 32 pertemuan, tetapi di luar tanggal berhalangannya "
                                       "hanya ada 30 pasang sesi: kurang 2 pertemuan.")};

    QTest::newRow("one name under two codes is one lecturer")
        << QList<OfferedCourse> {course(QStringLiteral("101"), 1, 7, QStringLiteral("1"), QStringLiteral("Budi")),
               course(QStringLiteral("301"), 3, 7, QStringLiteral("1"), QStringLiteral("Budi")),
               course(QStringLiteral("501"), 5, 7, QStringLiteral("2"), QStringLiteral("Budi"))}
        << QStringList {QStringLiteral("Dosen bernama Budi perlu 84 pertemuan, tetapi di luar tanggal berhalangannya "
                                       "hanya ada 80 pasang sesi: kurang 4 pertemuan.")};

    // Off on thirteen weekends: three left, 15 pairs, for 16 meetings.
    QTest::newRow("a single course")
        << QList<OfferedCourse> {course(QStringLiteral("101"), 1, 4, QStringLiteral("1"), a, weekends(3, 15))}
        << QStringList {QStringLiteral("Mata kuliah MK101 (10120260) perlu 16 pertemuan, tetapi pada tanggal bebas "
                                       "dosennya hanya ada 15 pasang sesi: kurang 1 pertemuan.")};

    QTest::newRow("every bound that fails, semester first")
        << (QList<OfferedCourse> {
                course(QStringLiteral("701"), 7, 4, QStringLiteral("7"), QStringLiteral("Gita"), weekends(3, 15))}
               + full
               + QList<OfferedCourse> {course(QStringLiteral("106"), 1, 1, QStringLiteral("9"), QStringLiteral("E"))})
        << QStringList {
               QStringLiteral("Semester 1 perlu 84 pertemuan, tetapi dalam masa kuliah hanya ada 80 pasang sesi: "
                              "kurang 4 pertemuan."),
               QStringLiteral("Mata kuliah MK701 (70120260) perlu 16 pertemuan, tetapi pada tanggal bebas "
                              "dosennya hanya ada 15 pasang sesi: kurang 1 pertemuan.")};
    addDatedBoundRows();
}

// A term that cannot hold its courses by counting alone is refused with every
// shortfall named and nothing placed.
void TestFitSolver::countingBounds()
{
    QFETCH(QList<OfferedCourse>, courses);
    QFETCH(QStringList, lines);
    const FitResult r = fitTimetable(term(courses));
    QCOMPARE(r.status, FitStatus::Refused);
    QVERIFY(r.rows.isEmpty());
    QCOMPARE(r.whyNot,
        (QStringList {QStringLiteral("Tidak semua pertemuan muat dalam masa kuliah 05/09/2026 s.d. 20/12/2026.")}
            + lines)
            .join(QLatin1Char('\n')));
}

// The bounds that look date by date, each where the counts of the whole term pass, each
// naming the dates, semesters, lecturers or courses that fall short.
static void addDatedBoundRows()
{
    const QDate sunday = kFirst.addDays(1);

    // Five courses fill all 80 pairs of semester 1; three of their lecturers are away on the
    // first Sunday, so only two courses can meet there, one meeting each, for three pairs.
    QList<OfferedCourse> full;
    for (int i = 0; i < 5; ++i)
        full << course(QString::number(101 + i), 1, 4, QString::number(i + 1), QStringLiteral("D%1").arg(i),
            i < 3 ? QList<QDate> {sunday} : QList<QDate> {});
    QTest::newRow("a semester on a date its courses cannot fill")
        << full
        << QStringList {QStringLiteral(
               "Semester 1 perlu 80 pertemuan, tetapi mata kuliahnya hanya dapat mengisi 79 pasang sesi, karena satu "
               "mata kuliah bertemu paling banyak sekali sehari: pada 06/09/2026 hanya 2 mata kuliahnya yang dosennya "
               "bebas untuk 3 pasang sesi.")};

    // Ani's three courses meet once a date; on the Sundays of weekends 4 to 7 only one of them
    // is free, for three pairs: 28 meetings, 32 pairs, but only 24 of them can be used.
    QList<QDate> offA = weekends(8, 15), offBC = weekends(4, 15);
    for (int w = 4; w <= 7; ++w)
        offA << kFirst.addDays(7 * w);
    const QString ani = QStringLiteral("Ani");
    QTest::newRow("a lecturer whose courses cannot fill his free dates")
        << QList<OfferedCourse> {course(QStringLiteral("101"), 1, 3, QStringLiteral("1"), ani, offA),
               course(QStringLiteral("301"), 3, 2, QStringLiteral("1"), ani, offBC),
               course(QStringLiteral("501"), 5, 2, QStringLiteral("1"), ani, offBC)}
        << QStringList {QStringLiteral(
               "Dosen Ani (kode 1) perlu 28 pertemuan, tetapi di luar tanggal berhalangannya hanya dapat mengajar 24 "
               "pasang sesi, karena satu mata kuliah bertemu paling banyak sekali sehari: pada 04/10/2026 hanya 1 mata "
               "kuliahnya untuk 3 pasang sesi, pada 11/10/2026 hanya 1 mata kuliahnya untuk 3 pasang sesi, pada "
               "18/10/2026 hanya 1 mata kuliahnya untuk 3 pasang sesi, pada 25/10/2026 hanya 1 mata kuliahnya untuk 3 "
               "pasang sesi.")};

    // Two courses of semester 1 whose lecturers are both free on the same four weekends only:
    // each fits on its own and the semester has room, but together they need 24 of 20 pairs.
    QTest::newRow("courses that cannot fit together")
        << QList<OfferedCourse> {course(QStringLiteral("101"), 1, 4, QStringLiteral("1"), ani, weekends(4, 15)),
               course(QStringLiteral("102"), 1, 2, QStringLiteral("2"), QStringLiteral("Budi"), weekends(4, 15)),
               course(QStringLiteral("103"), 1, 2, QStringLiteral("3"), QStringLiteral("Citra"))}
        << QStringList {QStringLiteral(
               "Kuliah MK101 dan MK102 (semester 1, dosen Ani dan Budi) tidak dapat dijadwalkan bersama: 24 pertemuan "
               "untuk 20 pasang sesi yang dapat mereka isi pada tanggal bebas dosennya.")};

    // Three full semesters, each lecturer teaching one course of each; on the first Saturday
    // only D0 and D1 are free, for the 6 pairs the three semesters must fill there.
    QList<OfferedCourse> three;
    for (int semester : {1, 3, 5})
        for (int i = 0; i < 5; ++i)
            three << course(QString::number(semester * 100 + i), semester, 4, QString::number(i + 1),
                QStringLiteral("D%1").arg(i), i >= 2 ? QList<QDate> {kFirst} : QList<QDate> {});
    QTest::newRow("semesters on a date against its free lecturers")
        << three
        << QStringList {QStringLiteral(
               "Pada 05/09/2026 semester 1, 3 dan 5 harus mengisi 6 pasang sesi, karena mata kuliahnya tidak dapat "
               "bertemu lebih sering di tanggal lain, tetapi dosen yang bebas pada tanggal itu (D0 dan D1) hanya dapat "
               "mengajar 4 pertemuan.")};
}

// Two weekends, ten pairs. A and B share semester 1, B and C lecturer code 2, A and C the
// lecturer's name: any two fit, all three need 12 of the 10 pairs. D is not to blame.
void TestFitSolver::impossibleCoreNamed()
{
    const QString x = QStringLiteral("Ani");
    const QList<OfferedCourse> courses {course(QStringLiteral("101"), 1, 1, QStringLiteral("1"), x),
        course(QStringLiteral("102"), 1, 1, QStringLiteral("2"), QStringLiteral("Budi")),
        course(QStringLiteral("201"), 2, 1, QStringLiteral("2"), x),
        course(QStringLiteral("301"), 3, 1, QStringLiteral("4"), QStringLiteral("Dewi"))};
    auto shortTerm = [](const QList<OfferedCourse> &list) {
        FitRequest r = term(list);
        r.lastDay = kFirst.addDays(8);
        return r;
    };
    const FitResult r = fitTimetable(shortTerm(courses));
    QCOMPARE(r.status, FitStatus::Infeasible);
    QVERIFY(r.shortfalls.isEmpty());
    QCOMPARE(r.whyNot,
        QStringLiteral("Tidak semua pertemuan muat dalam masa kuliah 05/09/2026 s.d. 13/09/2026.\n"
                       "Hitungan per semester, per dosen dan per mata kuliah muat, tetapi penelusuran lengkap "
                       "membuktikan bahwa tidak ada jadwal yang memuat semua 16 pertemuan dalam masa kuliah tanpa "
                       "bentrok semester atau dosen.\n"
                       "Kuliah MK101, MK102 dan MK201 (semester 1 dan 2, dosen Ani dan Budi) tidak dapat dijadwalkan "
                       "bersama: 12 pertemuan untuk 10 pasang sesi pada tanggal bebas dosennya, tanpa bentrok semester "
                       "atau dosen. Tanpa salah satu dari mereka, sisanya dapat dijadwalkan."));
    QStringList core;
    for (const OfferedCourse &c : r.core)
        core << c.kodeMk;
    QCOMPARE(core, (QStringList {QStringLiteral("101"), QStringLiteral("102"), QStringLiteral("201")}));
    QVERIFY(r.coreMinimal);
    QCOMPARE(fitTimetable(shortTerm(r.core)).status, FitStatus::Infeasible);
    for (int leftOut = 0; leftOut < r.core.size(); ++leftOut) {
        QList<OfferedCourse> rest = r.core;
        rest.removeAt(leftOut);
        const FitResult fitted = fitTimetable(shortTerm(rest));
        QVERIFY2(fitted.status == FitStatus::Fitted, qPrintable(rest.first().kodeMk + fitted.whyNot));
        QCOMPARE(fitProblems(rest, kFirst, kFirst.addDays(8), {}, fitted.rows), QStringList());
    }
}

// Two large classes of different semesters and lecturers, whose lecturers are both free on
// the first four weekends only (20 pairs): 24 meetings for one large room. Every count
// without rooms fits, and the term has room for them in all; the search proves it cannot.
void TestFitSolver::roomsProvedTooFew()
{
    const QList<QDate> off = weekends(4, 15);
    OfferedCourse a = course(QStringLiteral("101"), 1, 3, QStringLiteral("1"), QStringLiteral("Ani"), off);
    OfferedCourse b = course(QStringLiteral("301"), 3, 3, QStringLiteral("3"), QStringLiteral("Budi"), off);
    a.students = b.students = 60;
    OfferedCourse small = course(QStringLiteral("501"), 5, 3, QStringLiteral("5"), QStringLiteral("Dewi"), off);
    small.students = 20;
    FitRequest request = term({a, b, small});
    request.rooms = {Room {QStringLiteral("R1"), QStringLiteral("Aula"), 100, {}},
        Room {QStringLiteral("R2"), QStringLiteral("Seminar"), 30, {}}};
    const FitResult r = fitTimetable(request);
    QCOMPARE(r.status, FitStatus::Infeasible);
    QCOMPARE(r.whyNot.section(QLatin1Char('\n'), 2),
        QStringLiteral("Kuliah MK101 dan MK301 (semester 1 dan 3, dosen Ani dan Budi) tidak dapat dijadwalkan "
                       "bersama: 24 pertemuan untuk 20 pasang sesi pada tanggal bebas dosennya, tanpa bentrok "
                       "semester, dosen atau ruang. Tanpa salah satu dari mereka, sisanya dapat dijadwalkan."));
    // With a second large room they fit, each meeting in a room that holds it.
    request.rooms << Room {QStringLiteral("R3"), QStringLiteral("Aula 2"), 80, {}};
    const FitResult fitted = fitTimetable(request);
    QCOMPARE(fitted.status, FitStatus::Fitted);
    for (const JadualRow &row : fitted.rows)
        QVERIFY2(row.kodeTawar.startsWith(QLatin1String("501")) ? !row.ruang.isEmpty() : row.ruang != QLatin1String("R2"),
            qPrintable(row.kodeTawar + QLatin1Char(' ') + row.ruang));
}

// A search that runs out of its time says so and places nothing.
void TestFitSolver::timeLimit()
{
    const PlausibleProgramme p = plausibleProgramme(7);
    FitRequest request = requestOf(p);
    request.timeLimitMs = 0;
    const FitResult r = fitTimetable(request);
    QCOMPARE(r.status, FitStatus::TimedOut);
    QVERIFY(r.rows.isEmpty());
    QCOMPARE(r.whyNot,
        QStringLiteral("Dalam batas waktu 0 detik belum ditemukan jadwal yang memuat semua %1 "
                       "pertemuan, dan belum terbukti bahwa jadwal itu tidak ada.")
            .arg(r.meetings));
}

// A term that cannot be decided in its time: the deepest timetable the search reached keeps
// every rule for the meetings it holds, and the message names the courses to look at. Any
// two of the four courses share a semester, a lecturer code or a lecturer's name, so all 84
// meetings need a pair of their own among 80: no count of one group sees it.
void TestFitSolver::timeOutKeepsTheDeepestTimetable()
{
    const QString x = QStringLiteral("Ani"), y = QStringLiteral("Budi");
    const QList<OfferedCourse> courses {course(QStringLiteral("101"), 1, 6, QStringLiteral("1"), x),
        course(QStringLiteral("102"), 1, 5, QStringLiteral("2"), y),
        course(QStringLiteral("201"), 2, 5, QStringLiteral("2"), x),
        course(QStringLiteral("202"), 2, 5, QStringLiteral("1"), y)};
    FitRequest request = term(courses);
    request.timeLimitMs = 300;
    const FitResult r = fitTimetable(request);
    QCOMPARE(r.status, FitStatus::TimedOut);
    QVERIFY(r.rows.isEmpty());
    QVERIFY(r.partialMeetings > 0 && r.partialMeetings < r.meetings);
    QCOMPARE(r.partialRows.size(), 2 * r.partialMeetings);
    QVERIFY(!r.conflicts.isEmpty());
    for (int i = 1; i < r.conflicts.size(); ++i)
        QVERIFY(r.conflicts.at(i - 1).count >= r.conflicts.at(i).count);
    const QStringList lines = r.whyNot.split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines.at(1),
        QStringLiteral("Jadwal terbaik yang dicapai memuat %1 dari %2 pertemuan.").arg(r.partialMeetings).arg(r.meetings));
    QVERIFY2(lines.at(2).startsWith(QStringLiteral("Mata kuliah yang paling sering gagal ditempatkan: %1 (%2, %3 kali)")
                                        .arg(r.conflicts.first().name, r.conflicts.first().kodeTawar)
                                        .arg(r.conflicts.first().count)),
        qPrintable(lines.at(2)));
    // Only the count of meetings may be wrong: no clash, no blocked date.
    for (const QString &problem : fitProblems(courses, kFirst, kLast, {}, r.partialRows))
        QVERIFY2(problem.contains(QStringLiteral("meetings")), qPrintable(problem));
}

// Another seed, another valid timetable; the same seed, the same one.
void TestFitSolver::seedsGiveOtherTimetables()
{
    const PlausibleProgramme p = plausibleProgramme(3);
    QList<QList<JadualRow>> found;
    for (quint32 seed : {1u, 2u, 1u}) {
        FitRequest request = requestOf(p);
        request.seed = seed;
        const FitResult r = fitTimetable(request);
        QVERIFY2(r.status == FitStatus::Fitted, qPrintable(r.whyNot));
        QCOMPARE(fitProblems(p.courses, p.firstDay, p.lastDay, p.holidays, r.rows), QStringList());
        found << r.rows;
    }
    QVERIFY(found.at(0) != found.at(1));
    QCOMPARE(found.at(2), found.at(0));
    QVERIFY(found.at(0) != fitTimetable(requestOf(p)).rows);
}

// A pinned meeting stays where it is, the others fit around it; an earlier timetable that
// still keeps every rule comes back as it was.
void TestFitSolver::pinnedAndEarlierMeetingsKept()
{
    const PlausibleProgramme p = plausibleProgramme(5);
    const FitResult first = fitTimetable(requestOf(p));
    QCOMPARE(first.status, FitStatus::Fitted);

    FitRequest again = requestOf(p);
    again.seed = 9;
    again.reference = first.rows;
    const FitResult kept = fitTimetable(again);
    QCOMPARE(kept.status, FitStatus::Fitted);
    QCOMPARE(kept.rows, first.rows);

    // The first course's first meeting moved to the last Sunday's last pair, its lecturer free there.
    const OfferedCourse &c = p.courses.first();
    QDate sunday = p.lastDay;
    while (sunday.dayOfWeek() != Qt::Sunday || c.offDays.contains(sunday) || p.holidays.contains(sunday))
        sunday = sunday.addDays(-1);
    QVERIFY(!first.rows.contains(JadualRow {c.kodeTawar, sunday, 5, c.meetings()}));
    FitRequest pinned = requestOf(p);
    pinned.pinned = {JadualRow {c.kodeTawar, sunday, 5, c.meetings()}};
    const FitResult moved = fitTimetable(pinned);
    QVERIFY2(moved.status == FitStatus::Fitted, qPrintable(moved.whyNot));
    QCOMPARE(fitProblems(p.courses, p.firstDay, p.lastDay, p.holidays, moved.rows), QStringList());
    QVERIFY(moved.rows.contains(JadualRow {c.kodeTawar, sunday, 5, c.meetings()}));
    QVERIFY(moved.rows.contains(JadualRow {c.kodeTawar, sunday, 6, c.meetings()}));
}

// Each meeting as "code date session room", and whether a room holds two meetings at once.
static QStringList roomsOf(const FitResult &result, bool *shared)
{
    QStringList out;
    QSet<QString> used;
    for (const JadualRow &r : result.rows) {
        out << QStringLiteral("%1 %2 %3 %4")
                   .arg(r.kodeTawar, r.tanggal.toString(Qt::ISODate))
                   .arg(r.session)
                   .arg(r.ruang);
        const QString at = QStringLiteral("%1 %2 %3").arg(r.tanggal.toString(Qt::ISODate)).arg(r.session).arg(r.ruang);
        *shared = *shared || used.contains(at);
        used.insert(at);
    }
    return out;
}

// A meeting in its earlier slot takes its earlier room, and a kept meeting keeps its room,
// though the search would have chosen others.
void TestFitSolver::earlierAndKeptRooms()
{
    const PlausibleProgramme p = plausibleProgramme(5);
    FitRequest request = requestOf(p);
    for (int i = 0; i < request.courses.size(); ++i)
        request.courses[i].students = 15 + (i * 37) % 70;
    for (const auto &[code, seats] : std::vector<std::pair<const char *, int>> {
             {"A1", 100}, {"A2", 100}, {"A3", 100}, {"A4", 100}, {"B1", 60}, {"B2", 60}, {"C1", 30}, {"C2", 30}})
        request.rooms << Room {QLatin1String(code), QString(), seats, {}};
    bool shared = false;
    request.preferSameRoom = false;
    const FitResult smallest = fitTimetable(request);
    QCOMPARE(smallest.status, FitStatus::Fitted);
    request.preferSameRoom = true;
    const FitResult same = fitTimetable(request);
    QCOMPARE(same.rows, smallest.rows); // the same slots
    QVERIFY(roomsOf(same, &shared) != roomsOf(smallest, &shared));

    request.reference = smallest.rows;
    const FitResult again = fitTimetable(request);
    QCOMPARE(roomsOf(again, &shared), roomsOf(smallest, &shared));

    // The smallest course's first meeting kept where it was, in the largest room.
    int small = 0;
    for (int i = 1; i < request.courses.size(); ++i)
        if (request.courses[i].students < request.courses[small].students)
            small = i;
    JadualRow kept;
    for (const JadualRow &r : smallest.rows)
        if (r.kodeTawar == request.courses[small].kodeTawar && r.pertemuan == 1) {
            kept = r;
            break;
        }
    QVERIFY(kept.ruang.startsWith(QLatin1Char('C')));
    kept.ruang = QStringLiteral("A4");
    request.reference.clear();
    request.pinned = {kept};
    const FitResult pinned = fitTimetable(request);
    QCOMPARE(pinned.status, FitStatus::Fitted);
    const QString keptThere
        = QStringLiteral("%1 %2 %3 A4").arg(kept.kodeTawar, kept.tanggal.toString(Qt::ISODate)).arg(kept.session);
    QVERIFY(roomsOf(pinned, &shared).contains(keptThere));
    QVERIFY(!shared);
    // A repair keeps the slots and rooms as well; the kept meeting its hall.
    request.objective = FitObjective::FewestMoved;
    request.reference = smallest.rows;
    const FitResult repaired = fitTimetable(request);
    QCOMPARE(repaired.status, FitStatus::Fitted);
    QCOMPARE(repaired.moved, 0);
    QStringList expected = roomsOf(smallest, &shared);
    for (const int session : {kept.session, kept.session + 1}) {
        const QString at
            = QStringLiteral("%1 %2 %3 ").arg(kept.kodeTawar, kept.tanggal.toString(Qt::ISODate)).arg(session);
        for (QString &row : expected)
            if (row.startsWith(at))
                row = at + QStringLiteral("A4");
    }
    QCOMPARE(roomsOf(repaired, &shared), expected);
    QVERIFY(!shared);
}

void TestFitSolver::fewestMovedFromAReference_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("offDates");
    QTest::newRow("unchanged") << 4u << 0;
    QTest::newRow("one date off") << 5u << 1;
    QTest::newRow("three dates off") << 6u << 3;
}

// A fitted term as the reference, then a lecturer off on some of his teaching dates: the
// timetable keeps every rule, moves exactly his meetings on those dates (nothing else has
// to give way in a plausible term), keeps every other meeting's slot, and says it is the
// least; a pinned meeting keeps its slot whatever its number becomes.
void TestFitSolver::fewestMovedFromAReference()
{
    QFETCH(quint32, seed);
    QFETCH(int, offDates);
    PlausibleProgramme p = plausibleProgramme(seed);
    const FitResult first = fitTimetable(requestOf(p));
    QCOMPARE(first.status, FitStatus::Fitted);
    auto slotsOf = [](const QList<JadualRow> &rows) {
        QSet<QString> out;
        for (const JadualRow &r : rows)
            out.insert(QStringLiteral("%1|%2|%3").arg(r.kodeTawar, r.tanggal.toString(Qt::ISODate)).arg(r.session));
        return out;
    };
    // His first teaching dates become days off.
    OfferedCourse &his = p.courses[1];
    QList<QDate> off;
    for (const JadualRow &r : first.rows)
        if (r.kodeTawar == his.kodeTawar && !off.contains(r.tanggal) && off.size() < offDates)
            off << r.tanggal;
    int must = 0;
    for (OfferedCourse &c : p.courses) {
        if (c.kodeDn != his.kodeDn)
            continue;
        c.offDays << off;
        for (const JadualRow &r : first.rows)
            must += r.kodeTawar == c.kodeTawar && off.contains(r.tanggal) ? 1 : 0;
    }
    must /= 2;
    // A meeting of another lecturer pinned, by a number it will not keep.
    const JadualRow pin = first.rows.at(first.rows.size() - 2);
    FitRequest request = requestOf(p);
    request.seed = 9;
    request.objective = FitObjective::FewestMoved;
    request.reference = first.rows;
    request.pinned = {JadualRow {pin.kodeTawar, pin.tanggal, pin.session, 1}};
    const FitResult r = fitTimetable(request);
    QVERIFY2(r.status == FitStatus::Fitted, qPrintable(r.whyNot));
    QCOMPARE(fitProblems(p.courses, p.firstDay, p.lastDay, p.holidays, r.rows).join('\n'), QString());
    QCOMPARE(r.moved, must);
    QVERIFY(r.movedProved);
    QCOMPARE(r.movedBound, must);
    const QSet<QString> before = slotsOf(first.rows), after = slotsOf(r.rows);
    QCOMPARE(int((before - after).size()), 2 * must);
    QVERIFY(after.contains(*slotsOf({pin}).begin()));
    if (offDates == 0)
        QCOMPARE(r.rows, first.rows);
}

void TestFitSolver::tightTermsDecided_data()
{
    QTest::addColumn<quint32>("seed");
    for (quint32 seed = 1; seed <= 6; ++seed)
        QTest::addRow("seed %u", seed) << seed;
}

// Every semester needs all 80 of its pairs and a few lecturers carry five courses: each term
// is fitted with every rule kept, or refused with a bound that names what to change.
void TestFitSolver::tightTermsDecided()
{
    QFETCH(quint32, seed);
    const PlausibleProgramme p = plausibleProgramme(seed, tightShape(24));
    const FitResult r = fitTimetable(requestOf(p));
    QCOMPARE(r.sessionPairs, 80);
    QVERIFY2(r.status == FitStatus::Fitted || r.status == FitStatus::Refused, qPrintable(r.whyNot));
    if (r.status == FitStatus::Fitted)
        QCOMPARE(fitProblems(p.courses, p.firstDay, p.lastDay, p.holidays, r.rows), QStringList());
    else
        QVERIFY(!r.shortfalls.isEmpty());
}

// Cancelled from the progress report, as a window's button would while the search runs.
void TestFitSolver::cancel()
{
    const PlausibleProgramme p = plausibleProgramme(7);
    std::atomic_bool cancelled {false};
    QList<int> reports;
    FitRequest request = requestOf(p);
    request.cancel = &cancelled;
    request.progress = [&](int placed, int total) {
        reports << placed;
        QVERIFY(placed < total);
        cancelled = true;
    };
    const FitResult r = fitTimetable(request);
    QCOMPARE(r.status, FitStatus::Cancelled);
    QVERIFY(r.rows.isEmpty());
    QVERIFY(!reports.isEmpty());
    QCOMPARE(r.whyNot, QStringLiteral("Proses dibatalkan."));
}

void TestFitSolver::plausibleProgrammesFit_data()
{
    QTest::addColumn<quint32>("seed");
    for (quint32 seed = 1; seed <= 20; ++seed)
        QTest::addRow("seed %u", seed) << seed;
}

// Four active semesters of 12 to 20 units, 16 to 18 weeks, holidays and unavailable dates:
// every meeting fits, the judge finds nothing, and a course's gaps stay near weeks ÷ meetings.
void TestFitSolver::plausibleProgrammesFit()
{
    QFETCH(quint32, seed);
    const PlausibleProgramme p = plausibleProgramme(seed);
    QList<int> reports;
    FitRequest request = requestOf(p);
    request.progress = [&](int placed, int) { reports << placed; };
    const FitResult r = fitTimetable(request);
    QVERIFY2(r.status == FitStatus::Fitted, qPrintable(r.whyNot));
    QCOMPARE(fitProblems(p.courses, p.firstDay, p.lastDay, p.holidays, r.rows), QStringList());
    QVERIFY(!reports.isEmpty());
    QCOMPARE(reports.last(), r.meetings);
    // On average a gap is off by less than half a week; none by more than three weeks.
    double off = 0;
    int gaps = 0;
    for (const OfferedCourse &c : p.courses) {
        const QList<int> days = meetingDays(r, c.kodeTawar);
        const double ideal = 7.0 * p.weeks / c.meetings();
        for (int i = 1; i < days.size(); ++i) {
            const double d = std::abs(days.at(i) - days.at(i - 1) - ideal);
            QVERIFY2(d <= 21,
                qPrintable(QStringLiteral("%1: meetings %2 and %3 are %4 days apart, %5 wanted")
                               .arg(c.kodeTawar)
                               .arg(i)
                               .arg(i + 1)
                               .arg(days.at(i) - days.at(i - 1))
                               .arg(ideal)));
            off += d;
            ++gaps;
        }
    }
    QVERIFY2(off / gaps < 3.5, qPrintable(QString::number(off / gaps)));
}

QTEST_GUILESS_MAIN(TestFitSolver)
#include "test_fit_solver.moc"
