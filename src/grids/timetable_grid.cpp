/*
 * Stores a timetable sparsely and works out which of its cells merge. Cells, tips and meetings are
 * kept per row in column order, so lookups search by halves and a builder that writes left to
 * right just appends. Texts are held once and cells refer to them by number, with 0 standing for
 * the empty text. Size comes first: writes outside it are dropped, so a builder calls resize(), or
 * DateGridLayout::shape(), before setting anything. spans() reads the finished texts, the merging
 * rows and columns and the frozen counts to derive the joined cells.
 */
#include "grids/timetable_grid.h"

#include <QSet>

#include <algorithm>

namespace rostela {

namespace {
constexpr int kHeaderRows = 3; // the empty row 0, the month row, the day row
}

TimetableGrid::TimetableGrid() : TimetableGrid(GridUse::Window) { }

// resize() has to come before the widths, because setColumnWidth() ignores columns that do not
// exist yet. Unless the use is GridUse::Window, m_details is false and tips and cell meetings are
// dropped as they are set.
TimetableGrid::TimetableGrid(GridUse use) : d(new Store), m_details(use == GridUse::Window)
{
    resize(2, 2);
    setColumnWidth(0, 0);
    setColumnWidth(1, kLabelColumnWidth);
}

// Gives equal texts the same number, adding a text at its first use. The number is its index in
// texts and stays valid because texts are only appended; index 0 must exist there, as text() reads
// it for a cell that has an alignment but no text.
int TimetableGrid::Store::textId(const QString &text)
{
    if (text.isEmpty())
        return 0;
    // A shortcut past hashing for a QString written many times over: the slot is picked by the
    // address of its characters and hits when buffer and length match those of the stored text. An
    // equal text in another buffer misses here and is found through textIds, with the same number.
    int &slot = recent[(quintptr(text.constData()) >> 4) % std::size(recent)];
    const QString &seen = texts[slot];
    if (seen.constData() == text.constData() && seen.size() == text.size())
        return slot;
    auto it = textIds.constFind(text);
    if (it == textIds.cend()) {
        it = textIds.insert(text, int(texts.size()));
        texts.append(text);
    }
    slot = *it;
    return slot;
}

// Finds or creates the entry at a column and keeps the row sorted, which find(), erase() and
// spans() depend on. With columns 1, 3 and 4 stored, column 2 goes in before 3. `added` tells the
// caller whether to raise its count. The reference holds until the row vectors next change, and
// the row must not be negative.
template <class Entry>
Entry &TimetableGrid::place(std::vector<std::vector<Entry>> &rows, int row, int column, bool &added)
{
    if (row >= int(rows.size()))
        rows.resize(size_t(row) + 1);
    std::vector<Entry> &entries = rows[size_t(row)];
    added = true;
    Entry fresh {};
    fresh.column = column;
    // The usual case when filling from left to right: no search and no shifting.
    if (entries.empty() || entries.back().column < column) {
        entries.push_back(std::move(fresh));
        return entries.back();
    }
    auto it = std::lower_bound(
        entries.begin(), entries.end(), column, [](const Entry &e, int c) { return e.column < c; });
    if (it != entries.end() && it->column == column) {
        added = false;
        return *it;
    }
    return *entries.insert(it, std::move(fresh));
}

// Returns false when nothing was stored there, so that setText() lowers cellCount only for a cell
// that really went.
template <class Entry> bool TimetableGrid::erase(std::vector<std::vector<Entry>> &rows, int row, int column)
{
    if (row >= int(rows.size()))
        return false;
    std::vector<Entry> &entries = rows[size_t(row)];
    auto it = std::lower_bound(
        entries.begin(), entries.end(), column, [](const Entry &e, int c) { return e.column < c; });
    if (it == entries.end() || it->column != column)
        return false;
    entries.erase(it);
    return true;
}

// Growing keeps the contents; shrinking drops what no longer fits, so it cannot reappear when the
// grid grows again. Negative sizes count as 0.
void TimetableGrid::resize(int rows, int columns)
{
    rows = std::max(rows, 0);
    columns = std::max(columns, 0);
    if (rows < m_rows || columns < m_columns) {
        Store &s = *d;
        // Drops what lies outside: whole rows below, the tail of each row to the right.
        auto cut = [&](auto &byRow, auto &&dropped) {
            // `dropped` is called before each removal, while its iterators are still valid; for
            // the cells it lowers cellCount by the number that go.
            if (int(byRow.size()) > rows) {
                for (size_t r = size_t(rows); r < byRow.size(); ++r)
                    dropped(byRow[r].cbegin(), byRow[r].cend());
                byRow.resize(size_t(rows));
            }
            for (auto &entries : byRow) {
                const auto from = lowerBound(entries, columns);
                dropped(from, entries.cend());
                entries.erase(from, entries.cend());
            }
        };
        cut(s.cells, [&](auto from, auto to) { s.cellCount -= int(to - from); });
        cut(s.tips, [](auto, auto) { });
        if (int(s.meetings.size()) > rows)
            s.meetings.resize(size_t(rows));
        // Counted anew from what is kept. A cell with several meetings repeats its column, so
        // columns 3, 3, 5 count as two cells.
        s.meetingCells = 0;
        for (Shown &row : s.meetings) {
            const auto from = std::lower_bound(row.columns.begin(), row.columns.end(), columns);
            // columns and meetings run in parallel, entry for entry. The meetings are cut first
            // because the position comes from `from`, which erasing the columns makes invalid.
            row.meetings.erase(row.meetings.begin() + (from - row.columns.begin()), row.meetings.end());
            row.columns.erase(from, row.columns.end());
            for (size_t i = 0; i < row.columns.size(); ++i)
                s.meetingCells += i == 0 || row.columns[i] != row.columns[i - 1] ? 1 : 0;
        }
    }
    m_widths.resize(columns, kDefaultWidth);
    // m_dates may be shorter than the grid, as setColumnDate() lengthens it on demand, so it is
    // only ever cut here.
    if (m_dates.size() > columns)
        m_dates.resize(columns);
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
    const Cell *cell = find(d->cells, row, column);
    return cell ? d->texts[cell->text] : QString();
}

Qt::Alignment TimetableGrid::alignment(int row, int column) const
{
    if (!inside(row, column))
        return kDefaultAlignment;
    const Cell *cell = find(d->cells, row, column);
    return cell ? cell->alignment : kDefaultAlignment;
}

// An empty text with the default alignment removes the cell. With another alignment the cell
// stays, with text number 0, so that alignment() can still report it.
void TimetableGrid::setText(int row, int column, const QString &text, Qt::Alignment alignment)
{
    if (!inside(row, column))
        return;
    Store &s = *d;
    if (text.isEmpty() && alignment == kDefaultAlignment) {
        if (erase(s.cells, row, column))
            --s.cellCount;
        return;
    }
    bool added = false;
    Cell &cell = place(s.cells, row, column, added);
    // textId() may enlarge the text list but leaves the cells alone, so the reference from place()
    // still holds.
    cell.text = s.textId(text);
    cell.alignment = alignment;
    if (added)
        ++s.cellCount;
}

// Cells that carry only an alignment do not count; the result is -1 when no cell has text.
int TimetableGrid::lastRowWithText() const
{
    for (int r = std::min(int(d->cells.size()), m_rows) - 1; r >= 0; --r)
        for (const Cell &c : d->cells[size_t(r)])
            if (c.text != 0)
                return r;
    return -1;
}

QString TimetableGrid::toolTip(int row, int column) const
{
    if (!inside(row, column))
        return QString();
    const Tip *tip = find(d->tips, row, column);
    return tip ? d->texts[tip->text] : QString();
}

void TimetableGrid::setToolTip(int row, int column, const QString &tip)
{
    if (!m_details || !inside(row, column))
        return;
    Store &s = *d;
    if (tip.isEmpty()) {
        erase(s.tips, row, column);
        return;
    }
    bool added = false;
    place(s.tips, row, column, added).text = s.textId(tip);
}

// Lets a caller look up a tip once and set it on many cells through setToolTipNumber().
int TimetableGrid::textNumber(const QString &text)
{
    return d->textId(text);
}

void TimetableGrid::reserveTexts(int count)
{
    Store &s = *d;
    if (count > s.texts.size()) {
        s.texts.reserve(count);
        s.textIds.reserve(count);
    }
}

void TimetableGrid::setToolTipNumber(int row, int column, int number)
{
    if (!m_details || !inside(row, column))
        return;
    Store &s = *d;
    // Number 0 clears the tip, as an empty text does in setToolTip(); so does a number that was
    // not given out.
    if (number <= 0 || number >= s.texts.size()) {
        erase(s.tips, row, column);
        return;
    }
    bool added = false;
    place(s.tips, row, column, added).text = number;
}

QVector<CellMeeting> TimetableGrid::cellMeetings(int row, int column) const
{
    if (!inside(row, column))
        return {};
    if (row >= int(d->meetings.size()))
        return {};
    const Shown &shown = d->meetings[size_t(row)];
    // The equal columns mark a range that is carried over to meetings by index: in columns 2, 4,
    // 4, 7, column 4 gives indexes 1 to 3, end excluded, so two meetings.
    const auto [from, to] = std::equal_range(shown.columns.cbegin(), shown.columns.cend(), column);
    return QVector<CellMeeting>(shown.meetings.cbegin() + (from - shown.columns.cbegin()),
        shown.meetings.cbegin() + (to - shown.columns.cbegin()));
}

void TimetableGrid::addCellMeeting(int row, int column, const CellMeeting &meeting)
{
    if (!m_details || !inside(row, column))
        return;
    Store &s = *d;
    if (row >= int(s.meetings.size()))
        s.meetings.resize(size_t(row) + 1);
    Shown &shown = s.meetings[size_t(row)];
    // After the cell's other meetings; a builder writing date after date appends.
    const auto at = shown.columns.empty() || shown.columns.back() <= column
        ? shown.columns.end()
        : std::upper_bound(shown.columns.begin(), shown.columns.end(), column);
    // `at` lies just past the column's existing entries, so a different column before it means
    // this is the cell's first meeting.
    if (at == shown.columns.begin() || *(at - 1) != column)
        ++s.meetingCells;
    // The meeting goes in first: its index is measured from `at`, which the insertion into columns
    // makes invalid.
    shown.meetings.insert(shown.meetings.begin() + (at - shown.columns.begin()), meeting);
    shown.columns.insert(at, column);
}

// Each point has the column as x and the row as y, the reverse of the argument order used
// elsewhere in the grid.
QVector<QPoint> TimetableGrid::cellsOfCode(const QString &kodeTawar) const
{
    // Asked once a drag, so found by a pass over the cells rather than kept up as they are written.
    QVector<QPoint> cells;
    forEachCellMeeting([&](int row, int column, const CellMeetings &meetings) {
        if (std::any_of(meetings.begin(), meetings.end(), [&](const CellMeeting &m) { return m.kodeTawar == kodeTawar; }))
            cells.append(QPoint(column, row));
    });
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
    // The list reaches only as far as the last column given a date. Columns skipped on the way get
    // null dates, and an invalid date past the end needs no entry.
    if (column >= m_dates.size()) {
        if (!date.isValid())
            return;
        m_dates.resize(column + 1);
    }
    m_dates[column] = date;
}

int TimetableGrid::columnOfDate(const QDate &date) const
{
    // Without this an invalid date would match the null date of a column that has none.
    if (!date.isValid())
        return -1;
    const auto it = std::find(m_dates.cbegin(), m_dates.cend(), date);
    return it == m_dates.cend() ? -1 : int(it - m_dates.cbegin());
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

// Runs down the merging columns are found first and win over runs across the merging rows, so no
// two spans overlap. Only stored neighbours with the same text that is not empty join.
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
    // Holds one list per entry of `columns`, at the same index. The pointers stay good because
    // nothing here adds texts.
    QVector<QVector<QPair<int, const QString *>>> down(columns.size());
    if (!columns.isEmpty()) {
        const int lastColumn = *std::max_element(columns.cbegin(), columns.cend());
        for (int r = 0; r < int(d->cells.size()); ++r)
            for (const Cell &cell : d->cells[size_t(r)]) {
                // The row is sorted by column, so nothing further along can matter.
                if (cell.column > lastColumn)
                    break;
                const int i = int(columns.indexOf(cell.column));
                if (i >= 0)
                    down[i].append({r, &d->texts[cell.text]});
            }
    }
    // Cells of the merging rows that a downward run already holds.
    QSet<quint64> taken;
    for (int i = 0; i < columns.size(); ++i) {
        const auto &cells = down[i];
        for (int a = 0; a < cells.size();) {
            const QString &t = *cells[a].second;
            // b moves past the last cell of the run. "Mei" in rows 3 and 4 and "Juni" in row 5
            // give a = 0 and b = 2, a span two rows high from row 3. A missing row ends the run,
            // and so does the frozen edge: with 3 frozen rows, rows 2 and 3 stay apart.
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
            // The same walk along a row: "Mei" in columns 3 and 4 gives a span two columns wide. A
            // cell in `taken` neither starts nor continues a run, since it already belongs to a
            // span going down.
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

// Must run before writeDateColumn(), whose writes need the columns to exist. A first date column
// of 3 and 20 dates ask for 23 columns, or kMinimumColumns if that is more. The row count can grow
// here but not shrink.
void DateGridLayout::shape(TimetableGrid &grid, int minimumRows, int dateCount) const
{
    const int columns = std::max(kMinimumColumns, firstDateColumn + dateCount);
    grid.resize(std::max({minimumRows, kHeaderRows, grid.rowCount()}), columns);
    grid.setFrozen(kHeaderRows, firstDateColumn);
    // Row 1 holds the month names, so neighbouring dates of one month share a single heading.
    grid.setMerging(mergeColumns, {1});
}

void DateGridLayout::writeDateColumn(TimetableGrid &grid, int column, const QDate &date, const QLocale &locale) const
{
    grid.setColumnWidth(column, kDateColumnWidth);
    // Recorded as a date besides the texts below, so that columnOfDate() can find the column.
    grid.setColumnDate(column, date);
    // The month stands alone here: its nominative name, not the form used inside a date.
    grid.setText(1, column, locale.standaloneMonthName(date.month(), QLocale::LongFormat), kCentred);
    grid.setText(2, column, locale.toString(date, QStringLiteral("dd")), kCentred);
}

// The blank takes the place of a minus sign: 3 gives " 3" and -3 gives "-3".
QString signedNumberText(qint64 number)
{
    return number < 0 ? QString::number(number) : QLatin1Char(' ') + QString::number(number);
}

} // namespace rostela
