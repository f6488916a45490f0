#pragma once
// The grid both timetable views show, as plain values: cell texts and alignment,
// column widths, merged ranges and frozen panes. Built by the view builders,
// painted by the windows, written out by the export.
#include <QDate>
#include <QHash>
#include <QLocale>
#include <QMap>
#include <QPoint>
#include <QSharedData>
#include <QSharedDataPointer>
#include <QString>
#include <QVector>
#include <Qt>

#include <algorithm>
#include <iterator>
#include <vector>

namespace rostela {

// The box both views show when there is nothing to show.
inline const QString kEmptyTimetableText
    = QStringLiteral("BELUM ADA DATA JADWAL KULIAH\r\nSilahkan Periksa Kembali Prosesnya.");
inline const QString kEmptyTimetableTitle = QStringLiteral("View");

inline constexpr int kDefaultWidth = -1;      // the grid's own default column width
inline constexpr int kLabelColumnWidth = 333; // 5000 twips
inline constexpr int kDateColumnWidth = 100;  // 1500 twips
inline constexpr int kMinimumColumns = 50;

inline constexpr Qt::Alignment kDefaultAlignment = Qt::AlignLeft | Qt::AlignVCenter;
inline constexpr Qt::Alignment kCentred = Qt::AlignCenter;

struct GridSpan {
    int row = 0;
    int column = 0;
    int rowSpan = 1;
    int columnSpan = 1;
    bool operator==(const GridSpan &o) const
    {
        return row == o.row && column == o.column && rowSpan == o.rowSpan && columnSpan == o.columnSpan;
    }
};

// A meeting a cell shows, as hand changes point at it: its offer code, number,
// date and the session of the row shown there.
struct CellMeeting {
    QString kodeTawar;
    int pertemuan = 0;
    QDate tanggal;
    int session = 0;
};

// The meetings of one cell as the grid holds them, in the order shown; a list
// where one is asked for.
class CellMeetings {
public:
    CellMeetings(const CellMeeting *first, const CellMeeting *end) : m_first(first), m_end(end) { }
    const CellMeeting *begin() const { return m_first; }
    const CellMeeting *end() const { return m_end; }
    int size() const { return int(m_end - m_first); }
    bool isEmpty() const { return m_first == m_end; }
    operator QVector<CellMeeting>() const { return QVector<CellMeeting>(m_first, m_end); }

private:
    const CellMeeting *m_first;
    const CellMeeting *m_end;
};

// What a grid is built for: a window keeps each cell's tooltip and the meetings
// behind it (the editor's hand changes point at them); paper shows neither, so a
// document's grid leaves them out and costs a good deal less memory.
enum class GridUse { Window, Document };

// Only the cells that hold something are stored, so a grid costs memory and time
// in proportion to its entries; its row and column counts are only its shape.
// Copies share their cells until one of them is written.
class TimetableGrid {
public:
    // The grid before anything is loaded: two rows and two columns, column 0
    // hidden, column 1 as wide as a label column.
    TimetableGrid();
    explicit TimetableGrid(GridUse use);

    int rowCount() const { return m_rows; }
    int columnCount() const { return m_columns; }
    // Grows or shrinks, keeping what fits.
    void resize(int rows, int columns);

    QString text(int row, int column) const;
    Qt::Alignment alignment(int row, int column) const;
    void setText(int row, int column, const QString &text, Qt::Alignment alignment = kDefaultAlignment);

    // What a cell tells when the pointer rests on it; empty: the cell's text.
    QString toolTip(int row, int column) const;
    void setToolTip(int row, int column, const QString &tip);
    // The number this grid knows `text` by from now on, for the calls below: a builder
    // that gives one long text to many cells looks it up once. 0 is the empty text.
    int textNumber(const QString &text);
    // Makes room for about `count` distinct texts: a long grid's tens of thousands would
    // otherwise have their table grown again and again.
    void reserveTexts(int count);
    void setToolTipNumber(int row, int column, int number);

    // The meetings a cell shows, in the order shown; none for most cells.
    QVector<CellMeeting> cellMeetings(int row, int column) const;
    void addCellMeeting(int row, int column, const CellMeeting &meeting);
    bool showsMeetings() const { return d->meetingCells > 0; }
    bool keepsDetails() const { return m_details; } // tooltips and cell meetings
    // The cells (row, column) that show a meeting of `kodeTawar`.
    QVector<QPoint> cellsOfCode(const QString &kodeTawar) const;
    // Calls visit(row, column, meetings) for every cell that shows a meeting.
    // The meetings are given as CellMeetings, which converts to a QVector<CellMeeting>.
    template <class Visit> void forEachCellMeeting(Visit &&visit) const
    {
        for (int r = 0; r < int(d->meetings.size()); ++r) {
            const Shown &row = d->meetings[size_t(r)];
            for (size_t a = 0, b = 0; a < row.columns.size(); a = b) {
                while (b < row.columns.size() && row.columns[b] == row.columns[a])
                    ++b;
                visit(r, row.columns[a], CellMeetings(row.meetings.data() + a, row.meetings.data() + b));
            }
        }
    }

    int columnWidth(int column) const; // pixels, or kDefaultWidth
    void setColumnWidth(int column, int pixels);

    // The date a date column stands for; invalid for any other column.
    QDate columnDate(int column) const { return m_dates.value(column); }
    void setColumnDate(int column, const QDate &date);
    // The column of `date`, or -1.
    int columnOfDate(const QDate &date) const;

    int frozenRows() const { return m_frozenRows; }
    int frozenColumns() const { return m_frozenColumns; }
    void setFrozen(int rows, int columns);

    // Where adjacent equal texts merge: down these columns, across these rows.
    void setMerging(const QVector<int> &columns, const QVector<int> &rows);
    // The merged ranges: runs of two or more adjacent cells with the same non-empty
    // text in a merging column or row. A run never crosses the edge of a frozen pane.
    QVector<GridSpan> spans() const;

    // How many cells hold a text (or a non-default alignment).
    int storedCellCount() const { return d->cellCount; }
    // Calls visit(row, column, text, alignment) for every stored cell, row by row
    // and left to right within a row; every other cell is empty. Equal texts are
    // given as the same string (one address).
    template <class Visit> void forEachCell(Visit &&visit) const
    {
        forEachNumberedCell(
            [&](int r, int c, int, const QString &text, Qt::Alignment alignment) { visit(r, c, text, alignment); });
    }
    // As forEachCell, with visit(row, column, number, text, alignment): equal texts have
    // the same number, each below distinctTextCount(), so a caller can keep what it
    // derives from a text in a plain array.
    template <class Visit> void forEachNumberedCell(Visit &&visit) const
    {
        for (int r = 0; r < int(d->cells.size()); ++r)
            for (const Cell &c : d->cells[size_t(r)])
                visit(r, c.column, c.text, d->texts[c.text], c.alignment);
    }
    int distinctTextCount() const { return int(d->texts.size()); }
    // The last row below `rowCount()` with a stored non-empty text, or -1.
    int lastRowWithText() const;
    // The same for the stored cells of one row.
    template <class Visit> void forEachCellOfRow(int row, Visit &&visit) const
    {
        if (row < 0 || row >= int(d->cells.size()))
            return;
        for (const Cell &c : d->cells[size_t(row)])
            visit(c.column, d->texts[c.text], c.alignment);
    }
    // The same for the stored cells of one row from column `first` to `last`.
    template <class Visit> void forEachCellOfRow(int row, int first, int last, Visit &&visit) const
    {
        if (row < 0 || row >= int(d->cells.size()) || last < first)
            return;
        const std::vector<Cell> &cells = d->cells[size_t(row)];
        for (auto it = lowerBound(cells, first); it != cells.cend() && it->column <= last; ++it)
            visit(it->column, d->texts[it->text], it->alignment);
    }

    // True when the view has to say that there is no timetable to show.
    bool showsEmptyMessage() const { return m_emptyMessage; }
    void setShowsEmptyMessage(bool on) { m_emptyMessage = on; }

private:
    // Each row keeps its cells ordered by column, so that a builder writing date after
    // date appends; texts are held once in `texts` and cells name them by index, as a
    // timetable repeats a few hundred texts over hundreds of thousands of cells.
    struct Cell {
        int column;
        int text;
        Qt::Alignment alignment;
    };
    struct Tip {
        int column;
        int text;
    };
    // A row's meetings, ordered by column (two lists side by side, so that a cell's
    // meetings lie together and cost no list of their own).
    struct Shown {
        std::vector<int> columns;
        std::vector<CellMeeting> meetings;
    };
    struct Store : QSharedData {
        // By row; rows after the last one written to are left out.
        std::vector<std::vector<Cell>> cells;
        std::vector<std::vector<Tip>> tips;
        std::vector<Shown> meetings;
        QVector<QString> texts {QString()}; // 0: the empty text
        QHash<QString, int> textIds;
        // The texts named last, by where their characters lie: builders name one
        // string many times over, and a string's characters stay where they are as
        // long as `texts` holds it.
        int recent[512] = {};
        int cellCount = 0;
        int meetingCells = 0;
        int textId(const QString &text);
    };
    template <class Entry> static auto lowerBound(const std::vector<Entry> &row, int column)
    {
        return std::lower_bound(
            row.cbegin(), row.cend(), column, [](const Entry &e, int c) { return e.column < c; });
    }
    template <class Entry> static const Entry *find(const std::vector<std::vector<Entry>> &rows, int row, int column)
    {
        if (row >= int(rows.size()))
            return nullptr;
        const std::vector<Entry> &entries = rows[size_t(row)];
        const auto it = lowerBound(entries, column);
        return it != entries.cend() && it->column == column ? &*it : nullptr;
    }
    // Where `column` goes in `row`: its entry, or a new one made there; `added` says which.
    template <class Entry>
    static Entry &place(std::vector<std::vector<Entry>> &rows, int row, int column, bool &added);
    template <class Entry> static bool erase(std::vector<std::vector<Entry>> &rows, int row, int column);
    bool inside(int row, int column) const;
    static quint64 key(int row, int column) { return (quint64(quint32(row)) << 32) | quint32(column); }

    int m_rows = 0;
    int m_columns = 0;
    QSharedDataPointer<Store> d;
    QVector<int> m_widths;
    QVector<QDate> m_dates; // by column; invalid for other columns
    int m_frozenRows = 1;
    int m_frozenColumns = 1;
    QVector<int> m_mergeColumns;
    QVector<int> m_mergeRows;
    bool m_emptyMessage = false;
    bool m_details = true; // tooltips and cell meetings kept
};

// What the two views share: the hidden column 0, the label column 1, the date
// columns from a fixed first one, month and day rows, and where merging is allowed.
struct DateGridLayout {
    int firstDateColumn = 0;
    QVector<int> mergeColumns; // label columns whose equal neighbours merge downwards

    // Sizes `grid` to at least `minimumRows` rows and to enough columns for
    // `dateCount` dates (never fewer than 50), freezes the header rows and the
    // label columns, and allows merging in the label columns and the month row.
    void shape(TimetableGrid &grid, int minimumRows, int dateCount) const;
    // Column `column` becomes the column of `date`: its width, the month name in
    // row 1 and the two-digit day in row 2, both centred.
    void writeDateColumn(TimetableGrid &grid, int column, const QDate &date, const QLocale &locale) const;
};

// A number as display text with room for its sign: one blank before a number
// that is not negative.
QString signedNumberText(qint64 number);

} // namespace rostela
