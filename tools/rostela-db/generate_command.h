#pragma once
#include <QStringList>

// rostela-db generate DB --year YYYY --semester GANJIL|GENAP --first YYYY-MM-DD --last YYYY-MM-DD
// `args` are the words after "generate". Prints the row count and the check of
// the stored timetable. Returns the exit status: 0 generated without findings,
// 1 refused, 2 usage or database error, 3 generated and stored with findings.
int runGenerateCommand(const QStringList &args);
