/*
 * Fills a read-only table from text records and keeps each cell's stored text beside the text it
 * shows. load() works in a fixed order: cells, headings, column widths, tips, then the total width
 * that sizeHint() hands to the layout. The date column has to be chosen before load(), because
 * dates are converted while the cells are made. A double-click and a plain Delete leave through
 * one signal without a row number, so the receiver reads the current row itself.
 */
#include "term/flex_grid.h"

#include "ui/twips.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>

namespace {

class MiddleCut : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // Only the painting changes; the item keeps its whole text for shown() and the tips.
        option->textElideMode = Qt::ElideMiddle;
    }
};

} // namespace

FlexGrid::FlexGrid(QWidget *parent) : QTableWidget(parent)
{
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->setVisible(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(false);
    setWordWrap(false);
    connect(this, &QTableWidget::cellDoubleClicked, this, [this] { emit rowDoubleClicked(); });
}

void FlexGrid::setMiddleCutColumn(int column)
{
    setItemDelegateForColumn(column, new MiddleCut(this));
}

void FlexGrid::load(const rostela::GridRows &rows, const QString &formatString, const QList<int> &widthsTwips)
{
    // The headings decide the number of columns: eight bars give nine. Spaces around a bar stay in
    // the heading.
    const QStringList headers = formatString.split(QLatin1Char('|'));
    clearContents();
    setColumnCount(headers.size());
    setRowCount(rows.size());
    for (int r = 0; r < rows.size(); ++r) {
        // Values beyond the last heading are dropped. A short record leaves cells without an item,
        // which stored() and shown() answer with an empty text.
        for (int c = 0; c < rows.at(r).size() && c < headers.size(); ++c) {
            const QString value = rows.at(r).at(c);
            auto *item = new QTableWidgetItem(c == m_dateColumn ? rostela::gridDateText(value) : value);
            item->setData(Qt::UserRole, value);
            setItem(r, c, item);
        }
    }
    setHorizontalHeaderLabels(headers);
    for (int c = 0; c < headers.size(); ++c) {
        // A column without a given width counts as 0 and is hidden too.
        const int width = c < widthsTwips.size() ? widthsTwips.at(c) : 0;
        setColumnHidden(c, width == 0);
        // The given width, but never so narrow that the heading is cut off in this font.
        if (width > 0)
            setColumnWidth(c, qMax(rostela::twips(width), horizontalHeader()->sectionSizeHint(c)));
    }
    // A text cut short shows whole in its tip.
    const int margins = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
    // Runs after the widths are set, since each text is measured against its column's final width.
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c)
            if (QTableWidgetItem *it = item(r, c))
                it->setToolTip(fontMetrics().horizontalAdvance(it->text()) + margins > columnWidth(c) ? it->text()
                                                                                                   : QString());
    int fitted = 2 * frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    for (int c = 0; c < headers.size(); ++c)
        fitted += isColumnHidden(c) ? 0 : columnWidth(c);
    if (fitted != m_fittedWidth) {
        m_fittedWidth = fitted;
        // The minimum only grows: after 500, a fitted width of 400 leaves it at 500.
        setMinimumWidth(qMax(minimumWidth(), fitted));
        updateGeometry();
    }
    // After a reload the first record is the current one.
    int firstVisible = 0;
    // Hidden leading columns are passed over: widths 0, 0, 800 make column 2 current.
    while (firstVisible < headers.size() && isColumnHidden(firstVisible))
        ++firstVisible;
    if (!rows.isEmpty() && firstVisible < headers.size())
        setCurrentCell(0, firstVisible);
}

QSize FlexGrid::sizeHint() const
{
    // Until the first load the fitted width is 0 and the table's own hint stands.
    QSize hint = QTableWidget::sizeHint();
    if (m_fittedWidth > 0)
        hint.setWidth(qMax(m_fittedWidth, minimumWidth()));
    return hint;
}

QString FlexGrid::stored(int row, int column) const
{
    const QTableWidgetItem *it = item(row, column);
    return it ? it->data(Qt::UserRole).toString() : QString();
}

QString FlexGrid::shown(int row, int column) const
{
    const QTableWidgetItem *it = item(row, column);
    return it ? it->text() : QString();
}

void FlexGrid::keyPressEvent(QKeyEvent *event)
{
    // The signal also goes out when the list is empty, so receivers must check for a row.
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
        emit rowDoubleClicked();
        return;
    }
    QTableWidget::keyPressEvent(event);
}
