#include "output/page_layout.h"

#include "output/indonesian_dates.h"
#include "output/output_file.h"

#include <QFontMetricsF>
#include <QPdfWriter>
#include <QSet>

#include <algorithm>

namespace rostela {

namespace {

constexpr qreal kPointsPerPixel = 0.62;   // a window pixel on paper
constexpr qreal kDefaultColumnWidth = 24; // at the least
constexpr qreal kHeaderRowHeight = 13;
constexpr qreal kRowHeight = 12;
constexpr qreal kCellFont = 7;
constexpr qreal kNoteFont = 6;
constexpr qreal kPad = 2;
const QColor kLine(0x80, 0x80, 0x80);
const QColor kHeaderFill(0xE4, 0xE4, 0xE4);
const QColor kLabelFill(0xF4, 0xF4, 0xF4);

} // namespace

void setDocumentFont(QPainter &p, qreal points, bool bold, bool italic)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setItalic(italic);
    p.setFont(font);
}

QString elided(const QPainter &p, const QString &text, qreal width)
{
    return QFontMetricsF(p.font(), p.device())
        .elidedText(text, Qt::ElideRight, width * p.device()->logicalDpiX() / 72.0);
}

void drawDocumentText(QPainter &p, const QRectF &rect, int flags, const QString &text)
{
    // Drawn in device units: a font scaled up from a few pixels would keep the
    // rounded advances of its small size.
    p.save();
    const QRectF onDevice = p.transform().mapRect(rect);
    p.resetTransform();
    p.drawText(onDevice, flags, text);
    p.restore();
}

QString pageNumberText(int index, int count)
{
    return QStringLiteral("Halaman %1 dari %2").arg(index + 1).arg(count);
}

QString printDateText(const QDate &date)
{
    return QStringLiteral("Dicetak ") + indonesianDate(date);
}

void PageFrame::paint(QPainter &p, const QSizeF &size, int index, int count) const
{
    p.save();
    p.setPen(Qt::black);
    setDocumentFont(p, 13, true);
    const qreal titleHeight = 18;
    drawDocumentText(p, QRectF(0, 0, size.width(), titleHeight), int(Qt::AlignLeft | Qt::AlignVCenter), title);
    setDocumentFont(p, 8.5);
    qreal y = titleHeight + 2;
    for (const QString &line : lines) {
        drawDocumentText(p, QRectF(0, y, size.width(), 12), int(Qt::AlignLeft | Qt::AlignVCenter), line);
        y += 12;
    }
    setDocumentFont(p, 7.5);
    const QRectF footer(0, size.height() - kFooterHeight + 4, size.width(), kFooterHeight - 4);
    drawDocumentText(p, footer, int(Qt::AlignLeft | Qt::AlignVCenter), printDateText(printDate));
    drawDocumentText(p, footer, int(Qt::AlignRight | Qt::AlignVCenter), pageNumberText(index, count));
    p.setPen(QPen(kLine, 0.5));
    p.drawLine(QPointF(0, footer.top() - 2), QPointF(size.width(), footer.top() - 2));
    p.restore();
}

TimetablePages::TimetablePages(
    const TimetableDocument &doc, const QSizeF &pageSize, const QDate &printDate, QPaintDevice &device)
    : m_doc(doc), m_size(pageSize), m_spans(doc.grid.spans())
{
    // A column the window leaves at its default width is as wide as its longest text.
    {
        const int lastRow = doc.lastUsedRow();
        for (int c = 1; c < doc.grid.columnCount(); ++c) {
            if (doc.grid.columnWidth(c) != kDefaultWidth)
                continue;
            qreal widest = 0;
            for (int r = 1; r <= lastRow; ++r) {
                const QString text = doc.grid.text(r, c);
                if (text.isEmpty())
                    continue;
                QFont font(QStringLiteral("DejaVu Sans"));
                font.setPointSizeF(kCellFont);
                font.setBold(r < doc.firstBodyRow());
                // Measured in points: a 72-dpi device's pixels.
                widest = std::max(
                    widest, QFontMetricsF(font, &device).horizontalAdvance(text) * 72.0 / device.logicalDpiX());
            }
            m_fitted.insert(c, std::max(kDefaultColumnWidth, widest + 2 * kPad + 2));
        }
    }

    m_frame.title = doc.title;
    if (!doc.termText.isEmpty())
        m_frame.lines << doc.termText;
    if (doc.firstDay.isValid())
        m_frame.lines << QStringLiteral("Hari kuliah pertama %1, terakhir %2")
                             .arg(indonesianLongDate(doc.firstDay), indonesianLongDate(doc.lastDay));
    m_frame.printDate = printDate;

    // Row 0 and column 0 are the window's empty header row and hidden column.
    for (int r = 1; r < doc.firstBodyRow(); ++r)
        m_headerRows << r;
    for (int c = 1; c < doc.firstDateColumn(); ++c)
        if (widthOf(c) > 0)
            m_labelColumns << c;

    // Groups of rows that stay on one page: the pairs or blocks, grown where a
    // name cell spans on into the next group.
    const int firstRow = doc.firstBodyRow();
    const int lastRow = doc.lastUsedRow();
    QVector<Range> groups;
    for (int r = firstRow; r <= lastRow;) {
        const int size = std::max(doc.groupRows, 1);
        int end = std::min(r + size - 1, lastRow);
        for (bool grown = true; grown;) {
            grown = false;
            for (const GridSpan &s : m_spans)
                if (s.column == 1 && s.row <= end && s.row + s.rowSpan - 1 > end) {
                    // On to the end of the group that the name cell ends in.
                    const int spanEnd = s.row + s.rowSpan - 1;
                    end = std::min(lastRow, firstRow + ((spanEnd - firstRow) / size + 1) * size - 1);
                    grown = true;
                }
        }
        groups.append(Range {r, end});
        r = end + 1;
    }

    qreal headerHeight = 0;
    for (int r : m_headerRows)
        headerHeight += heightOf(r);
    const qreal bodyHeight = m_size.height() - PageFrame::kHeaderHeight - PageFrame::kFooterHeight - headerHeight;
    QVector<Range> rowPages;
    Range current;
    qreal used = 0;
    auto flush = [&] {
        if (current.last >= current.first)
            rowPages.append(current);
        current = Range {};
        used = 0;
    };
    for (const Range &g : groups) {
        qreal h = 0;
        for (int r = g.first; r <= g.last; ++r)
            h += heightOf(r);
        if (used + h > bodyHeight && used > 0)
            flush();
        if (h > bodyHeight) {
            // Taller than a page: it has to be cut, row by row.
            for (int r = g.first; r <= g.last; ++r) {
                if (used + heightOf(r) > bodyHeight && used > 0)
                    flush();
                if (current.last < current.first)
                    current.first = r;
                current.last = r;
                used += heightOf(r);
            }
            continue;
        }
        if (current.last < current.first)
            current.first = g.first;
        current.last = g.last;
        used += h;
    }
    flush();
    if (rowPages.isEmpty())
        rowPages.append(Range {});

    qreal labelWidth = 0;
    for (int c : m_labelColumns)
        labelWidth += widthOf(c);
    const qreal bandWidth = m_size.width() - labelWidth;
    QVector<Range> bands;
    Range band;
    qreal width = 0;
    for (int c = doc.firstDateColumn(); c <= doc.lastDateColumn(); ++c) {
        const qreal w = widthOf(c);
        if (width + w > bandWidth && width > 0) {
            bands.append(band);
            band = Range {};
            width = 0;
        }
        if (band.last < band.first)
            band.first = c;
        band.last = c;
        width += w;
    }
    if (band.last >= band.first || bands.isEmpty())
        bands.append(band);

    // Down, then across: all rows of the first dates, then the next dates.
    for (const Range &b : bands)
        for (const Range &rows : rowPages)
            m_pages.append(Page {rows, b});
}

qreal TimetablePages::widthOf(int column) const
{
    const int pixels = m_doc.grid.columnWidth(column);
    if (pixels == kDefaultWidth)
        return m_fitted.value(column, kDefaultColumnWidth);
    return pixels * kPointsPerPixel;
}

qreal TimetablePages::heightOf(int row) const
{
    return row < m_doc.firstBodyRow() ? kHeaderRowHeight : kRowHeight;
}

QVector<int> TimetablePages::rowsOf(int index) const
{
    QVector<int> rows = m_headerRows;
    const Page &page = m_pages.at(index);
    for (int r = page.rows.first; r <= page.rows.last; ++r)
        rows << r;
    return rows;
}

QVector<int> TimetablePages::columnsOf(int index) const
{
    QVector<int> columns = m_labelColumns;
    const Page &page = m_pages.at(index);
    for (int c = page.columns.first; c <= page.columns.last; ++c)
        columns << c;
    return columns;
}

void TimetablePages::paintCell(QPainter &p, const QRectF &rect, int row, int column, const QVector<int> &rows) const
{
    const TimetableGrid &grid = m_doc.grid;
    const bool header = row < m_doc.firstBodyRow();
    const bool label = column < m_doc.firstDateColumn();
    if (header)
        p.fillRect(rect, kHeaderFill);
    else if (label)
        p.fillRect(rect, kLabelFill);
    p.setPen(QPen(kLine, 0.4));
    p.drawRect(rect);

    const QString text = grid.text(row, column);
    const QRectF inner = rect.adjusted(kPad, 0, -kPad, 0);
    Qt::Alignment align = grid.alignment(row, column);
    p.setPen(Qt::black);
    setDocumentFont(p, kCellFont, header);

    // Under a course name: its lecturer, once for each distinct name the cell covers.
    QStringList notes;
    if (column == 1 && !header)
        for (int r : rows)
            if (const QString note = m_doc.notes.value(r); !note.isEmpty() && !notes.contains(note))
                notes << note;
    if (notes.isEmpty()) {
        drawDocumentText(p, inner, int(align), elided(p, text, inner.width()));
        return;
    }
    const qreal half = std::min(inner.height() / 2, 11.0);
    const qreal top = inner.center().y() - half;
    const QRectF nameRect(inner.left(), top, inner.width(), half);
    const QRectF noteRect(inner.left(), top + half, inner.width(), half);
    drawDocumentText(p, nameRect, int(Qt::AlignLeft | Qt::AlignVCenter), elided(p, text, inner.width()));
    setDocumentFont(p, kNoteFont, false, true);
    p.setPen(QColor(0x40, 0x40, 0x40));
    drawDocumentText(
        p, noteRect, int(Qt::AlignLeft | Qt::AlignVCenter), elided(p, notes.join(QStringLiteral(", ")), inner.width()));
}

void TimetablePages::paintPage(QPainter &p, int index) const
{
    m_frame.paint(p, m_size, index, pageCount());
    const QVector<int> rows = rowsOf(index);
    const QVector<int> columns = columnsOf(index);
    QHash<int, qreal> y, x;
    qreal at = PageFrame::kHeaderHeight;
    for (int r : rows) {
        y.insert(r, at);
        at += heightOf(r);
    }
    at = 0;
    for (int c : columns) {
        x.insert(c, at);
        at += widthOf(c);
    }
    auto cellRect = [&](int r1, int c1, int r2, int c2) {
        return QRectF(
            QPointF(x.value(c1), y.value(r1)), QPointF(x.value(c2) + widthOf(c2), y.value(r2) + heightOf(r2)));
    };

    // Merged ranges, cut to what this page shows; their text is repeated on every page they reach.
    QSet<std::pair<int, int>> covered;
    for (const GridSpan &s : m_spans) {
        QVector<int> spanRows;
        for (int r : rows)
            if (r >= s.row && r < s.row + s.rowSpan)
                spanRows << r;
        int c1 = -1, c2 = -1;
        for (int c : columns)
            if (c >= s.column && c < s.column + s.columnSpan) {
                if (c1 < 0)
                    c1 = c;
                c2 = c;
            }
        if (spanRows.isEmpty() || c1 < 0)
            continue;
        paintCell(p, cellRect(spanRows.first(), c1, spanRows.last(), c2), s.row, s.column, spanRows);
        for (int r : spanRows)
            for (int c : columns)
                if (c >= c1 && c <= c2)
                    covered.insert({r, c});
    }
    for (int r : rows)
        for (int c : columns)
            if (!covered.contains({r, c}))
                paintCell(p, cellRect(r, c, r, c), r, c, {r});
}

QPageLayout timetablePageLayout()
{
    return QPageLayout(
        QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
}

void beginPages(QPainter &p, QPagedPaintDevice &device)
{
    if (!p.begin(&device))
        throw OutputError(QStringLiteral("Halaman tidak dapat digambar."));
}

void paintTimetable(
    const TimetableDocument &doc, QPagedPaintDevice &device, const QDate &printDate, int fromPage, int toPage)
{
    const TimetablePages pages(doc, device.pageLayout().paintRect(QPageLayout::Point).size(), printDate, device);
    paintPageRange(device, pages, fromPage, toPage);
}

void writeTimetablePdf(const TimetableDocument &doc, const QDate &printDate, QIODevice &out)
{
    QPdfWriter writer(&out);
    writer.setPageLayout(timetablePageLayout());
    writer.setResolution(300);
    writer.setTitle(doc.title + QStringLiteral(" ") + doc.termText);
    writer.setCreator(QStringLiteral("Rostela Management"));
    paintTimetable(doc, writer, printDate);
}

} // namespace rostela
