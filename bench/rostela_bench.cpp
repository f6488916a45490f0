// rostela_bench [--literal] [SIZE...]: for generated programmes of 800 and 3,200
// offered courses (or the sizes given),
// - the whole generation run (validate, compute, store, check what it stored)
//   and its store alone against the floor: the same rows inserted through the
//   SQLite C API; and the check of the stored timetable on its own, as the
//   command-line check does it (read and judge);
// - the course and lecturer exports and the two windows, each as a whole
//   process: wall time and peak memory; a window is timed from its
//   construction to its first paint.
// --literal adds the literal run that asks SQL for the working view at every
// meeting; it takes minutes at 800 courses. --keep leaves the databases behind
// and names their folder, for a profiler.
#include "child_process.h"
#include "sqlite_floor.h"

#include "data/database.h"
#include "data/date_text.h"
#include "data/db_error.h"
#include "data/session.h"
#include "data/sql.h"
#include "generate/generation_run.h"
#include "generate/timetable_check.h"
#include "literal_generation.h"
#include "random_programme.h"
#include "views/frm_report.h"
#include "views/frm_report_dn.h"
#include "views/frozen_grid_view.h"

#include <QApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace rostela;

namespace {

constexpr int kRepeats = 5;
constexpr int kProcessRepeats = 3;

double millis(const std::function<void()> &work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double medianOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct ProcessFigure {
    double seconds = 0;
    double megabytes = 0;
    bool ok = true;
};

// Median wall time and peak memory of a whole process; `secondsOf` may take the
// time from the child's own report instead.
ProcessFigure measureProcess(
    const std::vector<std::string> &argv, const std::function<double(const ChildRun &)> &secondsOf = {})
{
    std::vector<double> seconds, megabytes;
    ProcessFigure figure;
    for (int i = 0; i < kProcessRepeats; ++i) {
        const ChildRun run = runChild(argv, {"QT_QPA_PLATFORM=offscreen"});
        figure.ok = figure.ok && run.exitCode == 0;
        seconds.push_back(secondsOf ? secondsOf(run) : run.wallMs / 1000.0);
        megabytes.push_back(run.peakMb);
    }
    figure.seconds = medianOf(seconds);
    figure.megabytes = medianOf(megabytes);
    return figure;
}

struct SizeFigures {
    int size = 0;
    int rows = 0;
    double runMs = 0, storeMs = 0, floorMs = 0, runRatio = 0, storeRatio = 0, checkMs = 0, literalMs = -1;
    int findings = 0;
    bool literalSame = false;
    ProcessFigure courseExport, lecturerExport, window, lecturerWindow;
};

SizeFigures benchOne(int size, const QString &path, const std::string &self, bool literal)
{
    SizeFigures f;
    f.size = size;
    openDatabaseFile(path);
    const QSqlDatabase db = Conn_DB();
    const RunRequest request = writeRandomProgramme(db, quint32(size), ProgrammeShape {size, false});

    // Run, store and floor take turns, and each ratio is taken within one turn, so
    // that a machine whose speed drifts does not move the ratios.
    RunResult result = runGeneration(db, request);
    if (!result.done)
        throw AppError(-1, QStringLiteral("%1 courses refused: %2").arg(size).arg(result.refusal));
    f.rows = int(result.rows.size());
    std::vector<FloorRow> floorRows;
    for (const JadualRow &row : result.rows)
        floorRows.push_back({row.kodeTawar.toStdString(), dateToText(row.tanggal).toStdString(),
            std::to_string(row.session), row.pertemuan});
    std::vector<double> runs, stores, floors, runRatios, storeRatios;
    for (int i = 0; i < kRepeats; ++i) {
        runs.push_back(millis([&] { result = runGeneration(db, request); }));
        stores.push_back(
            millis([&] { storeTimetable(db, request.year.trimmed(), request.semesterDigit, result.rows); }));
        std::string problem;
        floors.push_back(millis([&] { problem = floorInsert(path.toStdString(), floorRows); }));
        if (!problem.empty())
            throw AppError(-1, QStringLiteral("floor insert: %1").arg(QString::fromStdString(problem)));
        runRatios.push_back(runs.back() / floors.back());
        storeRatios.push_back(stores.back() / floors.back());
    }
    f.runMs = medianOf(runs);
    f.storeMs = medianOf(stores);
    f.floorMs = medianOf(floors);
    f.runRatio = medianOf(runRatios);
    f.storeRatio = medianOf(storeRatios);
    // The bare store keeps no run; the check and the views read what the run stores.
    result = runGeneration(db, request);
    std::vector<double> checks;
    for (int i = 0; i < kRepeats; ++i)
        checks.push_back(millis([&] {
            f.findings = int(checkTimetable(loadCheckInput(db, request.year.trimmed(), request.semesterDigit)).size());
        }));
    f.checkMs = medianOf(checks);
    if (literal) {
        const QStringList fastRows = storedTimetable(db);
        LiteralOutcome outcome;
        f.literalMs = millis([&] { outcome = literalGeneration(db, request); });
        f.literalSame = outcome.rows == fastRows;
        result = runGeneration(db, request);
    }
    closeDatabase();

    const std::string db_ = path.toStdString();
    const std::string year = request.year.trimmed().toStdString();
    const std::string semester = request.semesterDigit == QLatin1String("0") ? "GANJIL" : "GENAP";
    const std::string csv = db_ + ".csv";
    f.courseExport = measureProcess(
        {ROSTELA_DB_TOOL, "export", db_, "--view", "course", "--year", year, "--semester", semester, "--output", csv});
    f.lecturerExport = measureProcess({ROSTELA_DB_TOOL, "export", db_, "--view", "lecturer", "--output", csv});
    f.window = measureProcess({self, "--open-window", db_, year, request.semesterDigit.toStdString()},
        [](const ChildRun &run) { return std::atof(run.output.c_str()) / 1000.0; });
    f.lecturerWindow = measureProcess({self, "--open-lecturer-window", db_},
        [](const ChildRun &run) { return std::atof(run.output.c_str()) / 1000.0; });
    return f;
}

// Child mode: opens the course window (year and semester digit given) or the
// lecturer window on `path` and prints the milliseconds from its construction to
// the end of its first paint.
template <class Window> int openWindow(int argc, char *argv[])
{
    QApplication app(argc, argv);
    openDatabaseFile(QString::fromLocal8Bit(argv[2]));
    if (argc == 5) {
        session().lastRun = Term {QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4])};
    }

    struct PaintWatch : QObject {
        bool painted = false;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                painted = true;
            return false;
        }
    } watch;
    const auto start = std::chrono::steady_clock::now();
    Window window;
    window.MSFlexGrid1->viewport()->installEventFilter(&watch);
    window.show();
    while (!watch.painted)
        QCoreApplication::processEvents();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("%.1f\n", ms);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc == 5 && std::strcmp(argv[1], "--open-window") == 0)
        return openWindow<Frm_Report>(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "--open-lecturer-window") == 0)
        return openWindow<Frm_Report_DN>(argc, argv);

    QCoreApplication app(argc, argv);
    bool literal = false, keep = false;
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--literal") == 0)
            literal = true;
        else if (std::strcmp(argv[i], "--keep") == 0)
            keep = true;
        else
            sizes.push_back(std::max(1, std::atoi(argv[i])));
    }
    if (sizes.empty())
        sizes = {800, 3200};

    QTemporaryDir dir;
    dir.setAutoRemove(!keep);
    if (keep)
        std::fprintf(stderr, "rostela_bench: databases in %s\n", qPrintable(dir.path()));
    std::vector<SizeFigures> all;
    try {
        for (int size : sizes) {
            const QString path = dir.filePath(QStringLiteral("bench-%1.mdb").arg(size));
            createDatabaseFile(path);
            all.push_back(benchOne(size, path, QCoreApplication::applicationFilePath().toStdString(), literal));
            std::fprintf(stderr, "rostela_bench: %d courses measured\n", size);
        }
    } catch (const DbError &e) {
        std::fprintf(stderr, "rostela_bench: %s\n", qPrintable(e.description()));
        return 1;
    } catch (const AppError &e) {
        std::fprintf(stderr, "rostela_bench: %s\n", qPrintable(e.description()));
        return 1;
    }

    std::printf("Generation run and its store against the floor: the same rows inserted through the\n"
                "SQLite C API, one prepared statement, one transaction. Medians of %d turns; each ratio\n"
                "is the median of the ratios within one turn.\n",
        kRepeats);
    std::printf("%8s %7s %9s %9s %9s %10s %12s %9s %9s", "courses", "rows", "run ms", "store ms", "floor ms",
        "run/floor", "store/floor", "check ms", "findings");
    if (literal)
        std::printf(" %11s %12s  %s", "literal ms", "literal/run", "same rows");
    std::printf("\n");
    for (const SizeFigures &f : all) {
        std::printf("%8d %7d %9.1f %9.1f %9.1f %10.2f %12.2f %9.1f %9d", f.size, f.rows, f.runMs, f.storeMs, f.floorMs,
            f.runRatio, f.storeRatio, f.checkMs, f.findings);
        if (literal)
            std::printf(
                " %11.1f %12.1f  %s", f.literalMs, f.literalMs / f.runMs, f.literalSame ? "yes" : "no (mended)");
        std::printf("\n");
    }
    std::printf("\nWhole processes (median of %d): exports to CSV, and the windows from their\n"
                "construction to their first paint (offscreen); peak resident memory of each process.\n",
        kProcessRepeats);
    std::printf(
        "%8s %16s %18s %16s %18s\n", "courses", "course export", "lecturer export", "course window", "lecturer window");
    for (const SizeFigures &f : all) {
        auto cell = [](const ProcessFigure &p) {
            char text[64];
            std::snprintf(text, sizeof text, "%.2f s %5.0f MB%s", p.seconds, p.megabytes, p.ok ? "" : " FAILED");
            return std::string(text);
        };
        std::printf("%8d %16s %18s %16s %18s\n", f.size, cell(f.courseExport).c_str(), cell(f.lecturerExport).c_str(),
            cell(f.window).c_str(), cell(f.lecturerWindow).c_str());
    }
    return 0;
}
