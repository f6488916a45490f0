#pragma once
// rostela-db move, pin, unpin, publish, versions and restore.
#include <QStringList>

// Each takes the arguments after the command, the database first; 0 when done,
// 1 when refused (the reason on standard error), 2 for wrong arguments.
int runMoveCommand(const QStringList &args);
int runPinCommand(const QStringList &args, bool pinned);
int runPublishCommand(const QStringList &args);
int runVersionsCommand(const QStringList &args);
int runRestoreCommand(const QStringList &args);
