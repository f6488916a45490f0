#pragma once
// A lecturer's meetings as an iCalendar file (RFC 5545), for any calendar program.
#include "grids/semester_grid.h"
#include "output/teaching_list.h"

#include <QDateTime>
#include <QHash>
#include <QIODevice>

namespace rostela {

// A meeting's UID: its offer code and number, so that a moved meeting is the
// same event in the calendar it was sent to.
QString meetingUid(const QString &kodeTawar, int pertemuan);

// What an update of a calendar says beyond the meetings themselves: how often
// each meeting (by UID) was moved since it was first sent, and the meetings
// taken away since, sent as cancelled.
struct CalendarRevision {
    QHash<QString, int> sequence; // by UID; 0 when not given
    QVector<TeachingMeeting> cancelled;
    QHash<QString, int> cancelledSequence; // by UID, for the cancelled ones
};

// One VEVENT per meeting of `lists` (all of one lecturer), in Asia/Jakarta time.
// `stamp` is the DTSTAMP of every event. Throws OutputError when `out` refuses.
void writeLecturerCalendar(const QVector<TeachingList> &lists, const QDateTime &stamp, QIODevice &out,
    const CalendarRevision &revision = {});

// Every meeting of one curriculum semester of a term, for its students.
void writeSemesterCalendar(
    const SemesterTimetable &semester, const QString &termName, const QDateTime &stamp, QIODevice &out);

// "0012-Budi-Santoso.ics": the lecturer's code and name, safe in any folder.
QString calendarFileName(const TeachingList &list);

// The lists grouped by lecturer (a lecturer may teach in several terms).
QVector<QVector<TeachingList>> listsByLecturer(const QVector<TeachingList> &lists);

// Text escaped as a TEXT value: backslash, semicolon, comma and line breaks.
QString icsEscaped(const QString &text);
// One content line, folded at 75 octets without splitting a character, CRLF-ended.
QByteArray icsFolded(const QString &line);

} // namespace rostela
