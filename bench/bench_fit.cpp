// rostela_bench_fit [SEEDS]: the fitting method against the sequential one on two
// full programmes: 8 curriculum semesters of 18 credit units (about 60 offered
// courses, 16 weeks) and 120 offered courses of 1 to 2 units. For each, the time
// from the stored programme to a stored and checked timetable (median of 5), the
// meetings the sequential method puts after the last day, how evenly the fitted
// meetings are spread, and the verdict of an independent judge and of the check.
#include "data/database.h"
#include "data/db_error.h"
#include "fit_verifier.h"
#include "generate/fit_run.h"
#include "generate/generation_run.h"
#include "plausible_programme.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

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
    const char *name;
    PlausibleShape shape;
};

void benchOne(const Case &bench, quint32 seed)
{
    const QSqlDatabase db = Conn_DB();
    PlausibleProgramme programme = plausibleProgramme(seed, bench.shape);
    writeProgramme(db, programme);
    const RunRequest request = runRequestOf(programme);
    RunResult parts;
    const double partsMs = median(5, [&] { parts = runGeneration(db, request); });
    const int late = int(std::count_if(parts.rows.begin(), parts.rows.end(), [&](const JadualRow &r) {
        return r.tanggal > programme.lastDay;
    })) / 2;

    FitRunResult fit;
    const double fitMs = median(5, [&] { fit = runFitGeneration(db, request); });
    int units = 0;
    for (const OfferedCourse &c : programme.courses)
        units += c.sks;
    // The judge of this benchmark and the check every run gets must both find nothing.
    QString verdict;
    if (!fit.run.done)
        verdict = QStringLiteral("not fitted: ") + fit.run.refusal.section(QLatin1Char('\n'), 1, 1);
    else if (!fitProblems(fit.courses, programme.firstDay, programme.lastDay, programme.holidays, fit.run.rows)
                  .isEmpty())
        verdict = QStringLiteral("PROBLEMS");
    else
        verdict = fit.run.findings.isEmpty() ? QStringLiteral("clean") : findingsSummary(fit.run.findings);
    const auto [meanOff, worstOff] = spread(fit.courses, fit.run.rows, programme.weeks);
    std::printf("%-26s %4u %7d %5d %5d %6d %12.1f %14d %10.1f %6.2f %6.2f  %s\n", bench.name, seed,
        int(programme.courses.size()), units, programme.weeks, fit.fit.sessionPairs, partsMs, late, fitMs, meanOff,
        worstOff, qPrintable(verdict));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    std::vector<quint32> seeds;
    for (int i = 1; i < argc; ++i)
        seeds.push_back(quint32(std::max(0, atoi(argv[i]))));
    if (seeds.empty())
        seeds = {1, 2, 3};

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

    const Case cases[] = {{"8 semesters x 18 units", sixty}, {"120 courses of 1-2 units", many}};

    QTemporaryDir dir;
    std::printf("Time from the stored programme to a stored and checked timetable, median of 5, in ms.\n");
    std::printf("%-26s %4s %7s %5s %5s %6s %12s %14s %10s %13s  %s\n", "programme", "seed", "courses", "units", "weeks",
        "pairs", "sequential", "after last day", "fit", "gap off (wk)", "fitted timetable");
    int files = 0;
    for (const Case &bench : cases) {
        for (quint32 seed : seeds) {
            const QString path = dir.filePath(QStringLiteral("fit-%1.mdb").arg(++files));
            try {
                createDatabaseFile(path);
                openDatabaseFile(path);
                benchOne(bench, seed);
                closeDatabase();
            } catch (const DbError &e) {
                std::fprintf(stderr, "rostela_bench_fit: %s\n", qPrintable(e.description()));
                closeDatabase();
                return 1;
            }
        }
    }
    return 0;
}
