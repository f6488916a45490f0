#pragma once
#include <QStringList>

// rostela-db repair DB [--year YYYY --semester GANJIL|GENAP] [--time-limit SECONDS] [--dry-run]
// `args` are the words after "repair". Prints the meetings the repair moves,
// grouped by lecturer, and stores the repair unless --dry-run is given.
// Returns 0 when repaired (or nothing to repair), 1 when no repair exists, 2 on
// a usage or database error.
int runRepairCommand(const QStringList &args);
