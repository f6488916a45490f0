#pragma once
// `rostela-db sample`: a new database file holding a small, invented study programme.
#include "data/store.h"

#include <QString>

namespace rostela {

// Creates `store` as `createStore` does and fills it with sample lecturers (photos
// in `photoFolder`), courses, offered courses, holidays and unavailable dates, all
// in one transaction. On failure nothing is left behind and DbError or AppError is thrown.
void createSampleDatabase(const StoreLocation &store, const QString &photoFolder);

} // namespace rostela
