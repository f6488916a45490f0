#pragma once
// What the two timetable windows share: a top-level, sizable window whose grid
// fills it, loaded once when the window is made.
#include "grids/timetable_grid.h"

#include <QSize>
#include <functional>

class QDialog;
class FrozenGridView;

namespace rostela {

// Makes `window` a sizable top-level window of `clientSize` holding a grid that
// fills it, and returns the grid.
FrozenGridView *setUpTimetableWindow(QDialog *window, const QString &caption, const QSize &clientSize);

// Puts `bar` above the grid of a window made by setUpTimetableWindow.
void addTimetableToolBar(QDialog *window, QWidget *bar);

// Builds the grid under an error trap (a failure is reported and the grid stays
// empty), shows it, and tells the user when there is nothing to show.
void loadTimetable(FrozenGridView *grid, const std::function<TimetableGrid()> &build);

} // namespace rostela
