// rostela_bench [--literal] [--keep] [SIZE...]: for generated programmes of 800, 3,200
// and 12,800 offered courses (or the sizes given),
// - the whole generation run (validate, compute, store, check what it stored)
//   and its store alone against the floor: the same rows inserted through the
//   SQLite C API; and the check of the stored timetable on its own, as the
//   command-line check does it (read and judge);
// - the run as a whole process (`rostela-db generate`) against the floor as a
//   whole process (a program that links SQLite only and inserts the same rows);
// - on a throw-away PostgreSQL server as the tests start it (up to 3,200 courses,
//   and the copy at every size): `rostela-db copy` of the file to the server, and the
//   run on the server against the run on the file, turn by turn;
// - the course and lecturer exports (CSV; the course PDF and workbook from 3,200
//   on) and the two windows, each as a whole process: wall time and peak memory; a
//   window is timed from its construction to its first paint.
// --literal adds the literal run that asks SQL for the working view at every
// meeting; it takes minutes at 800 courses. --keep leaves the databases behind
// and names their folder, for a profiler. `--programme SIZE PATH` only writes the
// programme of SIZE courses and its run into a new file PATH and prints the
// arguments that open its windows, for a profiler or paired runs:
// `rostela_bench --open-window PATH YEAR DIGIT`, `--open-lecturer-window PATH`.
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
#include "test_server.h"
#include "views/frm_report.h"
#include "views/frm_report_dn.h"
#include "views/frozen_grid_view.h"

#include <QApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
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

// "0.55 s    57 MB"
std::string cell(const ProcessFigure &p)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.2f s %5.0f MB%s", p.seconds, p.megabytes, p.ok ? "" : " FAILED");
    return std::string(text);
}

struct SizeFigures {
    int size = 0;
    int rows = 0;
    double runMs = 0, storeMs = 0, floorMs = 0, runRatio = 0, storeRatio = 0, checkMs = 0, literalMs = -1;
    int findings = 0;
    bool literalSame = false;
    // Whole processes: the run and the floor; the run on the server and on the file; the copy.
    double wholeRunS = 0, wholeFloorS = 0, wholeRatio = 0;
    double serverRunS = -1, fileRunS = 0, serverRatio = 0, copyS = -1;
    bool wholeOk = true, serverOk = true;
    ProcessFigure courseExport, lecturerExport, window, lecturerWindow, coursePdf, courseWorkbook;
    bool documents = false;
};

constexpr int kServerUpTo = 3200;
constexpr int kDocumentsFrom = 3200;

// Runs `first` and `second` by turns; the medians of each and of the ratio within a turn.
void pairedTurns(const std::vector<std::string> &first, const std::vector<std::string> &second, double &firstS,
    double &secondS, double &ratio, bool &ok)
{
    std::vector<double> a, b, r;
    for (int i = 0; i < kRepeats; ++i) {
        const ChildRun one = runChild(first);
        const ChildRun two = runChild(second);
        // The run exits 3 when its check has findings; that is a finished run.
        ok = ok && (one.exitCode == 0 || one.exitCode == 3) && (two.exitCode == 0 || two.exitCode == 3);
        a.push_back(one.wallMs / 1000.0);
        b.push_back(two.wallMs / 1000.0);
        r.push_back(one.wallMs / two.wallMs);
    }
    firstS = medianOf(a);
    secondS = medianOf(b);
    ratio = medianOf(r);
}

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

    // The run as a whole process against the floor as one, by turns.
    const std::string rowsFile = db_ + ".rows";
    {
        std::ofstream out(rowsFile);
        for (const FloorRow &row : floorRows)
            out << row.kodeTawar << '\t' << row.tanggal << '\t' << row.session << '\t' << row.pertemuan << '\n';
    }
    const auto generateOn = [&](const std::vector<std::string> &store) {
        std::vector<std::string> argv {ROSTELA_DB_TOOL, "generate"};
        argv.insert(argv.end(), store.begin(), store.end());
        for (const std::string &a : {std::string("--year"), year, std::string("--semester"), semester,
                 std::string("--first"), dateToText(request.firstDay).toStdString(), std::string("--last"),
                 dateToText(request.lastDay).toStdString()})
            argv.push_back(a);
        return argv;
    };
    pairedTurns(generateOn({db_}), {ROSTELA_FLOOR_TOOL, db_, rowsFile}, f.wholeRunS, f.wholeFloorS, f.wholeRatio,
        f.wholeOk);
    // The floor leaves the timetable without its run; the run puts both back.
    runChild(generateOn({db_}));

    // The same programme on the server: copied there (a new database each time), then run there and here.
    {
        std::vector<double> copies;
        rostela::StoreLocation store;
        for (int i = 0; i < kProcessRepeats; ++i) {
            if (i > 0)
                TestServer::instance().dropDatabase(store);
            store = TestServer::instance().createDatabase(true);
            const ChildRun run = runChild({ROSTELA_DB_TOOL, "copy", db_, "--database", store.text().toStdString()});
            f.serverOk = f.serverOk && run.exitCode == 0;
            copies.push_back(run.wallMs / 1000.0);
        }
        f.copyS = medianOf(copies);
        if (size <= kServerUpTo)
            pairedTurns(generateOn({"--database", store.text().toStdString()}), generateOn({db_}), f.serverRunS,
                f.fileRunS, f.serverRatio, f.serverOk);
        TestServer::instance().dropDatabase(store);
    }
    f.courseExport = measureProcess(
        {ROSTELA_DB_TOOL, "export", db_, "--view", "course", "--year", year, "--semester", semester, "--output", csv});
    f.lecturerExport = measureProcess({ROSTELA_DB_TOOL, "export", db_, "--view", "lecturer", "--output", csv});
    if (size >= kDocumentsFrom) {
        f.documents = true;
        f.coursePdf = measureProcess({ROSTELA_DB_TOOL, "export", db_, "--view", "course", "--year", year, "--semester",
            semester, "--format", "pdf", "--output", db_ + ".pdf"});
        f.courseWorkbook = measureProcess({ROSTELA_DB_TOOL, "export", db_, "--view", "course", "--year", year,
            "--semester", semester, "--format", "xlsx", "--output", db_ + ".xlsx"});
    }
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

int writeProgramme(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QString path = QString::fromLocal8Bit(argv[3]);
    try {
        createDatabaseFile(path);
        openDatabaseFile(path);
        const QSqlDatabase db = Conn_DB();
        const int size = std::max(1, std::atoi(argv[2]));
        const RunRequest request = writeRandomProgramme(db, quint32(size), ProgrammeShape {size, false});
        const RunResult result = runGeneration(db, request);
        if (!result.done)
            throw AppError(-1, result.refusal);
        std::printf("%s %s %s\n", qPrintable(path), qPrintable(request.year.trimmed()), qPrintable(request.semesterDigit));
    } catch (const DbError &e) {
        std::fprintf(stderr, "rostela_bench: %s\n", qPrintable(e.description()));
        return 1;
    } catch (const AppError &e) {
        std::fprintf(stderr, "rostela_bench: %s\n", qPrintable(e.description()));
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc == 4 && std::strcmp(argv[1], "--programme") == 0)
        return writeProgramme(argc, argv);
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
        sizes = {800, 3200, 12800};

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
    std::printf("\nThe run as a whole process (rostela-db generate: start, read, compute, store, check)\n"
                "against the floor as a whole process (start, read the rows, insert them through the\n"
                "SQLite C API); and on a PostgreSQL server as the tests start one: the copy of the file\n"
                "to it (median of %d) and the run there against the run on the file, by turns (median of\n"
                "%d; each ratio the median of the ratios within one turn).\n",
        kProcessRepeats, kRepeats);
    std::printf("%8s %9s %9s %10s %9s %11s %11s %13s\n", "courses", "run s", "floor s", "run/floor", "copy s",
        "server s", "file s", "server/file");
    for (const SizeFigures &f : all) {
        std::printf("%8d %9.2f %9.2f %10.2f %9.2f", f.size, f.wholeRunS, f.wholeFloorS, f.wholeRatio, f.copyS);
        if (f.serverRunS >= 0)
            std::printf(" %11.2f %11.2f %13.2f", f.serverRunS, f.fileRunS, f.serverRatio);
        else
            std::printf(" %11s %11s %13s", "-", "-", "-");
        std::printf("%s\n", f.wholeOk && f.serverOk ? "" : "  FAILED");
    }

    std::printf("\nWhole processes (median of %d): exports to CSV, and the windows from their\n"
                "construction to their first paint (offscreen); peak resident memory of each process.\n",
        kProcessRepeats);
    std::printf(
        "%8s %16s %18s %16s %18s\n", "courses", "course export", "lecturer export", "course window", "lecturer window");
    for (const SizeFigures &f : all) {
        std::printf("%8d %16s %18s %16s %18s\n", f.size, cell(f.courseExport).c_str(), cell(f.lecturerExport).c_str(),
            cell(f.window).c_str(), cell(f.lecturerWindow).c_str());
    }
    std::printf("\nThe course view's documents as whole processes (median of %d): wall time, peak memory.\n",
        kProcessRepeats);
    std::printf("%8s %18s %18s\n", "courses", "course PDF", "course workbook");
    for (const SizeFigures &f : all) {
        if (!f.documents)
            continue;
        std::printf("%8d %18s %18s\n", f.size, cell(f.coursePdf).c_str(), cell(f.courseWorkbook).c_str());
    }
    return 0;
}
