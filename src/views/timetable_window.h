#pragma once
// What the two timetable windows share: a top-level, sizable window whose grid
// fills it, loaded once when the window is made.
#include "data/term.h"
#include "grids/timetable_grid.h"

#include <QSize>
#include <QSqlDatabase>
#include <QString>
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

// The database a timetable window reads: the program's connection, or once the
// window shows a published version, that version's copy, closed with the window.
class WindowDatabase {
public:
    explicit WindowDatabase(const void *owner) : m_owner(owner) {}
    ~WindowDatabase();
    WindowDatabase(const WindowDatabase &) = delete;
    WindowDatabase &operator=(const WindowDatabase &) = delete;

    QSqlDatabase database() const;
    // Switches to a copy of the version; false, the failure reported, when it cannot be made.
    bool openVersion(const Term &term, int number);

private:
    const void *m_owner;
    QString m_connection; // empty: the program's connection
};

} // namespace rostela
