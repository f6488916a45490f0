#include "views/timetable_window.h"

#include "ui/message_service.h"
#include "ui/report_error.h"
#include "views/frozen_grid_view.h"

#include <QDialog>
#include <QVBoxLayout>

namespace rostela {

FrozenGridView *setUpTimetableWindow(QDialog *window, const QString &caption, const QSize &clientSize)
{
    window->setWindowTitle(caption);
    window->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
        | Qt::WindowCloseButtonHint);
    window->setSizeGripEnabled(true);
    auto *grid = new FrozenGridView(window);
    grid->setObjectName(QStringLiteral("MSFlexGrid1"));
    // Tab moves on to the window's buttons; the arrows move in the grid.
    grid->setTabKeyNavigation(false);
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(grid);
    window->resize(clientSize);
    return grid;
}

void addTimetableToolBar(QDialog *window, QWidget *bar)
{
    if (auto *layout = qobject_cast<QVBoxLayout *>(window->layout()))
        layout->insertWidget(0, bar);
    QWidget::setTabOrder(bar, window->findChild<FrozenGridView *>(QStringLiteral("MSFlexGrid1")));
}

void loadTimetable(FrozenGridView *grid, const std::function<TimetableGrid()> &build)
{
    TimetableGrid built;
    if (!withErrorTrap([&] { built = build(); }))
        built = TimetableGrid();
    grid->setGrid(built);
    if (built.showsEmptyMessage())
        Msg::inform(kEmptyTimetableText, kEmptyTimetableTitle, Msg::Icon::Information);
}

} // namespace rostela
