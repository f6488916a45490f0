#pragma once
// Seeded programmes shaped like a real study programme's term: a few active
// curriculum semesters with a plausible load, lecturers with one to three
// courses, a handful of holidays and unavailable dates.
#include "generate/generation_run.h"

#include <QList>
#include <QSqlDatabase>

struct PlausibleShape {
    QList<int> semesters {1, 3, 5, 7};
    int minUnits = 12; // credit units per curriculum semester
    int maxUnits = 20;
    int minCourseUnits = 2;
    int maxCourseUnits = 3;
    int coursesPerSemester = 0; // when set: this many courses, their units drawn to add up near the target
    int minWeeks = 16;
    int maxWeeks = 18;
    int lecturers = 24; // more are added when they cannot carry the courses
    int maxCoursesPerLecturer = 3;
    int holidays = 3; // weekend dates inside the term
    int offDays = 6;  // lecturers' unavailable weekend dates inside the term
    int fillPercent = 95; // the most of the session pairs left by the holidays a semester's meetings fill
};

struct PlausibleProgramme {
    QString year;
    QString semesterDigit;
    QDate firstDay;
    QDate lastDay;
    int weeks = 0;
    QList<rostela::OfferedCourse> courses; // with their lecturers' unavailable dates
    QList<QDate> holidays;
};

PlausibleProgramme plausibleProgramme(quint32 seed, const PlausibleShape &shape = {});

// Empties the tables the run reads and writes and stores the programme in them.
void writeProgramme(const QSqlDatabase &db, const PlausibleProgramme &programme);

// The request of a run for the programme's term.
rostela::RunRequest runRequestOf(const PlausibleProgramme &programme);

// Rooms of mixed sizes and 10 to 90 students per course (seeded): as many rooms of 100
// seats as curriculum semesters (or `largeRooms` of them: fewer make the large rooms
// scarce in the busiest slots), three of 50, three of 30.
void writePlausibleRooms(
    const QSqlDatabase &db, const PlausibleProgramme &programme, quint32 seed, int largeRooms = -1);
