#pragma once
// The timetable on paper: one layout for the printer and for PDF files. Pages
// of landscape A4 carry the label columns and the month and day rows on every
// page, as many date columns as fit, and whole course pairs or lecturer blocks.
#include "output/timetable_document.h"

#include <QFontMetricsF>
#include <QHash>
#include <QIODevice>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QRectF>
#include <QTextLayout>
#include <QTransform>

#include <algorithm>
#include <memory>

namespace rostela {

// What every page of a document carries: title lines above, page number and print date below.
struct PageFrame {
    QString title;
    QStringList lines; // under the title
    QDate printDate;

    static constexpr qreal kHeaderHeight = 52; // points
    static constexpr qreal kFooterHeight = 16;
    // Paints the header and footer of page `index` (from 0) of `count` on a page of `size` points.
    void paint(QPainter &p, const QSizeF &size, int index, int count) const;
};

// "Halaman 2 dari 5"
QString pageNumberText(int index, int count);
// "Dicetak 20 Desember 2026"
QString printDateText(const QDate &date);

// The page set-up chooses one font size for the whole document: the largest at
// which a page holds as many dates as stay readable (a month of weekend dates),
// widens the date columns to fill the page's width, and makes every row as tall
// as its texts need, so that no text is ever cut; a document that fits on one
// page's height is stretched to fill it.
class TimetablePages {
public:
    // `pageSize` is the printable area in points; texts are measured for `device`.
    TimetablePages(const TimetableDocument &doc, const QSizeF &pageSize, const QDate &printDate, QPaintDevice &device);

    int pageCount() const { return int(m_pages.size()); }
    // Paints page `index` with the painter's unit a point and its origin the printable area's corner.
    void paintPage(QPainter &p, int index) const;

    // The grid rows and columns on page `index`, header rows and label columns included.
    QVector<int> rowsOf(int index) const;
    QVector<int> columnsOf(int index) const;
    // Where cell (`row`, `column`) is painted on page `index`, in points from the
    // printable area's corner; empty when the page does not show it.
    QRectF cellRect(int index, int row, int column) const;
    // The lines a cell's text is painted in, each of which fits the cell's width.
    QStringList linesOf(int row, int column) const;
    qreal fontSize() const { return m_font; }

    // The text a cell shows on paper: the grid's, with weekday and day in the day row.
    QString paperText(int row, int column) const;

private:
    struct Range {
        int first = 0;
        int last = -1; // inclusive; empty when last < first
    };
    struct Page {
        QVector<Range> rows; // runs of consecutive body rows
        Range columns;
    };
    qreal widthOf(int column) const;
    qreal heightOf(int row) const;
    // The width a cell's text may use, a merged range's whole width for its first cell.
    qreal textWidth(int row, int column) const;
    QStringList wrap(const QString &text, qreal width, bool bold, qreal points) const;
    qreal advance(const QString &text, bool bold, qreal points) const;
    qreal lineHeight(qreal points) const;
    QStringList notesOf(const QVector<int> &rows) const;
    // Column widths for font size `points`; returns the width of a date column.
    qreal measureColumns(qreal points, QHash<int, qreal> &widths) const;
    void measureRows();
    // A cell's text (and a name's notes); the boxes are the page's lines. The painter
    // draws in device units; `toDevice` maps a page's points onto them.
    void paintCellText(QPainter &p, const QTransform &toDevice, const QRectF &rect, int row, int column,
        const QVector<int> &rows) const;
    void paintCellText(QPainter &p, const QTransform &toDevice, const QRectF &rect, int row, int column,
        const QVector<int> &rows, const QString &text, Qt::Alignment alignment) const;
    // PageFrame::paint, its texts set once.
    void paintFrame(QPainter &p, int index) const;
    // One line of text in the painter's font into `onDevice`, as QPainter::drawText
    // sets it, from a layout made once for every page the text is on.
    void drawTextLine(QPainter &p, const QRectF &onDevice, int flags, const QString &text, qint64 font) const;

    const TimetableDocument &m_doc;
    int m_lastRow;  // the document's last used row and last date column, found once
    int m_lastDate;
    // The fonts' measures on the device, by size and weight; made once, so the
    // pages never reach back to the device they were measured for.
    QHash<qint64, QFontMetricsF> m_metrics;
    qreal m_dpiX = 72;
    qreal m_dpiY = 72;
    QSizeF m_size;
    qreal m_font = 7;
    PageFrame m_frame;
    QVector<GridSpan> m_spans;
    QHash<quint64, GridSpan> m_spanAt;    // by the first cell's row and column
    QHash<int, QVector<int>> m_spansOver; // by row: the merged ranges (indexes into m_spans) that cover it
    QVector<int> m_headerRows;
    QVector<int> m_labelColumns;
    QVector<Page> m_pages;
    QHash<int, qreal> m_widths; // every column shown
    QVector<qreal> m_heights;   // by row

    // The headers, day names, row labels and entries repeat on page after page: each
    // text is broken into lines and set for the device once.
    struct WrapKey {
        QString text;
        qreal width;
        qint64 font;
        bool operator==(const WrapKey &o) const { return width == o.width && font == o.font && text == o.text; }
        friend size_t qHash(const WrapKey &k, size_t seed = 0) { return qHashMulti(seed, k.text, k.width, k.font); }
    };
    struct SetLine {
        std::shared_ptr<QTextLayout> layout;
        qreal width = 0;   // as the text's bounds: its natural width and its line's height
        qreal height = 0;
        qreal advance = 0; // what centring goes by
    };
    // By body row: its stored cells in column order, for a page to find its own columns'.
    struct StoredCell {
        int column;
        QString text;
        Qt::Alignment alignment;
    };
    QVector<QVector<StoredCell>> m_rowCells;
    QVector<QVector<StoredCell>> m_headerCells; // by header row from row 1, then by column
    mutable qint64 m_painterFont = -1;          // the font a page's texts are in now
    mutable QHash<WrapKey, QStringList> m_wrapped;
    mutable QHash<std::pair<qint64, QString>, SetLine> m_set;
    mutable const QPaintDevice *m_setFor = nullptr; // the device m_set's layouts are made for
};

// Paints pages `fromPage` to `toPage` (counted from 1; 0 for all) of `pages` on
// `device`, a point the painter's unit. Throws OutputError when it cannot paint.
template <class Pages> void paintPageRange(QPagedPaintDevice &device, const Pages &pages, int fromPage, int toPage);
void beginPages(QPainter &p, QPagedPaintDevice &device);

template <class Pages> void paintPageRange(QPagedPaintDevice &device, const Pages &pages, int fromPage, int toPage)
{
    const int first = fromPage > 0 ? fromPage - 1 : 0;
    const int last = toPage > 0 ? std::min(toPage, pages.pageCount()) - 1 : pages.pageCount() - 1;
    QPainter p;
    beginPages(p, device);
    const qreal scale = device.logicalDpiX() / 72.0;
    for (int i = first; i <= last; ++i) {
        if (i > first)
            device.newPage();
        p.resetTransform();
        p.scale(scale, scale);
        pages.paintPage(p, i);
    }
}

// Paints every page of `doc` on `device` (a printer or a PDF writer), from page
// `fromPage` to `toPage` (counted from 1; 0 for all).
void paintTimetable(
    const TimetableDocument &doc, QPagedPaintDevice &device, const QDate &printDate, int fromPage = 0, int toPage = 0);

// The page set-up documents start from: landscape A4 with 10 mm margins.
QPageLayout timetablePageLayout();

// The timetable as a PDF file. Throws OutputError.
void writeTimetablePdf(const TimetableDocument &doc, const QDate &printDate, QIODevice &out);
// Several documents in one PDF file, each starting on a page of its own.
void writeTimetablesPdf(const QVector<TimetableDocument> &docs, const QDate &printDate, QIODevice &out);

// The font of the printed documents, `points` high on paper.
void setDocumentFont(QPainter &p, qreal points, bool bold = false, bool italic = false);
// `text` cut with an ellipsis to `width` points in the painter's font.
QString elided(const QPainter &p, const QString &text, qreal width);
// Text in the painter's font into `rect`, given in the painter's units (points).
void drawDocumentText(QPainter &p, const QRectF &rect, int flags, const QString &text);

} // namespace rostela
