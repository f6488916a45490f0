#pragma once
// `rostela-db sample`: a new database file holding a small, invented study programme.
#include <QString>

namespace rostela {

// Creates `path` as `createDatabaseFile` does and fills it with sample lecturers
// (photos in fotodosen/ beside it), courses, offered courses, holidays and
// unavailable dates, all in one transaction. On failure nothing is left behind
// and DbError or AppError is thrown.
void createSampleDatabase(const QString &path);

} // namespace rostela
