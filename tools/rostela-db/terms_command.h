#pragma once
#include <QStringList>

// rostela-db terms DB: one line per term with a stored timetable.
int runTermsCommand(const QStringList &args);
