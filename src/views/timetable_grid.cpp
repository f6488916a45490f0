/*
 * Keeps a timetable as rows of text cells and works out which neighbouring cells are drawn as one.
 * Cells lie row after row in one vector, and tooltips in a hash under row * columns + column, so
 * both depend on the column count and are rebuilt by resize(). Positions outside the grid read as
 * defaults, and writes to them are dropped. A DateGridLayout therefore has to shape() the grid
 * before writeDateColumn() fills it. Merged runs are not stored: spans() derives them from the
 * texts present when it is called.
 */
#include "views/timetable_grid.h"

#include <algorithm>

namespace rostela {

namespace {
constexpr int kHeaderRows = 3; // the empty row 0, the month row, the day row
}

TimetableGrid::TimetableGrid()
{
    // The size comes first, because setColumnWidth() ignores columns that do not exist yet.
    resize(2, 2);
    setColumnWidth(0, 0);
    setColumnWidth(1, kLabelColumnWidth);
}

// Keeps the top left part that the old and new sizes share; texts and tips beyond it are lost.
// Negative sizes count as 0.
void TimetableGrid::resize(int rows, int columns)
{
    rows = std::max(rows, 0);
    columns = std::max(columns, 0);
    QVector<Cell> cells(rows * columns);
    for (int r = 0; r < std::min(rows, m_rows); ++r)
        for (int c = 0; c < std::min(columns, m_columns); ++c)
            cells[r * columns + c] = m_cells[r * m_columns + c];
    m_cells = cells;
    QHash<qint64, QString> tips;
    for (auto it = m_tips.cbegin(); it != m_tips.cend(); ++it) {
        // A tip's key is split with the old column count and put together again with the new one:
        // row 2, column 1 is key 9 in a grid of 4 columns and key 13 in one of 6.
        const int r = int(it.key() / std::max(m_columns, 1)), c = int(it.key() % std::max(m_columns, 1));
        if (r < rows && c < columns)
            tips.insert(qint64(r) * columns + c, it.value());
    }
    m_tips = tips;
    // Columns that remain keep their widths; only added ones get the default.
    m_widths.resize(columns, kDefaultWidth);
    m_rows = rows;
    m_columns = columns;
}

bool TimetableGrid::inside(int row, int column) const
{
    return row >= 0 && row < m_rows && column >= 0 && column < m_columns;
}

QString TimetableGrid::text(int row, int column) const
{
    return inside(row, column) ? m_cells[row * m_columns + column].text : QString();
}

Qt::Alignment TimetableGrid::alignment(int row, int column) const
{
    return inside(row, column) ? m_cells[row * m_columns + column].alignment : kDefaultAlignment;
}

void TimetableGrid::setText(int row, int column, const QString &text, Qt::Alignment alignment)
{
    if (!inside(row, column))
        return;
    m_cells[row * m_columns + column] = Cell{text, alignment};
}

QString TimetableGrid::toolTip(int row, int column) const
{
    return inside(row, column) ? m_tips.value(qint64(row) * m_columns + column) : QString();
}

void TimetableGrid::setToolTip(int row, int column, const QString &tip)
{
    if (!inside(row, column))
        return;
    // An empty tip takes the entry out, so the hash holds only cells that have something to show.
    if (tip.isEmpty())
        m_tips.remove(qint64(row) * m_columns + column);
    else
        m_tips.insert(qint64(row) * m_columns + column, tip);
}

int TimetableGrid::columnWidth(int column) const
{
    return column >= 0 && column < m_columns ? m_widths[column] : kDefaultWidth;
}

void TimetableGrid::setColumnWidth(int column, int pixels)
{
    if (column >= 0 && column < m_columns)
        m_widths[column] = pixels;
}

void TimetableGrid::setFrozen(int rows, int columns)
{
    m_frozenRows = std::max(rows, 0);
    m_frozenColumns = std::max(columns, 0);
}

void TimetableGrid::setMerging(const QVector<int> &columns, const QVector<int> &rows)
{
    m_mergeColumns = columns;
    m_mergeRows = rows;
}

// Columns are merged before rows, and a cell already in a column run is left out of row runs, so a
// row run cannot overlap a column run. Empty cells are never merged.
QVector<GridSpan> TimetableGrid::spans() const
{
    QVector<GridSpan> out;
    QVector<bool> taken(m_rows * m_columns, false);
    // A run may not cross from a frozen pane into the scrolling part.
    auto pane = [](int index, int frozen) { return index < frozen ? 0 : 1; };

    for (int c : m_mergeColumns) {
        if (c < 0 || c >= m_columns)
            continue;
        int r = 0;
        while (r < m_rows) {
            const QString t = text(r, c);
            int end = r + 1;
            // The pane test splits a run at the frozen edge: with 3 frozen rows and the same text
            // in rows 2 to 4, row 2 stays alone and rows 3 and 4 become a span of height 2.
            while (!t.isEmpty() && end < m_rows && text(end, c) == t
                   && pane(end, m_frozenRows) == pane(r, m_frozenRows))
                ++end;
            if (end - r > 1) {
                out.append(GridSpan{r, c, end - r, 1});
                for (int i = r; i < end; ++i)
                    taken[i * m_columns + c] = true;
            }
            r = end;
        }
    }
    for (int r : m_mergeRows) {
        if (r < 0 || r >= m_rows)
            continue;
        int c = 0;
        while (c < m_columns) {
            const QString t = text(r, c);
            int end = c + 1;
            while (!t.isEmpty() && !taken[r * m_columns + c] && end < m_columns && text(r, end) == t
                   && !taken[r * m_columns + end] && pane(end, m_frozenColumns) == pane(c, m_frozenColumns))
                ++end;
            if (end - c > 1)
                out.append(GridSpan{r, c, 1, end - c});
            c = end;
        }
    }
    return out;
}

void DateGridLayout::shape(TimetableGrid &grid, int minimumRows, int dateCount) const
{
    const int columns = std::max(kMinimumColumns, firstDateColumn + dateCount);
    // The present row count is part of the maximum, so shaping never cuts off rows, while the
    // column count may shrink.
    grid.resize(std::max({minimumRows, kHeaderRows, grid.rowCount()}), columns);
    grid.setFrozen(kHeaderRows, firstDateColumn);
    // Row 1 holds the month names, so neighbouring dates of one month share a single heading.
    grid.setMerging(mergeColumns, {1});
}

void DateGridLayout::writeDateColumn(TimetableGrid &grid, int column, const QDate &date,
                                     const QLocale &locale) const
{
    grid.setColumnWidth(column, kDateColumnWidth);
    // The month stands alone here: its nominative name, not the form used inside a date.
    grid.setText(1, column, locale.standaloneMonthName(date.month(), QLocale::LongFormat), kCentred);
    grid.setText(2, column, locale.toString(date, QStringLiteral("dd")), kCentred);
}

// A number that is not negative gets a space where the minus sign would be: 5 becomes " 5", 0
// becomes " 0" and -5 stays "-5".
QString signedNumberText(qint64 number)
{
    return number < 0 ? QString::number(number) : QLatin1Char(' ') + QString::number(number);
}

} // namespace rostela
