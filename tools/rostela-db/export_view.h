#pragma once
#include <QStringList>

// rostela-db export DB --view course|lecturer [--year YYYY --semester GANJIL|GENAP] [--output FILE]
// `args` are the words after "export". Returns the exit status.
int runExportCommand(const QStringList &args);
