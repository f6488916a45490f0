/*
 * Builds the grid the pickers use, fills its model from a query and turns a double-click or Enter
 * into a call of the picker's own function. That function can read the chosen code with
 * currentCell, and positionOnChoice then moves a form's record set to it. The pattern helpers
 * prepare the text for a LIKE search.
 */
#include "master/picker_grid.h"

#include "data/database.h"
#include "data/db_error.h"
#include "data/record_set.h"
#include "data/sql.h"

#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>

namespace rostela {

namespace {
// A child of the grid, so it lives exactly as long as the grid and nobody else has to delete it.
class PickerChoice : public QObject {
public:
    PickerChoice(QTableView *grid, std::function<void()> choose)
        : QObject(grid), m_grid(grid), m_viewport(grid->viewport()), m_choose(std::move(choose))
    {
        grid->installEventFilter(this);
        // Mouse events arrive at the viewport and key events at the grid itself, so both are
        // watched.
        m_viewport->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Compared by the pointers kept, never by asking the grid: events also come
        // while the grid is being destroyed.
        if (watched == m_viewport) {
            if (event->type() == QEvent::MouseButtonDblClick) {
                m_choose();
                return true;
            }
            // A press where there is no cell stops here and never reaches the view, so the current
            // row stands for the double-click that may follow.
            if (event->type() == QEvent::MouseButtonPress
                && !m_grid->indexAt(static_cast<QMouseEvent *>(event)->position().toPoint()).isValid())
                return true;
        }
        if (watched == m_grid && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                m_choose();
                return true;
            }
        }
        return false;
    }

private:
    QTableView *m_grid;
    QWidget *m_viewport;
    std::function<void()> m_choose;
};
} // namespace

void onPickerChoice(QTableView *grid, std::function<void()> choose)
{
    new PickerChoice(grid, std::move(choose));
}

QTableView *makePickerGrid(QWidget *parent, QSqlQueryModel *model)
{
    auto *grid = new QTableView(parent);
    grid->setObjectName(QStringLiteral("DataGrid1"));
    // The view does not take ownership of the model, which has to be kept alive elsewhere.
    grid->setModel(model);
    grid->setToolTip(QStringLiteral("Doubel Klik untuk Memilih"));
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->setDefaultSectionSize(20);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setHighlightSections(false);
    return grid;
}

void runPickerQuery(QSqlQueryModel *model, const QString &sql, const QVariantList &values)
{
    model->setQuery(runSql(Conn_DB(), sql, values, false));
    // The model can fail on its own after the query ran, and reports that only through lastError.
    if (model->lastError().isValid())
        throwDbError(model->lastError());
    // The model may load a long result in batches; without this loop rowCount could cover only the
    // first of them.
    while (model->canFetchMore())
        model->fetchMore();
}

void positionOnChoice(RecordSet *rs, const QString &keyColumn, const QString &code)
{
    if (rs && rs->isOpen()) {
        // The search begins at the first record, and a failed one is brought back there, so the
        // set is not left past its end.
        rs->moveFirst();
        if (!rs->find(keyColumn, code))
            rs->moveFirst();
    }
}

QWidget *activeChildForm()
{
    QMdiArea *area = FormRegistry::mdiArea();
    QMdiSubWindow *active = area ? area->activeSubWindow() : nullptr;
    return active ? active->widget() : nullptr;
}

QString currentCell(const QTableView *grid, int column)
{
    const QAbstractItemModel *model = grid->model();
    if (!model || model->rowCount() == 0)
        return QString();
    // The fallback to row 0 is sound only because an empty model has returned above.
    const int row = grid->currentIndex().isValid() ? grid->currentIndex().row() : 0;
    const QVariant v = model->data(model->index(row, column));
    return v.isNull() ? QString() : v.toString();
}

QString prefixPattern(const QString &text)
{
    // "BAS" becomes "BAS%"; an empty text becomes "%", which matches every value that is not NULL.
    return text + QLatin1Char('%');
}

QString wordStartPattern(const QString &text)
{
    // "BAS" becomes "% BAS%", which finds "SISTEM BASIS DATA" but not "BASIS DATA", where no blank
    // comes before the word.
    return QStringLiteral("% ") + text + QLatin1Char('%');
}

} // namespace rostela
