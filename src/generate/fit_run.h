#pragma once
// A generation run by the fitting method: the sequential run's checks, the whole
// term fitted in memory, stored only when every meeting fits. Three steps, so that
// a window can solve away from the thread that owns the connection.
#include "generate/fit_solver.h"
#include "generate/generation_run.h"

#include <QSqlDatabase>

namespace rostela {

inline constexpr const char *kMsgTimetableKept = "Jadwal yang tersimpan tidak diubah.";

struct FitOptions {
    int timeLimitMs = kDefaultFitTimeLimitMs;
    const std::atomic_bool *cancel = nullptr;
    std::function<void(int placed, int total)> progress;
};

// What the run has read before solving; `refused` when a check stops it there.
struct FitPlan {
    RunResult refused;  // done is false; messages set when the run stops before solving
    bool ready = false; // true: solve `request`
    QString year;       // without outer blanks
    QString semesterDigit;
    int weeks = 0;
    FitRequest request;
};

// Reads and checks; no change to the database.
FitPlan prepareFitRun(const QSqlDatabase &db, const RunRequest &request, const FitOptions &options = {});

// Stores a fitted timetable in one transaction and names the term it stored; for a
// term that does not fit, the refusal with its reasons, and nothing written.
RunResult finishFitRun(const QSqlDatabase &db, const FitPlan &plan, const FitResult &fit);

struct FitRunResult {
    RunResult run;
    FitResult fit;
    QList<OfferedCourse> courses; // as fitted, with their unavailable dates
};

// The three steps on one thread, for the tool and the benchmark.
FitRunResult runFitGeneration(const QSqlDatabase &db, const RunRequest &request, const FitOptions &options = {});

} // namespace rostela
