#include "grids/timetable_grid.h"

#include <QSet>

#include <algorithm>

namespace rostela {

namespace {
constexpr int kHeaderRows = 3; // the empty row 0, the month row, the day row
}

TimetableGrid::TimetableGrid() : TimetableGrid(GridUse::Window) { }

TimetableGrid::TimetableGrid(GridUse use) : m_details(use == GridUse::Window)
{
    resize(2, 2);
    setColumnWidth(0, 0);
    setColumnWidth(1, kLabelColumnWidth);
}

void TimetableGrid::resize(int rows, int columns)
{
    rows = std::max(rows, 0);
    columns = std::max(columns, 0);
    if (rows < m_rows || columns < m_columns) {
        for (auto it = m_cells.begin(); it != m_cells.end();) {
            if (rowOf(it.key()) >= rows || columnOf(it.key()) >= columns)
                it = m_cells.erase(it);
            else
                ++it;
        }
        for (auto it = m_tips.begin(); it != m_tips.end();) {
            if (rowOf(it.key()) >= rows || columnOf(it.key()) >= columns)
                it = m_tips.erase(it);
            else
                ++it;
        }
    }
    m_widths.resize(columns, kDefaultWidth);
    for (auto it = m_dates.begin(); it != m_dates.end();)
        it = it.key() >= columns ? m_dates.erase(it) : std::next(it);
    m_rows = rows;
    m_columns = columns;
}

bool TimetableGrid::inside(int row, int column) const
{
    return row >= 0 && row < m_rows && column >= 0 && column < m_columns;
}

QString TimetableGrid::text(int row, int column) const
{
    if (!inside(row, column))
        return QString();
    const auto it = m_cells.constFind(key(row, column));
    return it == m_cells.cend() ? QString() : it->text;
}

Qt::Alignment TimetableGrid::alignment(int row, int column) const
{
    if (!inside(row, column))
        return kDefaultAlignment;
    const auto it = m_cells.constFind(key(row, column));
    return it == m_cells.cend() ? kDefaultAlignment : it->alignment;
}

void TimetableGrid::setText(int row, int column, const QString &text, Qt::Alignment alignment)
{
    if (!inside(row, column))
        return;
    if (text.isEmpty() && alignment == kDefaultAlignment)
        m_cells.remove(key(row, column));
    else
        m_cells.insert(key(row, column), Cell {text, alignment});
}

int TimetableGrid::lastRowWithText() const
{
    // The cells are ordered by row: the last one with a text is found from the end.
    for (auto it = m_cells.cend(); it != m_cells.cbegin();) {
        --it;
        if (!it->text.isEmpty() && rowOf(it.key()) < m_rows)
            return rowOf(it.key());
    }
    return -1;
}

QString TimetableGrid::toolTip(int row, int column) const
{
    return inside(row, column) ? m_tips.value(key(row, column)) : QString();
}

void TimetableGrid::setToolTip(int row, int column, const QString &tip)
{
    if (!m_details || !inside(row, column))
        return;
    if (tip.isEmpty())
        m_tips.remove(key(row, column));
    else
        m_tips.insert(key(row, column), tip);
}

QVector<CellMeeting> TimetableGrid::cellMeetings(int row, int column) const
{
    return inside(row, column) ? m_meetings.value(key(row, column)) : QVector<CellMeeting>();
}

void TimetableGrid::addCellMeeting(int row, int column, const CellMeeting &meeting)
{
    if (!m_details || !inside(row, column))
        return;
    QVector<CellMeeting> &shown = m_meetings[key(row, column)];
    const bool codeThere = std::any_of(
        shown.cbegin(), shown.cend(), [&](const CellMeeting &m) { return m.kodeTawar == meeting.kodeTawar; });
    shown.append(meeting);
    if (!codeThere)
        m_cellsOfCode[meeting.kodeTawar].append(key(row, column));
}

QVector<QPoint> TimetableGrid::cellsOfCode(const QString &kodeTawar) const
{
    QVector<QPoint> cells;
    for (quint64 k : m_cellsOfCode.value(kodeTawar))
        cells.append(QPoint(columnOf(k), rowOf(k)));
    return cells;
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

void TimetableGrid::setColumnDate(int column, const QDate &date)
{
    if (column < 0 || column >= m_columns)
        return;
    if (date.isValid())
        m_dates.insert(column, date);
    else
        m_dates.remove(column);
}

int TimetableGrid::columnOfDate(const QDate &date) const
{
    for (auto it = m_dates.cbegin(); it != m_dates.cend(); ++it)
        if (it.value() == date)
            return it.key();
    return -1;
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

QVector<GridSpan> TimetableGrid::spans() const
{
    QVector<GridSpan> out;
    // A run may not cross from a frozen pane into the scrolling part.
    auto pane = [](int index, int frozen) { return index < frozen ? 0 : 1; };

    // Down the merging columns: their stored cells in row order, from one pass.
    QVector<int> columns;
    for (int c : m_mergeColumns)
        if (c >= 0 && c < m_columns && !columns.contains(c))
            columns.append(c);
    QVector<QVector<QPair<int, const QString *>>> down(columns.size());
    if (!columns.isEmpty())
        forEachCell([&](int r, int c, const QString &t, Qt::Alignment) {
            const int i = int(columns.indexOf(c));
            if (i >= 0)
                down[i].append({r, &t});
        });
    // Cells of the merging rows that a downward run already holds.
    QSet<quint64> taken;
    for (int i = 0; i < columns.size(); ++i) {
        const auto &cells = down[i];
        for (int a = 0; a < cells.size();) {
            const QString &t = *cells[a].second;
            int b = a + 1;
            while (!t.isEmpty() && b < cells.size() && cells[b].first == cells[b - 1].first + 1 && *cells[b].second == t
                && pane(cells[b].first, m_frozenRows) == pane(cells[a].first, m_frozenRows))
                ++b;
            if (b - a > 1) {
                out.append(GridSpan {cells[a].first, columns[i], b - a, 1});
                for (int k = a; k < b; ++k)
                    if (m_mergeRows.contains(cells[k].first))
                        taken.insert(key(cells[k].first, columns[i]));
            }
            a = b;
        }
    }

    // Across the merging rows.
    for (int r : m_mergeRows) {
        if (r < 0 || r >= m_rows)
            continue;
        QVector<QPair<int, const QString *>> cells;
        forEachCellOfRow(r, [&](int c, const QString &t, Qt::Alignment) {
            if (c < m_columns)
                cells.append({c, &t});
        });
        for (int a = 0; a < cells.size();) {
            const QString &t = *cells[a].second;
            const int c = cells[a].first;
            int b = a + 1;
            while (!t.isEmpty() && !taken.contains(key(r, c)) && b < cells.size()
                && cells[b].first == cells[b - 1].first + 1 && *cells[b].second == t
                && !taken.contains(key(r, cells[b].first))
                && pane(cells[b].first, m_frozenColumns) == pane(c, m_frozenColumns))
                ++b;
            if (b - a > 1)
                out.append(GridSpan {r, c, 1, b - a});
            a = b;
        }
    }
    return out;
}

void DateGridLayout::shape(TimetableGrid &grid, int minimumRows, int dateCount) const
{
    const int columns = std::max(kMinimumColumns, firstDateColumn + dateCount);
    grid.resize(std::max({minimumRows, kHeaderRows, grid.rowCount()}), columns);
    grid.setFrozen(kHeaderRows, firstDateColumn);
    grid.setMerging(mergeColumns, {1});
}

void DateGridLayout::writeDateColumn(TimetableGrid &grid, int column, const QDate &date, const QLocale &locale) const
{
    grid.setColumnWidth(column, kDateColumnWidth);
    grid.setColumnDate(column, date);
    // The month stands alone here: its nominative name, not the form used inside a date.
    grid.setText(1, column, locale.standaloneMonthName(date.month(), QLocale::LongFormat), kCentred);
    grid.setText(2, column, locale.toString(date, QStringLiteral("dd")), kCentred);
}

QString signedNumberText(qint64 number)
{
    return number < 0 ? QString::number(number) : QLatin1Char(' ') + QString::number(number);
}

} // namespace rostela
