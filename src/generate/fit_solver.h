#pragma once
// Fitting every meeting of a term between its first and last day of lectures,
// as a constraint model, or saying with numbers why it cannot be done.
#include "generate/meeting_placement.h"
#include "generate/room_assignment.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <atomic>
#include <functional>

namespace rostela {

// The first session of every pair a meeting may take: the pairs the sequential method uses.
inline constexpr int kSaturdayPairs[] = {4, 6};
inline constexpr int kSundayPairs[] = {1, 3, 5};
inline constexpr int kDefaultFitTimeLimitMs = 10000;

// How a course's meetings lie in the term: weeks ÷ meetings apart, as early as the
// rules allow, or wherever the search puts them first.
enum class FitSpread { Even, Compact, Off };

// What the search looks for: the first timetable it finds, or among all timetables the one
// that keeps the most meetings of the reference on their slots (a repair after the inputs
// changed). With FewestMoved, a course's meetings are alike: a reference or pinned row names
// a slot the course holds, whatever its meeting number, and a course may meet twice a date.
enum class FitObjective { First, FewestMoved };

struct FitRequest {
    QList<OfferedCourse> courses; // in list order, each with its lecturer's unavailable dates
    QDate firstDay;
    QDate lastDay;
    QList<QDate> holidays;
    // Per offer code, the sessions other terms' rows take from its students or its
    // lecturers, as Julian day * 64 + session number.
    QHash<QString, QSet<qint64>> busy;
    int timeLimitMs = kDefaultFitTimeLimitMs;
    FitSpread spread = FitSpread::Even;
    quint32 seed = 0; // another seed, another timetable; the same seed, the same one
    // Meetings that stay where they are (one row per meeting: its first session).
    QList<JadualRow> pinned;
    // An earlier timetable: a meeting tries its slot there first.
    QList<JadualRow> reference;
    FitObjective objective = FitObjective::First;
    // The programme's rooms: with any, every meeting takes one that holds its students
    // (OfferedCourse::students), is open on its date and free in both its sessions, and
    // the rows carry it. `roomUse`: other terms' rows that hold a room.
    QList<Room> rooms;
    QList<RoomUse> roomUse;
    bool preferSameRoom = true; // a course keeps one room where the search can
    const std::atomic_bool *cancel = nullptr; // polled while solving
    // Meetings placed so far (the most the search has seen) and their total.
    // Called from the thread that solves, at most every few tens of milliseconds.
    std::function<void(int placed, int total)> progress;
};

enum class FitStatus {
    Fitted,
    Refused,    // a counting bound or the data rule it out before solving
    Infeasible, // the solver proved that no timetable exists
    TimedOut,
    Cancelled,
};

// A group of meetings that cannot fit in the session pairs open to it.
struct FitShortfall {
    enum class Kind {
        Semester,      // a semester's meetings against the term's pairs
        Lecturer,      // a lecturer's meetings against the pairs of his free dates
        Course,        // a course's meetings against the pairs of its lecturer's free dates
        SemesterDates, // a semester's meetings against what its courses can fill date by date
        LecturerDates, // a lecturer's meetings against what his courses can fill date by date
        Together,      // courses that may not share a pair, on the dates they can meet
        DateLecturers, // what semesters must hold on a date against what its free lecturers can teach
    };
    Kind kind = Kind::Semester;
    QString who;       // as the text names it
    int needed = 0;    // meetings
    int available = 0; // session pairs
    QString detail;    // the dates that fall short, for the date-by-date kinds
    QStringList courses;   // offer codes, for Together
    QStringList lecturers; // for DateLecturers
    QString text() const;
};

// A course the search failed on, and how often.
struct FitConflict {
    QString kodeTawar;
    QString name;
    int count = 0;
};

struct FitResult {
    FitStatus status = FitStatus::Refused;
    QList<JadualRow> rows;          // when fitted: course by course in list order, two rows per meeting, with its room
    QList<OfferedCourse> skipped;   // courses without meetings, in list order
    QList<FitShortfall> shortfalls; // when refused by a counting bound
    int meetings = 0;               // meetings to place
    int sessionPairs = 0;           // session pairs of the term
    QString whyNot;                 // the user's text when not fitted
    // When timed out: the most meetings the search had placed at once, as rows, and the
    // courses it failed on, most often first.
    QList<JadualRow> partialRows;
    int partialMeetings = 0;
    QList<FitConflict> conflicts;
    // When proved impossible: courses that cannot all fit together, in list order; without
    // any one of them the rest fit.
    QList<OfferedCourse> core;
    bool coreMinimal = false; // every smaller set was shown to fit within the time limit
    int parts = 0;            // independent parts the term fell into
    // With FewestMoved, when fitted: meetings of the reference whose course no longer holds
    // their slot; no timetable moves fewer than `movedBound`; `movedProved` when the search
    // showed that none moves fewer than `moved` (then movedBound == moved).
    int moved = 0;
    int movedBound = 0;
    bool movedProved = false;
};

// The candidate dates: Saturdays and Sundays from first to last day, holidays left out.
QList<QDate> fitDates(const QDate &firstDay, const QDate &lastDay, const QList<QDate> &holidays);

FitResult fitTimetable(const FitRequest &request);

} // namespace rostela
