/*
 * Fills the timetable tables from a seed and returns the request for the term written.
 * writeRandomProgramme has two modes: the clean one gives this term's offers complete references,
 * the messy one mixes in nulls, missing rows, repeated names and codes, and terms too short to
 * plan. writeRealisticProgramme draws a regular term of 2004 with four semesters. Both delete the
 * old rows in the same transaction that inserts the new ones, and store lecturers and courses
 * before the offers that pick from their codes.
 */
#include "random_programme.h"

#include "data/date_text.h"
#include "data/sql.h"

#include <QSqlQuery>

#include <random>

using namespace rostela;

namespace {

// The same seed gives the same sequence of numbers, so a draw added or moved in a writer changes
// everything after it.
class Dice {
public:
    explicit Dice(quint32 seed) : m_engine(seed) { }
    int below(int n) { return n <= 1 ? 0 : int(m_engine() % quint32(n)); }
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    // A chance of 0 never holds and one of 100 always does; a number is drawn either way.
    bool chance(int percent) { return below(100) < percent; }
    // The list must not be empty, since below gives 0 for an empty one and at needs a valid index.
    template <class T> const T &pick(const QList<T> &list) { return list.at(below(int(list.size()))); }

private:
    std::mt19937 m_engine;
};

void insert(const QSqlDatabase &db, const char *sql, const QVariantList &values)
{
    runSql(db, QString::fromLatin1(sql), values);
}

} // namespace

// In most places messy is tested before the dice, so a clean programme skips those draws and the
// two modes part ways for the same seed.
RunRequest writeRandomProgramme(const QSqlDatabase &db, quint32 seed, const ProgrammeShape &shape)
{
    Dice dice(seed);
    const bool messy = shape.messy;
    const int n = std::max(1, shape.offeredCourses);
    RunRequest request;

    inTransaction(db, [&] {
        for (const char *table : {"JADUAL_MK", "DITAWAR_MK", "MATA_KULIAH", "DOSEN", "JADUAL_DN", "HARI_LIBUR"})
            runSql(db, QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));

        const int year = dice.between(2000, 2050);
        const QString tahun = QString::number(year);
        const QString digit = QString::number(dice.below(2));

        // The first day: mostly a weekend day, sometimes a weekday (refused).
        QDate first(year, dice.between(1, 12), dice.between(1, 28));
        // Days are numbered from Monday as 1, so 6 and 7 are Saturday and Sunday, drawn evenly.
        const int wanted = messy && dice.chance(4) ? dice.between(1, 5) : (dice.chance(50) ? 6 : 7);
        while (first.dayOfWeek() != wanted)
            first = first.addDays(1);
        // Messy terms may have 14 or 15 weeks, below the 16 a run asks for. The extra 0 to 6 days
        // do not change the count: 16 weeks end 105 to 111 days after the first day, and steps of
        // seven still meet 16 days.
        const int weeks = messy ? dice.between(14, 30) : dice.between(16, 20);
        const QDate last = first.addDays((weeks - 1) * 7 + dice.below(7));
        request = RunRequest {QLatin1Char(' ') + tahun, digit, first, last};

        // Draws from the first day to eight weeks beyond the term. In nine of ten cases a weekday
        // is moved on to the Saturday, which therefore turns up far more often than the Sunday.
        auto termDay = [&] {
            // A weekend day in or a little past the term; now and then any day.
            const int span = (weeks + 8) * 7;
            QDate d = first.addDays(dice.below(span));
            if (!dice.chance(10)) {
                while (d.dayOfWeek() != Qt::Saturday && d.dayOfWeek() != Qt::Sunday)
                    d = d.addDays(1);
            }
            return d;
        };

        // Lecturers; some share a name.
        const QStringList givenNames {QStringLiteral("Ani"), QStringLiteral("Budi"), QStringLiteral("Citra"),
            QStringLiteral("Dewi"), QStringLiteral("Eko"), QStringLiteral("Fitri"), QStringLiteral("Gunawan"),
            QStringLiteral("Hadi")};
        // At least two lecturers; 12 offers get 6 when messy and 4 when clean.
        const int lecturers = std::max(2, n / (messy ? 2 : 3));
        QStringList lecturerCodes;
        for (int i = 0; i < lecturers; ++i) {
            const QString code = QString::number(100 + i);
            // Without the number two lecturer codes can end up with one name, and the literal run,
            // which compares names, treats them as one person.
            const QString name
                = messy && dice.chance(30) ? dice.pick(givenNames) : dice.pick(givenNames) + QString::number(i);
            insert(db, "INSERT INTO DOSEN (KODE_DN, NAMA_DN) VALUES (?, ?)", {code, name});
            lecturerCodes << code;
        }

        // Courses; names may repeat and sort by their bytes.
        const QStringList courseNames {QStringLiteral("Aljabar"), QStringLiteral("Basis Data"),
            QStringLiteral("Ekonomi"), QStringLiteral("\u00c9tika"), QStringLiteral("Jaringan"),
            QStringLiteral("\uff3a-Seminar"), QStringLiteral("\U0001d538nalisis"), QStringLiteral("statistika")};
        // Up to three semesters when messy, which crowds the courses together and makes clashes
        // within a semester frequent.
        const int semesters = messy ? dice.between(1, 3) : 8;
        // The two additional courses are not offered in this term, but an offer of the other term
        // may pick them.
        const int courseRows = n + (messy ? 2 : 0);
        QStringList courseCodes;
        for (int i = 0; i < courseRows; ++i) {
            const QString code = QString::number(1000 + i);
            QVariant sks = QString::number(messy ? dice.between(1, 6) : dice.between(2, 4));
            // A course with zero or no units gets no meetings in the literal run.
            if (messy && dice.chance(5))
                sks = dice.chance(50) ? QStringLiteral("0") : QString();
            QVariant semester = QString::number(dice.between(1, semesters));
            // The variant built from a type alone is bound as SQL NULL, which differs from empty
            // text: the literal run lets a null semester match only another null.
            if (messy && dice.chance(3))
                semester = dice.chance(50) ? QVariant(QString()) : QVariant(QMetaType(QMetaType::QString));
            // Two of the names change places with the way of comparing. As UTF-8 the name
            // beginning with U+FF3A starts with byte EF and comes before U+1D538, which starts
            // with F0; as UTF-16 the latter starts with D835 and comes first.
            QVariant name
                = messy && dice.chance(40) ? dice.pick(courseNames) : dice.pick(courseNames) + QString::number(i);
            if (messy && dice.chance(3))
                name = QVariant(QMetaType(QMetaType::QString));
            insert(db,
                "INSERT INTO MATA_KULIAH (KODE_MK, JENIS_MK, NAMA_MK, SKS_MK, SEMESTER_MK) VALUES (?, 'W', ?, ?, ?)",
                {code, name, sks, semester});
            courseCodes << code;
        }

        // The term's offers: mostly existing courses, some missing, some offered twice.
        QList<QStringList> offers; // kodeMk, kodeTawar
        for (int i = 0; i < n; ++i) {
            QString kodeMk = courseCodes.at(i);
            // The join then finds no course, so semester, name and units are null and the offer
            // gets no meetings.
            if (messy && dice.chance(5))
                kodeMk = QString::number(9000 + i); // no course row
            // The offer code is built from the course code, so both offers carry the same one, and
            // a join on it finds both rows.
            if (messy && i > 0 && dice.chance(8))
                kodeMk = offers.at(dice.below(int(offers.size()))).at(0); // the same course again
            QVariant kodeDn = dice.pick(lecturerCodes);
            // Either a code without a lecturer row or no code at all; in both cases the joined
            // name is null.
            if (messy && dice.chance(5))
                kodeDn = dice.chance(50) ? QVariant(QStringLiteral("999")) : QVariant(QMetaType(QMetaType::QString));
            // Here the dice are thrown before messy is tested, so a clean programme uses up this
            // number too. Swapping the two conditions would change the rest of every clean
            // programme.
            QVariant students
                = dice.chance(5) && messy ? QVariant(QMetaType(QMetaType::Int)) : QVariant(dice.between(0, 5) * 10);
            const QString kodeTawar = kodeMk + tahun + digit;
            insert(db,
                "INSERT INTO DITAWAR_MK (KODE_TAWAR, TAHUN, SEMESTER, KODE_MK, KODE_DN, JUMLAH_MHS) VALUES (?, ?, ?, "
                "?, ?, ?)",
                {kodeTawar, tahun, digit, kodeMk, kodeDn, students});
            // Kept for the repeated courses above and the borrowed offer codes below; the first
            // offer is always in the list when the second is drawn.
            offers << QStringList {kodeMk, kodeTawar};
        }
        // Other terms' offers, one of them now and then under an offer code of this term.
        const QString otherDigit = digit == QLatin1String("0") ? QStringLiteral("1") : QStringLiteral("0");
        for (int i = 0; i < (messy ? 3 : n / 10); ++i) {
            const QString kodeMk = dice.pick(courseCodes);
            QString kodeTawar = kodeMk + tahun + otherDigit;
            // The working view joins on the offer code without looking at the term, so a shared
            // code makes each of its timetable rows appear more than once.
            if (messy && dice.chance(15))
                kodeTawar = dice.pick(offers).at(1);
            insert(db,
                "INSERT INTO DITAWAR_MK (KODE_TAWAR, TAHUN, SEMESTER, KODE_MK, KODE_DN, JUMLAH_MHS) VALUES (?, ?, ?, "
                "?, ?, 20)",
                {kodeTawar, tahun, otherDigit, kodeMk, dice.pick(lecturerCodes)});
        }

        // Holidays of any year and lecturers' dates of any term, in random order.
        const int holidays = messy ? dice.between(0, 8) : 6;
        // The stored year is drawn apart from the date. The literal run reads the holidays of all
        // years, so a date counts whatever year stands beside it.
        for (int i = 0; i < holidays; ++i)
            insert(db, "INSERT INTO HARI_LIBUR VALUES (?, ?)",
                {QString::number(dice.between(2000, 2050)), dateToText(termDay())});
        // A holiday on the first day moves the start of the week count, which can push a term of
        // 16 weeks below the limit.
        if (messy && dice.chance(30))
            insert(db, "INSERT INTO HARI_LIBUR VALUES (?, ?)", {tahun, dateToText(first)});
        // Up to three dates per lecturer on average when messy, one when clean; a single lecturer
        // may get several or none, and dates may repeat.
        const int offDays = messy ? dice.between(0, 3 * lecturers) : lecturers;
        for (int i = 0; i < offDays; ++i)
            insert(db, "INSERT INTO JADUAL_DN VALUES (?, ?, ?, ?, '0')",
                {dice.pick(lecturerCodes), QString::number(dice.between(2000, 2050)), QString::number(dice.below(2)),
                    dateToText(termDay())});
    });
    return request;
}

// Every offer has its course and lecturer, and no more than three courses go to one lecturer.
RunRequest writeRealisticProgramme(const QSqlDatabase &db, quint32 seed)
{
    Dice dice(seed);
    RunRequest request;
    inTransaction(db, [&] {
        for (const char *table : {"JADUAL_MK", "DITAWAR_MK", "MATA_KULIAH", "DOSEN", "JADUAL_DN", "HARI_LIBUR"})
            runSql(db, QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        QDate first(2004, 9, dice.between(1, 20));
        while (first.dayOfWeek() != Qt::Saturday)
            first = first.addDays(1);
        const int weeks = dice.between(16, 18);
        // The term ends on the Saturday of its last week, so steps of seven from the first day
        // meet exactly the drawn number of weeks.
        request = RunRequest {QStringLiteral(" 2004"), QStringLiteral("0"), first, first.addDays((weeks - 1) * 7)};

        const int lecturers = 24;
        // Courses held by each lecturer so far, by the same index that gives the code 100 + i.
        QList<int> load(lecturers, 0);
        for (int i = 0; i < lecturers; ++i)
            insert(db, "INSERT INTO DOSEN (KODE_DN, NAMA_DN) VALUES (?, ?)",
                {QString::number(100 + i), QStringLiteral("Dosen %1").arg(i + 1)});
        int course = 0;
        for (int semester : {1, 3, 5, 7}) {
            const int units = dice.between(12, 20);
            for (int sum = 0; sum < units;) {
                // Once 3 units or fewer are missing, the last course takes them all and the sum
                // meets the target exactly. With 4 missing, a course of 3 leaves one of a single
                // unit.
                const int sks = units - sum <= 3 ? units - sum : dice.between(2, 3);
                sum += sks;
                const QString kodeMk = QString::number(1000 + course);
                insert(db,
                    "INSERT INTO MATA_KULIAH (KODE_MK, JENIS_MK, NAMA_MK, SKS_MK, SEMESTER_MK) "
                    "VALUES (?, 'W', ?, ?, ?)",
                    {kodeMk, QStringLiteral("Mata Kuliah %1").arg(course + 1), QString::number(sks),
                        QString::number(semester)});
                int lecturer = dice.below(lecturers);
                // At most ten courses per semester make 40 in all, while 24 lecturers can take 72,
                // so a free one is always found.
                while (load.at(lecturer) >= 3)
                    lecturer = (lecturer + 1) % lecturers;
                ++load[lecturer];
                insert(db,
                    "INSERT INTO DITAWAR_MK (KODE_TAWAR, TAHUN, SEMESTER, KODE_MK, KODE_DN, JUMLAH_MHS) VALUES (?, "
                    "'2004', '0', ?, ?, ?)",
                    {kodeMk + QStringLiteral("20040"), kodeMk, QString::number(100 + lecturer), dice.between(10, 60)});
                ++course;
            }
        }
        // Not on the first day, which would shorten the term below its weeks.
        auto weekendDay = [&] { return first.addDays(7 * (1 + dice.below(weeks - 1)) + dice.below(2)); };
        // With 16 weeks the dates lie 7 to 106 days after the first day. The same date may be
        // drawn twice.
        for (int i = 0; i < 3; ++i)
            insert(db, "INSERT INTO HARI_LIBUR VALUES ('2004', ?)", {dateToText(weekendDay())});
        // The lecturer is drawn without regard to load, so a date may belong to one who teaches
        // nothing this term.
        for (int i = 0, n = dice.between(3, 8); i < n; ++i)
            insert(db, "INSERT INTO JADUAL_DN VALUES (?, '2004', '0', ?, '0')",
                {QString::number(100 + dice.below(lecturers)), dateToText(weekendDay())});
    });
    return request;
}
