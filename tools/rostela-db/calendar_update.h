#pragma once
#include "data/term.h"
#include "output/output_file.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QVector>

// The calendar files of the lecturers whose meetings of `term` changed since
// published version `version`: every meeting of theirs with its SEQUENCE, the
// moved ones raised, and those taken away as cancelled events. Throws AppError
// when the version does not exist, DbError when reading fails.
QVector<rostela::NamedDocument> calendarUpdateFiles(
    const QSqlDatabase &db, const rostela::Term &term, int version, const QDateTime &stamp);
