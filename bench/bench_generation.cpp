// rostela_bench [SIZE...]: for generated programmes of 50, 100, 200, 400 and 800
// offered courses (or the sizes given), the time of the whole generation run
// (validate, compute, store, check what it stored), of the literal run that asks
// SQL for the working view at every meeting, of the bare insert of the same rows
// in one transaction, and of the check of the stored timetable on its own, as the
// command-line check does it (read and judge).
#include "data/database.h"
#include "data/db_error.h"
#include "data/sql.h"
#include "generate/generation_run.h"
#include "literal_generation.h"
#include "random_programme.h"

#include <QCoreApplication>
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

// The median of `repeats` timings.
double median(int repeats, const std::function<void()> &work)
{
    std::vector<double> times;
    for (int i = 0; i < repeats; ++i)
        times.push_back(millis(work));
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void benchOne(int size)
{
    const QSqlDatabase db = Conn_DB();
    const RunRequest request = writeRandomProgramme(db, quint32(size), ProgrammeShape{size, false});

    RunResult result = runGeneration(db, request);
    if (!result.done) {
        std::printf("%8d refused: %s\n", size, qPrintable(result.refusal));
        return;
    }
    const QStringList fastRows = storedTimetable(db);
    // The run and the bare insert in turns, so that the machine's moods (other
    // work, the disk's flushes) fall on both alike.
    std::vector<double> runs, inserts;
    for (int i = 0; i < 9; ++i) {
        runs.push_back(millis([&] { result = runGeneration(db, request); }));
        inserts.push_back(millis([&] { storeTimetable(db, request.year.trimmed(), request.semesterDigit, result.rows); }));
    }
    std::sort(runs.begin(), runs.end());
    std::sort(inserts.begin(), inserts.end());
    const double run = runs[runs.size() / 2];
    const double insert = inserts[inserts.size() / 2];
    result = runGeneration(db, request); // the bare insert keeps no run: store the run's again
    QList<Finding> findings;
    const double check = median(5, [&] {
        findings = checkTimetable(loadCheckInput(db, request.year.trimmed(), request.semesterDigit));
    });
    LiteralOutcome literal;
    const double literalMs = millis([&] { literal = literalGeneration(db, request); });
    std::printf("%8d %7d %10.1f %12.1f %10.1f %12.1f %11.2f %9.1f %9d  %s\n", size, int(result.rows.size()), run,
                literalMs, insert, literalMs / run, run / insert, check, int(findings.size()),
                literal.rows == fastRows ? "yes" : "no (mended)");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::max(1, atoi(argv[i])));
    if (sizes.empty())
        sizes = {50, 100, 200, 400, 800};

    QTemporaryDir dir;
    std::printf("Generation run (median of 9, in turns with the bare insert) against the literal run (once; it asks SQL for the whole\n"
                "timetable at every meeting, so it takes minutes at 800 courses), the bare insert, and the\n"
                "check of the stored timetable as rostela-db check does it (median of 5, read and judge;\n"
                "the run judges the rows it holds and reads nothing back).\n");
    std::printf("%8s %7s %10s %12s %10s %12s %11s %9s %9s  %s\n", "courses", "rows", "run ms", "literal ms",
                "insert ms", "literal/run", "run/insert", "check ms", "findings", "same rows");
    for (int size : sizes) {
        const QString path = dir.filePath(QStringLiteral("bench-%1.mdb").arg(size));
        try {
            createDatabaseFile(path);
            openDatabaseFile(path);
            benchOne(size);
            closeDatabase();
        } catch (const DbError &e) {
            std::fprintf(stderr, "rostela_bench: %s\n", qPrintable(e.description()));
            closeDatabase();
            return 1;
        }
    }
    return 0;
}
