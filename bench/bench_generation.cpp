// rostela_bench [SIZE...]: for generated programmes of 50, 100, 200, 400 and 800
// offered courses (or the sizes given), the time of the whole generation run
// (check, compute, store), of the literal run that asks SQL for the working view
// at every meeting, and of the bare insert of the same rows in one transaction.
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

    RunResult result;
    const double run = median(5, [&] { result = runGeneration(db, request); });
    if (!result.done) {
        std::printf("%8d refused: %s\n", size, qPrintable(result.refusal));
        return;
    }
    const QStringList fastRows = storedTimetable(db);
    const double insert = median(5, [&] { storeTimetable(db, request.year.trimmed(), request.semesterDigit, result.rows); });
    LiteralOutcome literal;
    const double literalMs = millis([&] { literal = literalGeneration(db, request); });
    std::printf("%8d %7d %10.1f %12.1f %10.1f %12.1f %11.2f  %s\n", size, int(result.rows.size()), run, literalMs,
                insert, literalMs / run, run / insert, literal.rows == fastRows ? "yes" : "NO");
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
    std::printf("Generation run (median of 5) against the literal run (once; it asks SQL for the whole\n"
                "timetable at every meeting, so it takes minutes at 800 courses) and the bare insert.\n");
    std::printf("%8s %7s %10s %12s %10s %12s %11s  %s\n", "courses", "rows", "run ms", "literal ms", "insert ms",
                "literal/run", "run/insert", "same rows");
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
