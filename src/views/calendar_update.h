#pragma once
// Calendar updates: only the files of the lecturers a change since a published
// version touches, which their calendar programs apply over the old ones.
#include "data/term.h"
#include "output/output_file.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QVector>

namespace rostela {

// The calendar files of the lecturers whose meetings of `term` changed since
// published version `version`: every meeting of theirs with its SEQUENCE, the
// moved ones raised, and those taken away as cancelled events. Throws AppError
// when the version does not exist, DbError when reading fails.
QVector<NamedDocument> calendarUpdateFiles(const QSqlDatabase &db, const Term &term, int version, const QDateTime &stamp);

} // namespace rostela
