#pragma once
#include <QStringList>

namespace rostela {

// `rostela-db copy SOURCE TARGET`: every table of one database into a new (file)
// or empty (server) one, in one transaction on the target, row counts verified.
int runCopyCommand(const QStringList &args);

} // namespace rostela
