#pragma once
// The grid both timetable views show, as plain values: cell texts and alignment,
// column widths, merged ranges and frozen panes. Built by the view builders,
// painted by the windows, written out by the export.
#include <QDate>
#include <QHash>
#include <QLocale>
#include <QMap>
#include <QPoint>
#include <QString>
#include <QVector>
#include <Qt>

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

    // The meetings a cell shows, in the order shown; none for most cells.
    QVector<CellMeeting> cellMeetings(int row, int column) const;
    void addCellMeeting(int row, int column, const CellMeeting &meeting);
    bool showsMeetings() const { return !m_meetings.isEmpty(); }
    // The cells (row, column) that show a meeting of `kodeTawar`.
    QVector<QPoint> cellsOfCode(const QString &kodeTawar) const;
    // Calls visit(row, column, meetings) for every cell that shows a meeting.
    template <class Visit> void forEachCellMeeting(Visit &&visit) const
    {
        for (auto it = m_meetings.cbegin(); it != m_meetings.cend(); ++it)
            visit(rowOf(it.key()), columnOf(it.key()), it.value());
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
    int storedCellCount() const { return int(m_cells.size()); }
    // Calls visit(row, column, text, alignment) for every stored cell, row by row
    // and left to right within a row; every other cell is empty.
    template <class Visit> void forEachCell(Visit &&visit) const
    {
        for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it)
            visit(rowOf(it.key()), columnOf(it.key()), it->text, it->alignment);
    }
    // The last row below `rowCount()` with a stored non-empty text, or -1.
    int lastRowWithText() const;
    // The same for the stored cells of one row.
    template <class Visit> void forEachCellOfRow(int row, Visit &&visit) const
    {
        if (row < 0)
            return;
        for (auto it = m_cells.lowerBound(key(row, 0)); it != m_cells.cend() && rowOf(it.key()) == row; ++it)
            visit(columnOf(it.key()), it->text, it->alignment);
    }
    // The same for the stored cells of one row from column `first` to `last`.
    template <class Visit> void forEachCellOfRow(int row, int first, int last, Visit &&visit) const
    {
        if (row < 0 || last < first)
            return;
        for (auto it = m_cells.lowerBound(key(row, std::max(first, 0))); it != m_cells.cend() && it.key() <= key(row, last);
             ++it)
            visit(columnOf(it.key()), it->text, it->alignment);
    }

    // True when the view has to say that there is no timetable to show.
    bool showsEmptyMessage() const { return m_emptyMessage; }
    void setShowsEmptyMessage(bool on) { m_emptyMessage = on; }

private:
    struct Cell {
        QString text;
        Qt::Alignment alignment = kDefaultAlignment;
    };
    bool inside(int row, int column) const;
    static quint64 key(int row, int column) { return (quint64(quint32(row)) << 32) | quint32(column); }
    static int rowOf(quint64 key) { return int(key >> 32); }
    static int columnOf(quint64 key) { return int(key & 0xffffffffu); }

    int m_rows = 0;
    int m_columns = 0;
    QMap<quint64, Cell> m_cells;    // ordered row by row, then by column
    QHash<quint64, QString> m_tips; // by key(); few cells have one
    QHash<quint64, QVector<CellMeeting>> m_meetings;
    QHash<QString, QVector<quint64>> m_cellsOfCode;
    QVector<int> m_widths;
    QHash<int, QDate> m_dates; // by column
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
