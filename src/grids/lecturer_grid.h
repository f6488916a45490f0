#pragma once
// The lecturer timetable grid: a block of eight session rows per lecturer, one
// column per teaching date, each entry the clock times of the session taught.
#include "grids/timetable_grid.h"

#include <QSqlDatabase>
#include <QTime>

namespace rostela {

// One row of either lecturer query.
struct LecturerTimetableRow {
    QString namaDn; // empty when the offered course or its lecturer is missing
    QDate tanggal;
    QTime mulai; // invalid when the session has no clock time
    QTime selesai;
    QString namaMk; // the course taught, for the entry's tip; empty when missing
    QString kodeTawar;
    int pertemuan = 0;
    int session = 0;
};

// Every stored session of one term, ordered by lecturer name, date and start time.
QVector<LecturerTimetableRow> queryLecturerTimetableByLecturer(
    const QSqlDatabase &db, const QString &tahun, const QString &semesterDigit);
// The same rows ordered by date, lecturer name and start time.
QVector<LecturerTimetableRow> queryLecturerTimetableByDate(
    const QSqlDatabase &db, const QString &tahun, const QString &semesterDigit);

// "Session -  3"
QString sessionLabel(int blockRow);
// The block row (1 to 7) of a session starting at `start`, or 0 when it is none of the seven.
int blockRowOfStart(const QTime &start);
// "09:00-10:20"
QString lecturerEntryText(const LecturerTimetableRow &row);

// What an entry cell holds: the clock times alone, or the course taught under them,
// so a lecturer reads from his timetable what he teaches.
enum class LecturerCells { Times, TimesAndCourses };

// "09:00-10:20", and with the course "09:00-10:20\nKalkulus".
QString lecturerEntryText(const LecturerTimetableRow &row, LecturerCells cells);

TimetableGrid buildLecturerGrid(const QVector<LecturerTimetableRow> &byLecturer,
    const QVector<LecturerTimetableRow> &byDate, const QLocale &locale, LecturerCells cells = LecturerCells::Times);

// Both queries for the term, then the grid. Throws DbError when a query fails.
TimetableGrid loadLecturerGrid(const QSqlDatabase &db, const QString &tahun, const QString &semesterDigit,
    const QLocale &locale, LecturerCells cells = LecturerCells::Times, GridUse use = GridUse::Window);

} // namespace rostela
