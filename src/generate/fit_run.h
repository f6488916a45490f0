#pragma once
// A generation run by the fitting method: the sequential run's checks, the whole
// term fitted in memory, stored only when every meeting fits. Three steps, so that
// a window can solve away from the thread that owns the connection.
#include "generate/fit_solver.h"
#include "generate/generation_run.h"
#include "generate/room_assignment.h"

#include <QDateTime>
#include <QSqlDatabase>

namespace rostela {

inline constexpr const char *kMsgTimetableKept = "Jadwal yang tersimpan tidak diubah.";
// Asked after a sequential run that stored meetings after the last day.
inline constexpr const char *kMsgOfferFit
    = "Jalankan sekarang metode \"Muat dalam masa kuliah\", yang menempatkan semua pertemuan dalam masa kuliah?";

struct FitOptions {
    int timeLimitMs = kDefaultFitTimeLimitMs;
    FitSpread spread = FitSpread::Even;
    quint32 seed = 0;
    const std::atomic_bool *cancel = nullptr;
    std::function<void(int placed, int total)> progress;
    QDateTime ranAt; // stored as the run's time; the clock's when invalid
};

// What the run has read before solving; `refused` when a check stops it there.
struct FitPlan {
    RunResult refused;  // done is false; messages set when the run stops before solving
    bool ready = false; // true: solve `request`
    QString year;       // without outer blanks
    QString semesterDigit;
    int weeks = 0;
    FitRequest request;
    QDateTime ranAt;
    // The programme's rooms (also in `request`, which places meetings in them); the best
    // partial timetable gets its rooms from these before it is stored.
    QList<Room> rooms;
    QList<RoomUse> roomUse; // other terms'
    bool preferSameRoom = true;
};

// The bounds the rooms set: a course larger than every room, or more meetings of
// one size than its rooms have session pairs. Empty when the rooms can hold the term.
QString roomShortfall(const QList<OfferedCourse> &courses, const QList<Room> &rooms, int sessionPairs);

// Reads and checks; no change to the database.
FitPlan prepareFitRun(const QSqlDatabase &db, const RunRequest &request, const FitOptions &options = {});

// Stores a fitted timetable and its run in one transaction, checks it and names the
// term it stored; for a term that does not fit, the refusal with its reasons, and
// nothing written.
RunResult finishFitRun(const QSqlDatabase &db, const FitPlan &plan, const FitResult &fit);

// Stores the best partial timetable of a run that ran out of time, when the user asks for
// it: the meetings it placed, in one transaction with the run; the check then names the
// courses that miss meetings.
RunResult storePartialFit(const QSqlDatabase &db, const FitPlan &plan, const FitResult &fit);

struct FitRunResult {
    RunResult run;
    FitResult fit;
    QList<OfferedCourse> courses; // as fitted, with their unavailable dates
};

// The three steps on one thread, for the tool and the benchmark; with `keepPartial`, a run
// that runs out of time stores its best partial timetable.
FitRunResult runFitGeneration(
    const QSqlDatabase &db, const RunRequest &request, const FitOptions &options = {}, bool keepPartial = false);

} // namespace rostela
