#pragma once
// What each main-window command opens; filled as the windows are built.
#include "shell/main_command.h"

class QWidget;

#include <QList>
#include <functional>

// The opener of `command`, or an empty function when its window does not exist yet.
std::function<void()> commandOpener(MainCommand command);

// Opens the course timetable view without blocking; done after a successful run.
void openCourseViewAfterRun();

namespace rostela {
struct Finding;
struct StoredRun;
} // namespace rostela
// Opens the check window with a run's findings, beside the course view the run opened.
void openCheckAfterRun(const rostela::StoredRun &run, const QList<rostela::Finding> &findings);

// Connects what a newly opened child window reports to the shell's answer.
void connectChildWindow(QWidget *form);
