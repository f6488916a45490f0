#pragma once
// What changed in a term's timetable since one of its published versions, meeting
// by meeting, as the lecturers were told it and as their calendars hold it.
#include "data/term.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QSqlDatabase>
#include <QString>

namespace rostela {

struct ScheduleChange {
    // RoomChanged: the same date and pair in another room.
    enum class Kind { Moved, Added, Removed, RoomChanged };
    Kind kind = Kind::Moved;
    QString kodeTawar;
    int pertemuan = 0;
    QString namaMk;
    QString kodeDn;
    QString namaDn;
    QDate oldDate; // invalid when added
    int oldSession = 0;
    QDate newDate; // invalid when removed
    int newSession = 0;
    QString oldHours; // "14:00 – 16:40", empty without clock times
    QString newHours;
    QString oldRoom; // the room's code; empty without one
    QString newRoom;
};

// The meetings whose date, pair or room differs between version `version` and the
// stored timetable, by lecturer name, then by date: per course, a meeting on the
// same date and pair is unchanged whatever its number, the others are paired in
// date order as moves (numbered as now), the rest added or removed. Throws AppError when the version does not exist, DbError
// when reading fails.
QList<ScheduleChange> changesSince(const QSqlDatabase &db, const Term &term, int version);

// The meetings of the version (by offer code and number, as the calendars know
// them) that the stored timetable no longer holds: to be cancelled there.
QSet<QPair<QString, int>> meetingsGoneSince(const QSqlDatabase &db, const Term &term, int version);

// Per meeting, how often its date, pair or room changed from one published version to
// the next and from the last one to the stored timetable: the SEQUENCE of its
// calendar event.
QHash<QPair<QString, int>, int> meetingSequences(const QSqlDatabase &db, const Term &term);

// Whether the term has a published version of that number.
bool versionExists(const QSqlDatabase &db, const Term &term, int version);

// The lines of a change list: lecturer, course, meeting, old date and pair, new
// date and pair (each with its room when it has one), kind, separated by tabs, one per change.
QStringList changeLines(const QList<ScheduleChange> &changes);

} // namespace rostela
