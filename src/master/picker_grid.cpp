#include "master/picker_grid.h"

#include "data/database.h"
#include "data/db_error.h"
#include "data/sql.h"

#include <QHeaderView>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>

namespace rostela {

QTableView *makePickerGrid(QWidget *parent, QSqlQueryModel *model)
{
    auto *grid = new QTableView(parent);
    grid->setObjectName(QStringLiteral("DataGrid1"));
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
    connErrors().clear();
    const QSqlDatabase db = Conn_DB();
    if (!db.isOpen())
        throwDbError(QSqlError(QStringLiteral("Connection is not open"), QStringLiteral("Connection is not open"),
                               QSqlError::ConnectionError, QStringLiteral("21")));
    QSqlQuery query(db);
    if (!query.prepare(sql))
        throwDbError(query.lastError());
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values.at(i));
    if (!query.exec())
        throwDbError(query.lastError());
    model->setQuery(std::move(query));
    if (model->lastError().isValid())
        throwDbError(model->lastError());
    while (model->canFetchMore())
        model->fetchMore();
}

QString currentCell(const QTableView *grid, int column)
{
    const QAbstractItemModel *model = grid->model();
    if (!model || model->rowCount() == 0)
        return QString();
    const int row = grid->currentIndex().isValid() ? grid->currentIndex().row() : 0;
    const QVariant v = model->data(model->index(row, column));
    return v.isNull() ? QString() : v.toString();
}

QString prefixPattern(const QString &text)
{
    return text + QLatin1Char('%');
}

} // namespace rostela
