#pragma once
// The timetable of one curriculum semester, for its students: a row per course of
// that semester in one term, a column per date on which the semester has a
// meeting, each entry the meeting number and the clock times of its session pair.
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
};

struct SemesterTimetable {
    QString semesterMk;
    QVector<OfferedCourseRow> courses; // the semester's offered courses, in the course view's order
    QVector<SemesterMeeting> meetings; // by date, first session, then course order
};

// The curriculum semesters of the term's offered courses, in number order.
QStringList curriculumSemesters(const QVector<OfferedCourseRow> &offered);
QStringList curriculumSemesters(const QSqlDatabase &db, const QString &tahun, const QString &semesterDigit);

// The meetings of the courses of `semesterMk` among `timetable`, the course view's rows.
SemesterTimetable semesterTimetable(
    const QVector<CourseTimetableRow> &timetable, const QVector<OfferedCourseRow> &offered, const QString &semesterMk);
SemesterTimetable querySemesterTimetable(
    const QSqlDatabase &db, const QString &tahun, const QString &semesterDigit, const QString &semesterMk);

// " 3- 09:00-11:40"
QString semesterEntryText(const SemesterMeeting &meeting);

// Rows 1 and 2 the month and day of each date column; row 2 also the column titles;
// from row 3 one row per course: name, credit units, lecturer. The empty message
// when the semester has no course.
TimetableGrid buildSemesterGrid(const SemesterTimetable &semester, const QLocale &locale);

TimetableGrid loadSemesterGrid(const QSqlDatabase &db, const QString &tahun, const QString &semesterDigit,
    const QString &semesterMk, const QLocale &locale);

} // namespace rostela
