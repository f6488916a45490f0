// rostela_bench_fit: the fitting method on four families of programmes. Plausible: 8
// curriculum semesters of 18 credit units (about 60 offered courses, 16 weeks); big: 120
// offered courses of 1 to 2 units; both beside the sequential method. Tight: every
// semester needs all its session pairs. Growth: 60 to 480 courses, the term as long as
// the load needs. For each, the time from the stored programme to a stored and checked
// timetable, how evenly the fitted meetings are spread, and the verdict of an
// independent judge and of the check.
#include "data/database.h"
#include "data/db_error.h"
#include "data/sql.h"
#include "fit_verifier.h"
#include "generate/fit_run.h"
#include "generate/generation_run.h"
#include "plausible_programme.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

#include <sys/resource.h>

using namespace rostela;

namespace {

double millis(const std::function<void()> &work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double median(int repeats, const std::function<void()> &work)
{
    std::vector<double> times;
    for (int i = 0; i < repeats; ++i)
        times.push_back(millis(work));
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// How evenly the courses' meetings are spread: the mean and the largest distance,
// in weeks, of a gap between two meetings from weeks ÷ meetings.
std::pair<double, double> spread(const QList<OfferedCourse> &courses, const QList<JadualRow> &rows, int weeks)
{
    double sum = 0, worst = 0;
    int gaps = 0;
    for (const OfferedCourse &c : courses) {
        QList<QDate> dates;
        int meeting = 0;
        for (const JadualRow &r : rows) {
            if (r.kodeTawar == c.kodeTawar && r.pertemuan != meeting) {
                meeting = r.pertemuan;
                dates.append(r.tanggal);
            }
        }
        const double ideal = double(weeks) / std::max(1, c.meetings());
        for (int i = 1; i < dates.size(); ++i) {
            const double d = std::abs(dates.at(i - 1).daysTo(dates.at(i)) / 7.0 - ideal);
            sum += d;
            worst = std::max(worst, d);
            ++gaps;
        }
    }
    return {gaps ? sum / gaps : 0, worst};
}

struct Case {
    QString name;
    PlausibleShape shape;
    int repeats = 5;
    bool rooms = false; // enough rooms of mixed sizes, and 10 to 90 students a course
    int largeRooms = -1; // with rooms: fewer large rooms than semesters, or as many
};

const char *statusWord(FitStatus status)
{
    switch (status) {
    case FitStatus::Fitted:
        return "fitted";
    case FitStatus::Refused:
        return "refused";
    case FitStatus::Infeasible:
        return "proved";
    case FitStatus::TimedOut:
        return "TIMED OUT";
    case FitStatus::Cancelled:
        return "cancelled";
    }
    return "?";
}

long peakMegabytes()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

void benchOne(const Case &bench, quint32 seed, bool sequential)
{
    const QSqlDatabase db = Conn_DB();
    PlausibleProgramme programme = plausibleProgramme(seed, bench.shape);
    writeProgramme(db, programme);
    for (const char *table : {"JADUAL_RUANG", "RUANG_OFF", "RUANG"})
        runSql(db, QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    if (bench.rooms)
        writePlausibleRooms(db, programme, seed, bench.largeRooms);
    const RunRequest request = runRequestOf(programme);
    RunResult parts;
    double partsMs = 0;
    int late = 0;
    if (sequential) {
        partsMs = median(bench.repeats, [&] { parts = runGeneration(db, request); });
        late = int(std::count_if(parts.rows.begin(), parts.rows.end(), [&](const JadualRow &r) {
            return r.tanggal > programme.lastDay;
        })) / 2;
    }

    FitRunResult fit;
    double fitMs = 0;
    if (programme.lastDay > programme.firstDay.addYears(1)) {
        // A run refuses a term of more than a year; the growth series still asks how the
        // solver itself scales, so it gets the programme as the run would hand it over.
        FitRequest direct;
        direct.courses = programme.courses;
        direct.firstDay = programme.firstDay;
        direct.lastDay = programme.lastDay;
        direct.holidays = programme.holidays;
        fitMs = median(bench.repeats, [&] { fit.fit = fitTimetable(direct); });
        fit.courses = programme.courses;
        fit.run.done = fit.fit.status == FitStatus::Fitted;
        fit.run.rows = fit.fit.rows;
        fit.run.refusal = QStringLiteral("\n") + fit.fit.whyNot;
    } else {
        fitMs = median(bench.repeats, [&] { fit = runFitGeneration(db, request); });
    }
    int units = 0;
    for (const OfferedCourse &c : programme.courses)
        units += c.sks;
    // The judge of this benchmark and the check every run gets must both find nothing.
    QString verdict;
    if (!fit.run.done)
        verdict = QStringLiteral("%1: ").arg(QLatin1String(statusWord(fit.fit.status)))
            + fit.run.refusal.section(QLatin1Char('\n'), fit.fit.status == FitStatus::TimedOut ? 2 : 1, 1).left(110);
    else if (!fitProblems(fit.courses, programme.firstDay, programme.lastDay, programme.holidays, fit.run.rows)
                  .isEmpty())
        verdict = QStringLiteral("PROBLEMS");
    else
        verdict = fit.run.findings.isEmpty() ? QStringLiteral("clean") : findingsSummary(fit.run.findings);
    if (bench.rooms && fit.run.done) {
        // How well courses keep one room: the rooms a course meets in, on average.
        QSqlQuery q = runSql(db, QStringLiteral("SELECT avg(n) FROM (SELECT count(DISTINCT KODE_RUANG) AS n FROM "
                                                "JADUAL_RUANG GROUP BY KODE_TAWAR) AS r"));
        if (q.next())
            verdict += QStringLiteral(", %1 rooms a course").arg(q.value(0).toDouble(), 0, 'f', 2);
    }
    const auto [meanOff, worstOff] = spread(fit.courses, fit.run.rows, programme.weeks);
    std::printf("%-26s %4u %7d %5d %5d %6d %10.1f %6d %10.1f %6.2f %6.2f %6ld  %s\n", qPrintable(bench.name), seed,
        int(programme.courses.size()), units, programme.weeks, fit.fit.sessionPairs, partsMs, late, fitMs, meanOff,
        worstOff, peakMegabytes(), qPrintable(verdict));
    std::fflush(stdout);
}

// A term of about `courses` courses over 8 curriculum semesters, its weeks grown with the
// load so that each semester fills about 92% of its session pairs.
PlausibleShape growthShape(int courses)
{
    PlausibleShape shape;
    shape.semesters = {1, 2, 3, 4, 5, 6, 7, 8};
    shape.coursesPerSemester = std::max(1, courses / 8);
    const int units = shape.coursesPerSemester * 5 / 2; // courses of 2 or 3 units
    shape.minUnits = shape.maxUnits = units;
    // Five session pairs a weekend.
    const int weeks = std::max(16, int(std::ceil(units * 4 / (5 * 0.92))));
    shape.minWeeks = shape.maxWeeks = weeks;
    shape.lecturers = std::max(8, courses / 3);
    shape.holidays = std::max(1, weeks / 8);
    shape.offDays = std::max(4, courses / 6);
    return shape;
}

} // namespace

// rostela_bench_fit [--family plausible|big|tight|growth] [--case TEXT] [--courses N] [--off-days N]
//                   [--write DB] [SEEDS...]
// --case: only the cases whose name holds TEXT (e.g. "rooms").
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    std::vector<quint32> seeds;
    QStringList families;
    int growthCourses = 0;
    int tightOffDays = 24;
    QString writeTo; // only store the first chosen case's programme there, to look at it in the program
    QStringList caseFilter;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QLatin1String("--family") && i + 1 < argc)
            families << QString::fromLocal8Bit(argv[++i]);
        else if (arg == QLatin1String("--courses") && i + 1 < argc)
            growthCourses = atoi(argv[++i]);
        else if (arg == QLatin1String("--write") && i + 1 < argc)
            writeTo = QString::fromLocal8Bit(argv[++i]);
        else if (arg == QLatin1String("--case") && i + 1 < argc)
            caseFilter << QString::fromLocal8Bit(argv[++i]);
        else if (arg == QLatin1String("--off-days") && i + 1 < argc)
            tightOffDays = atoi(argv[++i]);
        else
            seeds.push_back(quint32(std::max(0, atoi(argv[i]))));
    }
    if (families.isEmpty())
        families = {QStringLiteral("plausible"), QStringLiteral("big"), QStringLiteral("tight"),
            QStringLiteral("growth")};

    PlausibleShape sixty;
    sixty.semesters = {1, 2, 3, 4, 5, 6, 7, 8};
    sixty.minUnits = sixty.maxUnits = 18;
    sixty.minWeeks = sixty.maxWeeks = 16;
    sixty.lecturers = 30;
    sixty.holidays = 1;
    sixty.offDays = 8;

    PlausibleShape many;
    many.semesters = {1, 2, 3, 4, 5, 6, 7, 8};
    many.coursesPerSemester = 15;
    many.minCourseUnits = 1;
    many.maxCourseUnits = 2;
    many.minUnits = many.maxUnits = 18;
    many.minWeeks = many.maxWeeks = 17;
    many.lecturers = 48;
    many.holidays = 2;
    many.offDays = 12;

    // Every curriculum semester needs all 80 of its session pairs; a few lecturers carry
    // up to five courses and are away on a few weekend dates.
    PlausibleShape tight;
    tight.semesters = {1, 3, 5, 7};
    tight.minUnits = tight.maxUnits = 20;
    tight.minWeeks = tight.maxWeeks = 16;
    tight.lecturers = 7;
    tight.maxCoursesPerLecturer = 5;
    tight.holidays = 0;
    tight.offDays = tightOffDays;
    tight.fillPercent = 100;

    struct Family {
        QString name;
        std::vector<Case> cases;
        std::vector<quint32> seeds;
        bool sequential;
    };
    std::vector<Family> chosen;
    for (const QString &name : families) {
        Family f {name, {}, {}, true};
        if (name == QLatin1String("plausible")) {
            f.cases = {{QStringLiteral("8 semesters x 18 units"), sixty},
                {QStringLiteral("8 x 18 units, rooms"), sixty, 5, true},
                {QStringLiteral("8 x 18, 5 large rooms"), sixty, 5, true, 5},
                {QStringLiteral("8 x 18, 4 large rooms"), sixty, 5, true, 4}};
            f.seeds = {1, 2, 3};
        } else if (name == QLatin1String("big")) {
            f.cases = {{QStringLiteral("120 courses of 1-2 units"), many},
                {QStringLiteral("120 courses, rooms"), many, 5, true},
                {QStringLiteral("120 courses, 5 large rooms"), many, 5, true, 5},
                {QStringLiteral("120 courses, 4 large rooms"), many, 5, true, 4}};
            f.seeds = {1, 2, 3};
        } else if (name == QLatin1String("tight")) {
            f.cases = {{QStringLiteral("tight: 4 x 80 of 80 pairs"), tight, 1}};
            f.seeds = {1, 2, 3, 4, 5, 6};
            f.sequential = false;
        } else if (name == QLatin1String("growth")) {
            const std::vector<int> sizes = growthCourses > 0 ? std::vector<int> {growthCourses}
                                                             : std::vector<int> {60, 120, 240, 480};
            for (int n : sizes)
                f.cases.push_back({QStringLiteral("growth: about %1 courses").arg(n), growthShape(n), 1});
            f.seeds = {1};
            f.sequential = false;
        } else {
            std::fprintf(stderr, "rostela_bench_fit: unknown family %s\n", qPrintable(name));
            return 2;
        }
        if (!seeds.empty())
            f.seeds = seeds;
        chosen.push_back(f);
    }

    if (!writeTo.isEmpty()) {
        const Family &f = chosen.front();
        // The first case --case chooses, with its rooms, so that a run of the program or the tool can be timed on it.
        const auto bench = std::find_if(f.cases.begin(), f.cases.end(), [&](const Case &c) {
            return caseFilter.isEmpty()
                || std::any_of(caseFilter.begin(), caseFilter.end(), [&](const QString &part) { return c.name.contains(part); });
        });
        if (bench == f.cases.end()) {
            std::fprintf(stderr, "rostela_bench_fit: no case of %s matches --case\n", qPrintable(f.name));
            return 2;
        }
        const PlausibleProgramme p = plausibleProgramme(f.seeds.front(), bench->shape);
        try {
            createDatabaseFile(writeTo);
            openDatabaseFile(writeTo);
            writeProgramme(Conn_DB(), p);
            if (bench->rooms)
                writePlausibleRooms(Conn_DB(), p, f.seeds.front(), bench->largeRooms);
            closeDatabase();
        } catch (const DbError &e) {
            std::fprintf(stderr, "rostela_bench_fit: %s\n", qPrintable(e.description()));
            return 1;
        }
        std::printf("%s: %s GANJIL, %s to %s\n", qPrintable(writeTo), qPrintable(p.year),
            qPrintable(p.firstDay.toString(Qt::ISODate)), qPrintable(p.lastDay.toString(Qt::ISODate)));
        return 0;
    }

    QTemporaryDir dir;
    std::printf("Time from the stored programme to a stored and checked timetable, in ms (median of 5 for the\n"
                "plausible and big families, one run each for the tight and growth ones); peak memory of the\n"
                "process so far, in MB.\n");
    std::printf("%-26s %4s %7s %5s %5s %6s %10s %6s %10s %13s %6s  %s\n", "programme", "seed", "courses", "units",
        "weeks", "pairs", "sequential", "late", "fit", "gap off (wk)", "MB", "fitted timetable");
    int files = 0;
    for (const Family &family : chosen) {
        for (const Case &bench : family.cases) {
            if (!caseFilter.isEmpty()
                && std::none_of(caseFilter.begin(), caseFilter.end(),
                    [&](const QString &part) { return bench.name.contains(part); }))
                continue;
            for (quint32 seed : family.seeds) {
                const QString path = dir.filePath(QStringLiteral("fit-%1.mdb").arg(++files));
                try {
                    createDatabaseFile(path);
                    openDatabaseFile(path);
                    benchOne(bench, seed, family.sequential);
                    closeDatabase();
                } catch (const DbError &e) {
                    std::fprintf(stderr, "rostela_bench_fit: %s\n", qPrintable(e.description()));
                    closeDatabase();
                    return 1;
                }
            }
        }
    }
    return 0;
}
