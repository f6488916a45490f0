#include "views/timetable_window.h"

#include "data/database.h"
#include "edit/timetable_versions.h"
#include "ui/message_service.h"
#include "ui/report_error.h"
#include "views/frozen_grid_view.h"

#include <QDialog>
#include <QEvent>
#include <QWindow>
#include <QVBoxLayout>

namespace rostela {

namespace {

// A view is a window of its own beside the main window, not one that the window
// system keeps above it: once shown it has no transient parent, so the main
// window can come to the front over a view (a maximised one too).
class OwnWindow : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            if (QWindow *handle = static_cast<QWidget *>(watched)->windowHandle())
                handle->setTransientParent(nullptr);
        return false;
    }
};

} // namespace

FrozenGridView *setUpTimetableWindow(QDialog *window, const QString &caption, const QSize &clientSize)
{
    window->installEventFilter(new OwnWindow(window));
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

WindowDatabase::~WindowDatabase()
{
    if (!m_connection.isEmpty())
        closeDatabase(m_connection);
}

QSqlDatabase WindowDatabase::database() const
{
    return m_connection.isEmpty() ? Conn_DB() : QSqlDatabase::database(m_connection, false);
}

bool WindowDatabase::openVersion(const Term &term, int number)
{
    const QString connection = QStringLiteral("Versi_%1").arg(quintptr(m_owner));
    if (!withErrorTrap([&] { openVersionSnapshot(Conn_DB(), term, number, connection); }))
        return false;
    m_connection = connection;
    return true;
}

} // namespace rostela
