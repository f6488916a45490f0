#pragma once
// Seeded random term programmes written into a database, for comparing the
// generation run with its literal twin and for the benchmark.
#include "generate/generation_run.h"

#include <QSqlDatabase>

struct ProgrammeShape {
    int offeredCourses = 10;
    bool messy = true; // missing rows, duplicate offers, odd terms, same names, odd characters
};

// Empties every table the run reads or writes and fills them with a programme;
// returns the request of a run for its term.
rostela::RunRequest writeRandomProgramme(const QSqlDatabase &db, quint32 seed, const ProgrammeShape &shape);

// A programme as offices have them: an odd term with curriculum semesters 1, 3,
// 5 and 7, 12 to 20 credit units each in courses of 2 or 3, 24 lecturers
// teaching 1 to 3 courses, 16 to 18 weeks, three holidays, a few days off.
rostela::RunRequest writeRealisticProgramme(const QSqlDatabase &db, quint32 seed);
