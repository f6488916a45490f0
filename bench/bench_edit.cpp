// rostela_bench_edit [SIZE]: for a generated programme of 3,200 offered courses
// (or SIZE), the time to judge every date and pair of the term for one dragged
// meeting (the colours of a drag), over many meetings of the term, and the time
// to read the term's timetable once for that (when a view opens or reloads).
#include "data/database.h"
#include "data/db_error.h"
#include "edit/grid_targets.h"
#include "edit/timetable_edit.h"
#include "generate/generation_run.h"
#include "grids/course_grid.h"
#include "grids/lecturer_grid.h"
#include "random_programme.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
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

double quantile(std::vector<double> values, double q)
{
    std::sort(values.begin(), values.end());
    return values[size_t(double(values.size() - 1) * q)];
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int size = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3200;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench-edit.mdb"));
    try {
        createDatabaseFile(path);
        openDatabaseFile(path);
        QSqlDatabase db = Conn_DB();
        const RunRequest request = writeRandomProgramme(db, quint32(size), ProgrammeShape {size, false});
        const RunResult run = runGeneration(db, request);
        if (!run.done)
            throw AppError(-1, QStringLiteral("%1 courses refused: %2").arg(size).arg(run.refusal));
        const Term term {request.year.trimmed(), request.semesterDigit};

        std::vector<double> loads;
        std::unique_ptr<MeetingTargets> targets;
        for (int i = 0; i < 5; ++i)
            loads.push_back(millis([&] { targets = loadMeetingTargets(db, term); }));

        // Every 40th meeting of the term, each dragged three times.
        const QList<MeetingKey> meetings = meetingsOfRows(run.rows);
        std::vector<double> drags;
        int cells = 0, allowed = 0;
        for (int i = 0; i < meetings.size(); i += 40) {
            for (int turn = 0; turn < 3; ++turn) {
                QList<TargetVerdict> verdicts;
                drags.push_back(millis([&] { verdicts = moveChoices(*targets, meetings.at(i)); }));
                cells = int(verdicts.size());
                allowed = int(std::count_if(
                    verdicts.cbegin(), verdicts.cend(), [](const TargetVerdict &v) { return v.allowed(); }));
            }
        }
        // The same in the windows: every target cell of the course and the lecturer
        // grid, the swaps with other meetings judged in a screenful and its margins
        // (60 rows, 30 columns), as the window asks.
        const QRect inSight(QPoint(0, 0), QPoint(30, 60));
        const TimetableGrid courseGrid = loadCourseGrid(db, term.year, term.semester, QLocale());
        const TimetableGrid lecturerGrid = loadLecturerGrid(db, term.year, term.semester, QLocale());
        std::vector<double> courseCells, lecturerCells, noSwaps;
        for (int i = 0; i < meetings.size(); i += 200) {
            noSwaps.push_back(
                millis([&] { gridTargets(GridKind::Course, courseGrid, *targets, meetings.at(i), {}, QRect()); }));
            courseCells.push_back(
                millis([&] { gridTargets(GridKind::Course, courseGrid, *targets, meetings.at(i), {}, inSight); }));
            lecturerCells.push_back(
                millis([&] { gridTargets(GridKind::Lecturer, lecturerGrid, *targets, meetings.at(i), {}, inSight); }));
        }
        targets.reset();
        db = QSqlDatabase();
        closeDatabase();
        std::printf("Drag of one meeting: every date and pair of the term judged, %d offered courses,\n"
                    "%d timetable rows, %d meetings dragged three times each (the last: %d cells, %d allowed).\n",
            size, int(run.rows.size()), int(drags.size() / 3), cells, allowed);
        std::printf("%-34s %9s %9s %9s\n", "", "median ms", "p95 ms", "max ms");
        std::printf("%-34s %9.3f %9.3f %9.3f\n", "all cells for one dragged meeting", quantile(drags, 0.5),
            quantile(drags, 0.95), quantile(drags, 1.0));
        std::printf("%-34s %9.3f %9.3f %9.3f\n", "course grid cells (window)", quantile(courseCells, 0.5),
            quantile(courseCells, 0.95), quantile(courseCells, 1.0));
        std::printf("%-34s %9.3f %9.3f %9.3f\n", "lecturer grid cells (window)", quantile(lecturerCells, 0.5),
            quantile(lecturerCells, 0.95), quantile(lecturerCells, 1.0));
        std::printf("%-34s %9.3f\n", "course grid, no swaps", quantile(noSwaps, 0.5));
        std::printf("%-34s %9.1f %9.1f %9.1f\n", "reading the term once (view load)", quantile(loads, 0.5),
            quantile(loads, 0.95), quantile(loads, 1.0));
        std::printf("aim: all cells under 16 ms (one frame)\n");
    } catch (const DbError &e) {
        std::fprintf(stderr, "rostela_bench_edit: %s\n", qPrintable(e.description()));
        return 1;
    } catch (const AppError &e) {
        std::fprintf(stderr, "rostela_bench_edit: %s\n", qPrintable(e.description()));
        return 1;
    }
    return 0;
}
