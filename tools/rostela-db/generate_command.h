#pragma once
#include <QStringList>

// rostela-db generate DB --year YYYY --semester GANJIL|GENAP --first YYYY-MM-DD --last YYYY-MM-DD
// `args` are the words after "generate". Returns the exit status: 0 generated,
// 1 refused, 2 usage or database error.
int runGenerateCommand(const QStringList &args);
