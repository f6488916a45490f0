#pragma once
// The texts of the error report.
#include "data/db_error.h"

namespace rostela {

// The message built from a connection error list, one entry after another.
QString adoErrorsText(const ErrorList &errors);

// "error number =<number>-><description>" for a failure with no provider errors.
QString errorNumberText(qint64 number, const QString &description);

} // namespace rostela
