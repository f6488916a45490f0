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
