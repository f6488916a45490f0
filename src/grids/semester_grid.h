#pragma once
// The timetable of one curriculum semester, for its students: a column per course
// of that semester in one term, a row per date on which the semester has a
// meeting, each entry the meeting number and the clock times of its session pair.
// A semester's few courses across and its dates down fit one page.
#include "grids/course_grid.h"

namespace rostela {

// One meeting: the sessions of one course on one date with one meeting number.
struct SemesterMeeting {
    QString kodeTawar;
    QString namaMk;
    QString namaDn;
    QDate tanggal;
    int firstSession = 0;
    int lastSession = 0;
    QTime mulai;   // start of the first session; invalid when it has no clock time
    QTime selesai; // end of the last session
    qint64 pertemuanKe = 0;
    QString ruang; // the rooms of its sessions, "R101" or "R101, R102"; empty without rooms
};

struct SemesterTimetable {
    QString semesterMk;
    QVector<OfferedCourseRow> courses; // the semester's offered courses, in the course view's order
    QVector<SemesterMeeting> meetings; // by date, first session, then course order
};

// The curriculum semesters of the term's offered courses, in number order.
QStringList curriculumSemesters(const QVector<OfferedCourseRow> &offered);
QStringList curriculumSemesters(const QSqlDatabase &db, const QString &tahun, const QString &semesterDigit);

// The meetings of the courses of `semesterMk` among `timetable`, the course view's rows,
// each with its rooms from `rooms` (termRoomCodes()).
SemesterTimetable semesterTimetable(const QVector<CourseTimetableRow> &timetable,
    const QVector<OfferedCourseRow> &offered, const QString &semesterMk, const QHash<QString, QString> &rooms = {});
SemesterTimetable querySemesterTimetable(
    const QSqlDatabase &db, const QString &tahun, const QString &semesterDigit, const QString &semesterMk);

// " 3- 09:00-11:40"
QString semesterEntryText(const SemesterMeeting &meeting);

// Row 1 the course names, row 2 their lecturers; from row 3 one row per date, its
// month in column 1 (merged down a month's dates) and weekday and day in column 2;
// from column 3 one column per course; a meeting's rooms after its entry, on its line.
// The empty message when the semester has no course.
TimetableGrid buildSemesterGrid(const SemesterTimetable &semester, const QLocale &locale);
// The dates of the grid's rows, in order.
QVector<QDate> semesterDates(const SemesterTimetable &semester);

TimetableGrid loadSemesterGrid(const QSqlDatabase &db, const QString &tahun, const QString &semesterDigit,
    const QString &semesterMk, const QLocale &locale);

} // namespace rostela
