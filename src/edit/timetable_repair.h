#pragma once
// Repairing a stored timetable after its inputs changed: every meeting that
// breaks no rule stays, pinned ones never move, and the fewest others move so
// that the check finds nothing afterwards.
#include "edit/timetable_edit.h"
#include "generate/fit_solver.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <atomic>
#include <functional>

namespace rostela {

inline constexpr const char *kRepairLabel = "Perbaiki Jadwal";
inline constexpr const char *kMsgNothingToRepair = "Jadwal tidak perlu diperbaiki: pemeriksaan tidak menemukan apa pun.";
inline constexpr int kDefaultRepairTimeLimitMs = 10000;

// One meeting the repair moves, adds or takes away, or gives another room on its date.
struct RepairMove {
    enum class Kind { Moved, Added, Removed, Room };
    Kind kind = Kind::Moved;
    QString kodeTawar;
    QString namaMk;
    QString namaDn;
    int pertemuan = 0; // its number before (moved, removed) or after (added)
    QDate oldDate;     // invalid when added
    int oldSession = 0;
    QDate newDate; // invalid when removed
    int newSession = 0;
    QString reason; // why it had to go, empty when it was moved to make room
    QString oldRoom; // room codes, with rooms; empty for none
    QString newRoom;
};

struct RepairPlan {
    Term term;
    bool possible = false;
    QString refusal;          // why no repair exists, with numbers
    TimetableChange change;   // what storing it writes; one step to undo
    QList<RepairMove> moves;  // grouped by lecturer (by name), then by old or new date
    int moved = 0;            // meetings of the stored timetable on another date or pair
    int mustMove = 0;         // a lower bound: no repair moves fewer
    bool optimal() const { return possible && moved == mustMove; }
    bool nothingToDo() const { return possible && moves.isEmpty(); }
};

struct RepairOptions {
    int timeLimitMs = kDefaultRepairTimeLimitMs;
    // Try moving only what must move before the model; off, the model always runs (to measure it).
    bool quickFirst = true;
    const std::atomic_bool *cancel = nullptr;
    // Runs the fitting model, which may search up to the time limit: a window runs it in a
    // worker and stays responsive. Empty: fitTimetable, here.
    std::function<FitResult(const FitRequest &)> solve;
};

// Plans the repair of the term's stored timetable; reads only. Throws DbError.
RepairPlan planRepair(const QSqlDatabase &db, const Term &term, const RepairOptions &options = {});

// Stores a planned repair as one step to undo; refused, nothing stored, when the
// stored timetable changed since it was planned.
EditOutcome storeRepair(const QSqlDatabase &db, const RepairPlan &plan);

// "Aljabar pertemuan 3: Sabtu 13 Mar 2004 sesi 4-5 → Sabtu 20 Mar 2004 sesi 6-7".
QString repairMoveText(const RepairMove &move);
// "R1 → R2"; the room alone when it stays; empty without rooms.
QString repairRoomText(const RepairMove &move);
// The moves as lines under one heading per lecturer, and a closing count.
QStringList repairLines(const RepairPlan &plan);

} // namespace rostela
