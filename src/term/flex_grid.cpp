#include "term/flex_grid.h"

#include "ui/twips.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStyle>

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

void FlexGrid::load(const rostela::GridRows &rows, const QString &formatString, const QList<int> &widthsTwips)
{
    const QStringList headers = formatString.split(QLatin1Char('|'));
    clearContents();
    setColumnCount(headers.size());
    setRowCount(rows.size());
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows.at(r).size() && c < headers.size(); ++c) {
            const QString value = rows.at(r).at(c);
            auto *item = new QTableWidgetItem(c == m_dateColumn ? rostela::gridDateText(value) : value);
            item->setData(Qt::UserRole, value);
            setItem(r, c, item);
        }
    }
    setHorizontalHeaderLabels(headers);
    for (int c = 0; c < headers.size(); ++c) {
        const int width = c < widthsTwips.size() ? widthsTwips.at(c) : 0;
        setColumnHidden(c, width == 0);
        // The given width, but never so narrow that the heading is cut off in this font.
        if (width > 0)
            setColumnWidth(c, qMax(rostela::twips(width), horizontalHeader()->sectionSizeHint(c)));
    }
    int fitted = 2 * frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    for (int c = 0; c < headers.size(); ++c)
        fitted += isColumnHidden(c) ? 0 : columnWidth(c);
    if (fitted != m_fittedWidth) {
        m_fittedWidth = fitted;
        setMinimumWidth(qMax(minimumWidth(), fitted));
        updateGeometry();
    }
    // After a reload the first record is the current one.
    int firstVisible = 0;
    while (firstVisible < headers.size() && isColumnHidden(firstVisible))
        ++firstVisible;
    if (!rows.isEmpty() && firstVisible < headers.size())
        setCurrentCell(0, firstVisible);
}

QSize FlexGrid::sizeHint() const
{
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
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
        emit rowDoubleClicked();
        return;
    }
    QTableWidget::keyPressEvent(event);
}
