/*
 * Draws a programme from a seed in memory and writes it to the tables. plausibleProgramme settles
 * the term, then the holidays, then the credit units that fit the session pairs left, and last
 * spreads the courses over lecturers, each stage using the numbers of the one before. Its draws
 * come from a single Dice, so an added or moved draw changes what follows for the same seed.
 * writeProgramme has to run before writePlausibleRooms, which updates the offers it stored.
 */
#include "plausible_programme.h"

#include "data/date_text.h"
#include "data/sql.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <random>

using namespace rostela;

namespace {

// Takes the remainder of the raw engine output instead of a standard distribution: the standard
// fixes the numbers of mt19937 but not those of its distributions.
class Dice {
public:
    explicit Dice(quint32 seed) : m_engine(seed) { }
    // For n of 1 or less the answer is 0 and no number is drawn.
    int below(int n) { return n <= 1 ? 0 : int(m_engine() % quint32(n)); }
    // Both ends are included; a hi below lo gives lo.
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }

private:
    std::mt19937 m_engine;
};

} // namespace

PlausibleProgramme plausibleProgramme(quint32 seed, const PlausibleShape &shape)
{
    Dice dice(seed);
    PlausibleProgramme p;
    const int year = dice.between(2024, 2030);
    p.year = QString::number(year);
    p.semesterDigit = QStringLiteral("0");
    p.weeks = dice.between(shape.minWeeks, shape.maxWeeks);
    p.firstDay = QDate(year, 9, 1);
    while (p.firstDay.dayOfWeek() != Qt::Saturday)
        p.firstDay = p.firstDay.addDays(1);
    // One term in five opens on the Sunday. With 16 weeks the last day is then 105 days on,
    // against 106 after a Saturday start; both are the Sunday of the 16th weekend.
    const bool sundayStart = dice.below(5) == 0;
    if (sundayStart)
        p.firstDay = p.firstDay.addDays(1);
    // Through the Sunday of the last weekend.
    p.lastDay = p.firstDay.addDays((p.weeks - 1) * 7 + (sundayStart ? 0 : 1));

    // After a Sunday start the first Saturday is six days on. Leaving out one weekend keeps the
    // Sunday drawn from the last Saturday inside the term.
    auto weekendInTerm = [&] {
        const QDate saturday = p.firstDay.addDays(sundayStart ? 6 : 0).addDays(7 * dice.below(p.weeks - 1));
        return saturday.addDays(dice.below(2));
    };

    for (int i = 0; i < shape.holidays; ++i)
        p.holidays.append(weekendInTerm());
    // A programme plans no more than its term holds: a semester's meetings fill at most
    // the shape's share of the session pairs left by the holidays.
    int pairs = 0;
    // Two pairs on a Saturday and three on a Sunday; a holiday drawn twice is taken off once.
    for (QDate d = p.firstDay; d <= p.lastDay; d = d.addDays(1)) {
        if (!p.holidays.contains(d))
            pairs += d.dayOfWeek() == Qt::Saturday ? 2 : d.dayOfWeek() == Qt::Sunday ? 3 : 0;
    }
    // A credit unit takes four meetings and each meeting one pair. From 73 pairs at 95 percent, 69
    // remain, which hold 17 units; the divisions round down, so the limit is not exceeded.
    const int roomUnits = pairs * shape.fillPercent / 100 / 4;

    // Courses, semester by semester, as the credit units add up.
    struct Unit {
        int semester;
        int sks;
    };
    QList<Unit> units;
    for (int semester : shape.semesters) {
        // Both bounds are cut to the room, so with 17 units of room a range of 12 to 20 becomes 12
        // to 17.
        const int target = dice.between(std::min(shape.minUnits, roomUnits), std::min(shape.maxUnits, roomUnits));
        int sum = 0;
        const int first = int(units.size());
        if (shape.coursesPerSemester > 0) {
            for (int i = 0; i < shape.coursesPerSemester; ++i)
                units.append({semester, shape.minCourseUnits});
            sum = shape.coursesPerSemester * shape.minCourseUnits;
            // Raises courses at random by one unit. The limit on tries ends the loop when all
            // courses are at their maximum and the target is still out of reach.
            for (int tries = 0; sum < target && tries < 20 * shape.coursesPerSemester; ++tries) {
                Unit &u = units[first + dice.below(shape.coursesPerSemester)];
                if (u.sks < shape.maxCourseUnits) {
                    ++u.sks;
                    ++sum;
                }
            }
            continue;
        }
        while (sum < target) {
            int sks = dice.between(shape.minCourseUnits, shape.maxCourseUnits);
            // The last course is cut to what is missing, but not below the minimum: with 1 unit
            // missing and a minimum of 2 the sum ends one over the target.
            sks = std::min(sks, std::max(shape.minCourseUnits, target - sum));
            units.append({semester, sks});
            sum += sks;
        }
        // Overshot by the smallest course: give one unit back where a course can spare it.
        for (int i = first; i < units.size() && sum > target; ++i) {
            if (units[i].sks > shape.minCourseUnits) {
                --units[i].sks;
                --sum;
            }
        }
    }

    // Rounded up, so that all courses find a lecturer: 80 courses at 3 each need at least 27. The
    // search for a free lecturer below ends only because of this.
    int lecturers = std::max(shape.lecturers,
        int(units.size() + shape.maxCoursesPerLecturer - 1) / std::max(1, shape.maxCoursesPerLecturer));
    QList<int> load(lecturers, 0);
    QHash<int, QList<QDate>> offDays;
    for (int i = 0; i < shape.offDays; ++i)
        offDays[dice.below(lecturers)].append(weekendInTerm());

    const QStringList names {QStringLiteral("Ani"), QStringLiteral("Budi"), QStringLiteral("Citra"),
        QStringLiteral("Dewi"), QStringLiteral("Eko"), QStringLiteral("Fitri"), QStringLiteral("Gita"),
        QStringLiteral("Hadi"), QStringLiteral("Indra"), QStringLiteral("Joko"), QStringLiteral("Kartika"),
        QStringLiteral("Lestari")};
    for (int i = 0; i < units.size(); ++i) {
        int lecturer = dice.below(lecturers);
        // Goes on to the next lecturer, round the list, until one has room.
        while (load[lecturer] >= shape.maxCoursesPerLecturer)
            lecturer = (lecturer + 1) % lecturers;
        ++load[lecturer];
        OfferedCourse c;
        c.kodeMk = QString::number(100000 + i);
        c.kodeTawar = c.kodeMk + p.year + p.semesterDigit;
        c.semester = QString::number(units[i].semester);
        c.namaMk = QStringLiteral("Kuliah %1-%2").arg(units[i].semester).arg(i);
        c.sks = units[i].sks;
        c.kodeDn = QString::number(500 + lecturer);
        // The number keeps names distinct when the list starts again: lecturer 0 is Ani0, lecturer
        // 12 is Ani12. Clashes between lecturers are found by name in the literal run.
        c.namaDn = names.at(lecturer % names.size()) + QString::number(lecturer);
        // Every course of a lecturer carries the same dates. Dates drawn for a lecturer without a
        // course are dropped.
        c.offDays = offDays.value(lecturer);
        p.courses.append(c);
    }
    return p;
}

// The optional name, semester and lecturer fields of each course must be set, since they are read
// without a check.
void writeProgramme(const QSqlDatabase &db, const PlausibleProgramme &p)
{
    inTransaction(db, [&] {
        for (const char *table : {"JADUAL_MK", "DITAWAR_MK", "MATA_KULIAH", "DOSEN", "JADUAL_DN", "HARI_LIBUR"})
            runSql(db, QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        QHash<QString, bool> lecturerWritten;
        for (const OfferedCourse &c : p.courses) {
            runSql(db,
                QStringLiteral("INSERT INTO MATA_KULIAH (KODE_MK, JENIS_MK, NAMA_MK, SKS_MK, SEMESTER_MK) "
                               "VALUES (?, 'W', ?, ?, ?)"),
                {c.kodeMk, *c.namaMk, QString::number(c.sks), *c.semester});
            // A lecturer with several courses is stored once, with the dates of the first of them;
            // storing them per course would repeat the rows.
            if (!lecturerWritten.value(*c.kodeDn)) {
                lecturerWritten[*c.kodeDn] = true;
                runSql(
                    db, QStringLiteral("INSERT INTO DOSEN (KODE_DN, NAMA_DN) VALUES (?, ?)"), {*c.kodeDn, *c.namaDn});
                for (const QDate &d : c.offDays)
                    runSql(db, QStringLiteral("INSERT INTO JADUAL_DN VALUES (?, ?, ?, ?, '0')"),
                        {*c.kodeDn, p.year, p.semesterDigit, dateToText(d)});
            }
            runSql(db,
                QStringLiteral("INSERT INTO DITAWAR_MK (KODE_TAWAR, TAHUN, SEMESTER, KODE_MK, KODE_DN, JUMLAH_MHS) "
                               "VALUES (?, ?, ?, ?, ?, 30)"),
                {c.kodeTawar, p.year, p.semesterDigit, c.kodeMk, *c.kodeDn});
        }
        for (const QDate &d : p.holidays)
            runSql(db, QStringLiteral("INSERT INTO HARI_LIBUR VALUES (?, ?)"), {p.year, dateToText(d)});
    });
}

RunRequest runRequestOf(const PlausibleProgramme &p)
{
    // The year gets a leading space, so a run has to trim it before matching TAHUN.
    return RunRequest {QLatin1Char(' ') + p.year, p.semesterDigit, p.firstDay, p.lastDay};
}

void writePlausibleRooms(const QSqlDatabase &db, const PlausibleProgramme &p, quint32 seed, int largeRooms)
{
    // A different starting state from the programme's own Dice, even when both are given the same
    // seed.
    std::mt19937 random(seed * 7919u + 13u);
    std::uniform_int_distribution<int> students(10, 90);
    inTransaction(db, [&] {
        QSet<QString> semesters;
        for (const OfferedCourse &c : p.courses) {
            // Courses without a semester count together as one more semester.
            semesters.insert(c.semester.value_or(QString()));
            runSql(db, QStringLiteral("UPDATE DITAWAR_MK SET JUMLAH_MHS = ? WHERE KODE_TAWAR = ?"),
                {students(random), c.kodeTawar});
        }
        int n = 0;
        // Numbers start at R1 in each call, and the rooms are added to whatever RUANG already
        // holds.
        const auto room = [&](int capacity) {
            ++n;
            runSql(db, QStringLiteral("INSERT INTO RUANG VALUES (?, ?, ?)"),
                {QStringLiteral("R%1").arg(n), QStringLiteral("Ruang %1").arg(n), capacity});
        };
        // A negative largeRooms means one room per semester. With at most 90 students, any course
        // fits into 100 seats.
        for (int i = 0; i < (largeRooms < 0 ? int(semesters.size()) : largeRooms); ++i)
            room(100);
        for (int i = 0; i < 3; ++i) {
            room(50);
            room(30);
        }
    });
}
