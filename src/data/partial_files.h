#pragma once
// Files and folders built under a hidden name beside their final place, and what a
// killed run leaves of them: ".<name>.partial-<pid>-XXXXXX" (and SQLite's journal
// beside it), removed by the next run once the process that made it is gone.
#include <QString>

namespace rostela {

// ".<name>.partial-<pid>-" in the folder of `path`: a QTemporaryFile or
// QTemporaryDir template needs only "XXXXXX" added.
QString partialPrefix(const QString &path);

// Removes the leftovers of `path` whose process no longer runs; those of a run
// still going, and every other file, stay.
void removeStalePartials(const QString &path);

} // namespace rostela
