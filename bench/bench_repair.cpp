// rostela_bench_repair [SEEDS]: seeded plausible programmes, fitted, then one
// lecturer becomes unavailable on 1 to 3 of his teaching dates. For each: the
// meetings that must move (his meetings on those dates), the meetings the repair
// moves and how far that may be from the least (0: proved), the repair's time
// (median of 5, planning only: nothing stored; one run when it takes a second or more),
// the same through the fitting model alone, and how many meetings of the stored
// timetable a fresh fitting run on the changed programme moves instead. Then full terms, where every semester needs all
// of its pairs, so that a meeting that moves pushes another out.
#include "data/database.h"
#include "data/db_error.h"
#include "data/sql.h"
#include "edit/timetable_repair.h"
#include "generate/fit_run.h"
#include "plausible_programme.h"

#include <QCoreApplication>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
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

// The median of 5 runs; a run of a second or more is taken alone, so that the cases that
// search up to their time limit do not keep the whole bench for minutes.
double medianMillis(const std::function<void()> &work)
{
    std::vector<double> times {millis(work)};
    while (times.front() < 1000 && times.size() < 5)
        times.push_back(millis(work));
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

QSet<QString> meetingSlots(const QList<JadualRow> &rows)
{
    QSet<QString> out;
    for (const JadualRow &r : rows)
        out.insert(QStringLiteral("%1|%2|%3|%4").arg(r.kodeTawar).arg(r.pertemuan).arg(r.tanggal.toJulianDay()).arg(r.session));
    return out;
}

void benchOne(quint32 seed, int offDates, const PlausibleShape &shape)
{
    const QSqlDatabase db = Conn_DB();
    const PlausibleProgramme programme = plausibleProgramme(seed, shape);
    writeProgramme(db, programme);
    const FitRunResult fitted = runFitGeneration(db, runRequestOf(programme));
    if (!fitted.run.done) {
        std::printf("%4u %3d  not fitted\n", seed, offDates);
        return;
    }
    // The lecturer of the first course with meetings on enough dates; his first teaching dates.
    const OfferedCourse &course = programme.courses.at(int(seed) % programme.courses.size());
    QList<QDate> dates;
    int mustMove = 0;
    for (const JadualRow &r : fitted.run.rows) {
        bool his = false;
        for (const OfferedCourse &c : programme.courses)
            his = his || (c.kodeTawar == r.kodeTawar && c.kodeDn == course.kodeDn);
        if (his && !dates.contains(r.tanggal) && dates.size() < offDates)
            dates.append(r.tanggal);
    }
    for (const JadualRow &r : fitted.run.rows) {
        bool his = false;
        for (const OfferedCourse &c : programme.courses)
            his = his || (c.kodeTawar == r.kodeTawar && c.kodeDn == course.kodeDn);
        if (his && dates.contains(r.tanggal))
            ++mustMove;
    }
    mustMove /= 2;
    for (const QDate &d : dates)
        runSql(db, QStringLiteral("INSERT INTO JADUAL_DN VALUES (?, ?, ?, ?, '0')"),
            {*course.kodeDn, programme.year, programme.semesterDigit, d.toString(Qt::ISODate)});

    const Term term {programme.year, programme.semesterDigit};
    RepairPlan plan;
    const double repairMs = medianMillis([&] { plan = planRepair(db, term); });
    RepairOptions modelOnly;
    modelOnly.quickFirst = false;
    RepairPlan viaModel;
    const double modelMs = medianMillis([&] { viaModel = planRepair(db, term, modelOnly); });

    // A fresh fitting run on the changed programme, against the stored timetable.
    const QSet<QString> before = meetingSlots(fitted.run.rows);
    FitRunResult fresh;
    const double freshMs = millis([&] { fresh = runFitGeneration(db, runRequestOf(programme)); });
    int freshMoved = 0;
    if (fresh.run.done) {
        const QSet<QString> after = meetingSlots(fresh.run.rows);
        for (const QString &m : before)
            freshMoved += after.contains(m) ? 0 : 1;
        freshMoved /= 2;
    }
    auto gap = [](const RepairPlan &p) {
        return p.possible ? QString::number(p.moved - p.mustMove) : QStringLiteral("refused");
    };
    std::printf("%4u %3d %7d %5d %5d %4s %9.1f %6d %4s %9.1f %12s %9.1f\n", seed, int(dates.size()),
        int(programme.courses.size()), mustMove, plan.possible ? plan.moved : -1, qPrintable(gap(plan)),
        repairMs, viaModel.possible ? viaModel.moved : -1, qPrintable(gap(viaModel)), modelMs, fresh.run.done ? qPrintable(QString::number(freshMoved)) : "not fitted",
        freshMs);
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
        seeds = {1, 2, 3, 4, 5};
    QTemporaryDir dir;
    std::printf("A lecturer off on 1-3 of his teaching dates: the repair against a fresh fitting run.\n");
    PlausibleShape full;
    full.semesters = {1, 3, 5, 7};
    full.minUnits = full.maxUnits = 20;
    full.minWeeks = full.maxWeeks = 16;
    full.holidays = 0;
    full.fillPercent = 100;
    int files = 0;
    for (const auto &[title, shape] : {std::make_pair("plausible", PlausibleShape()), std::make_pair("full", full)}) {
        std::printf("%s terms\n", title);
        std::printf("%4s %3s %7s %5s %5s %4s %9s %6s %4s %9s %12s %9s\n", "seed", "off", "courses", "must", "moved",
            "gap", "repair ms", "model", "gap", "model ms", "fresh moved", "fresh ms");
        for (quint32 seed : seeds) {
            for (int off = 1; off <= 3; ++off) {
                const QString path = dir.filePath(QStringLiteral("repair-%1.mdb").arg(++files));
                try {
                    createDatabaseFile(path);
                    openDatabaseFile(path);
                    benchOne(seed, off, shape);
                    closeDatabase();
                } catch (const DbError &e) {
                    std::fprintf(stderr, "rostela_bench_repair: %s\n", qPrintable(e.description()));
                    closeDatabase();
                    return 1;
                }
            }
        }
    }
    return 0;
}
