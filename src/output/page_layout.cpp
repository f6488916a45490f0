#include "output/page_layout.h"

#include "output/indonesian_dates.h"
#include "output/output_file.h"

#include <QFontMetricsF>
#include <QPdfWriter>
#include <QSet>

#include <algorithm>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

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

namespace {

// Font sizes a timetable may be set in, largest first; below the last it is no longer readable.
constexpr qreal kFontSizes[] = {10, 9, 8.5, 8, 7.5, 7, 6.5, 6, 5.5, 5};
// A page should hold a month of weekend dates.
constexpr int kDatesWanted = 10;
constexpr qreal kPadV = 1.5;
// The smallest font a document is set in to keep it on one page.
constexpr qreal kSmallestOnOnePage = 6;
// How far rows may be stretched to fill a page.
constexpr qreal kMostStretch = 2.2;
// Broken or set texts kept for the next page, at most.
constexpr int kMostKept = 50000;

qint64 metricsKey(qreal points, bool bold)
{
    return qRound64(points * 1000) * 2 + (bold ? 1 : 0);
}

quint64 cellKey(int row, int column)
{
    return (quint64(quint32(row)) << 32) | quint32(column);
}

// A text that holds a digit (a meeting's number and times, a day) is read as one piece and never broken.
bool keptWhole(const QString &line)
{
    for (const QChar ch : line)
        if (ch.isDigit())
            return true;
    return false;
}

} // namespace

TimetablePages::TimetablePages(
    const TimetableDocument &doc, const QSizeF &pageSize, const QDate &printDate, QPaintDevice &device)
    : m_doc(doc), m_lastRow(doc.lastUsedRow()), m_lastDate(doc.lastDateColumn()), m_dpiX(device.logicalDpiX()),
      m_dpiY(device.logicalDpiY()), m_size(pageSize), m_spans(doc.grid.spans())
{
    for (qreal points : kFontSizes)
        for (qreal size : {points, points * kNoteFont / kCellFont})
            for (bool bold : {false, true}) {
                QFont font(QStringLiteral("DejaVu Sans"));
                font.setPointSizeF(size);
                font.setBold(bold);
                m_metrics.insert(metricsKey(size, bold), QFontMetricsF(font, &device));
            }
    for (int i = 0; i < m_spans.size(); ++i) {
        const GridSpan &s = m_spans.at(i);
        m_spanAt.insert(cellKey(s.row, s.column), s);
        for (int r = std::max(s.row, 0); r < s.row + s.rowSpan; ++r)
            m_spansOver[r].append(i);
    }

    // Every page shows the header rows: their texts as paper shows them, by column.
    for (int r = 1; r < doc.firstBodyRow(); ++r) {
        QVector<StoredCell> cells;
        for (int c = 0; c <= std::max(m_lastDate, doc.firstDateColumn() - 1); ++c)
            cells.append(StoredCell {c, paperText(r, c), doc.grid.alignment(r, c)});
        m_headerCells.append(cells);
    }
    m_rowCells.resize(std::max(m_lastRow + 1, 0));
    doc.grid.forEachCell([&](int r, int c, const QString &text, Qt::Alignment alignment) {
        if (r >= doc.firstBodyRow() && r <= m_lastRow && !text.isEmpty())
            m_rowCells[r].append(StoredCell {c, text, alignment});
    });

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
        if (doc.grid.columnWidth(c) != 0)
            m_labelColumns << c;

    // The largest font at which a page holds the dates wanted; the smallest when none does.
    const int dateCount = std::max(0, m_lastDate - doc.firstDateColumn() + 1);
    const int wanted = std::max(1, std::min(dateCount, kDatesWanted));
    qreal dateWidth = 0;
    for (qreal points : kFontSizes) {
        QHash<int, qreal> widths;
        const qreal w = measureColumns(points, widths);
        qreal labels = 0;
        for (int c : m_labelColumns)
            labels += widths.value(c);
        m_font = points;
        m_widths = widths;
        dateWidth = w;
        if (int((m_size.width() - labels) / w) >= wanted)
            break;
    }
    qreal labelWidth = 0;
    for (int c : m_labelColumns)
        labelWidth += m_widths.value(c);
    // The dates spread evenly over as few bands as they need, filling each band's width.
    const qreal bandWidth = std::max(m_size.width() - labelWidth, dateWidth);
    const int perBandMost = std::max(1, int(bandWidth / dateWidth));
    const int bandCount = dateCount == 0 ? 1 : (dateCount + perBandMost - 1) / perBandMost;
    const int perBand = dateCount == 0 ? 1 : (dateCount + bandCount - 1) / bandCount;
    const qreal spread = std::max(dateWidth, bandWidth / perBand);
    for (int c = doc.firstDateColumn(); c <= m_lastDate; ++c)
        m_widths.insert(c, spread);
    measureRows();
    // A document a little taller than a page is set smaller to fit on one, while
    // it stays readable and still holds its dates across.
    const qreal pageBody = m_size.height() - PageFrame::kHeaderHeight - PageFrame::kFooterHeight;
    auto totalHeight = [this] {
        qreal h = 0;
        for (int r = 1; r < m_heights.size(); ++r)
            h += m_heights[r];
        return h;
    };
    if (bandCount == 1 && totalHeight() > pageBody) {
        const qreal chosen = m_font;
        const QHash<int, qreal> chosenWidths = m_widths;
        bool fits = false;
        for (qreal points : kFontSizes) {
            if (points >= chosen || points < kSmallestOnOnePage)
                continue;
            QHash<int, qreal> widths;
            const qreal least = measureColumns(points, widths);
            m_font = points;
            qreal labels = 0;
            for (int c : m_labelColumns)
                labels += widths.value(c);
            const qreal w = std::max(m_size.width() - labels, 0.0) / std::max(dateCount, 1);
            if (w < least)
                continue;
            for (int c = doc.firstDateColumn(); c <= m_lastDate; ++c)
                widths.insert(c, w);
            m_widths = widths;
            measureRows();
            if (totalHeight() <= pageBody) {
                fits = true;
                break;
            }
        }
        if (!fits) {
            m_font = chosen;
            m_widths = chosenWidths;
            measureRows();
        }
    }

    // Groups of rows that stay on one page: the pairs or blocks, grown where a
    // name cell spans on into the next group.
    const int firstRow = doc.firstBodyRow();
    const int lastRow = m_lastRow;
    // By row: the last row of a name cell that covers it (-1 for none).
    QVector<int> nameCellEnd(std::max(lastRow + 1, 0), -1);
    for (const GridSpan &s : m_spans)
        if (s.column == 1)
            for (int r = std::max(s.row, 0); r < s.row + s.rowSpan && r <= lastRow; ++r)
                nameCellEnd[r] = std::max(nameCellEnd[r], s.row + s.rowSpan - 1);
    QVector<Range> groups;
    for (int r = firstRow; r <= lastRow;) {
        const int size = std::max(doc.groupRows, 1);
        int end = std::min(r + size - 1, lastRow);
        // On to the end of the group that a name cell running past it ends in.
        while (end < lastRow && nameCellEnd[end] > end)
            end = std::min(lastRow, firstRow + ((nameCellEnd[end] - firstRow) / size + 1) * size - 1);
        groups.append(Range {r, end});
        r = end + 1;
    }

    qreal headerHeight = 0;
    for (int r : m_headerRows)
        headerHeight += heightOf(r);
    const qreal bodyHeight = m_size.height() - PageFrame::kHeaderHeight - PageFrame::kFooterHeight - headerHeight;
    // Groups onto pages of rows, in order; a page's rows as runs of consecutive rows.
    qreal mostUsed = 0;
    const auto paginate = [&](const QVector<Range> &kept) {
        QVector<QVector<Range>> out;
        QVector<Range> current;
        qreal used = 0;
        const auto flush = [&] {
            if (!current.isEmpty())
                out.append(current);
            mostUsed = std::max(mostUsed, used);
            current.clear();
            used = 0;
        };
        const auto take = [&](int first, int last) {
            if (!current.isEmpty() && current.last().last + 1 == first)
                current.last().last = last;
            else
                current.append(Range {first, last});
        };
        for (const Range &g : kept) {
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
                    take(r, r);
                    used += heightOf(r);
                }
                continue;
            }
            take(g.first, g.last);
            used += h;
        }
        flush();
        return out;
    };
    QVector<QVector<Range>> rowPages = paginate(groups);
    if (rowPages.isEmpty())
        rowPages.append(QVector<Range> {Range {}});
    // All rows on one page's height: they share out the room left below them.
    if (rowPages.size() == 1 && mostUsed > 0 && mostUsed < bodyHeight) {
        const qreal stretch = std::min(kMostStretch, bodyHeight / mostUsed);
        for (int r = firstRow; r <= lastRow; ++r)
            m_heights[r] *= stretch;
    }

    QVector<Range> bands;
    Range band;
    for (int c = doc.firstDateColumn(); c <= m_lastDate; ++c) {
        if (band.last - band.first + 1 >= perBand) {
            bands.append(band);
            band = Range {};
        }
        if (band.last < band.first)
            band.first = c;
        band.last = c;
    }
    if (band.last >= band.first || bands.isEmpty())
        bands.append(band);

    // Down, then across: all rows of the first dates, then the next dates.
    if (!doc.leaveOutEmptyPages) {
        for (const Range &b : bands)
            for (const QVector<Range> &rows : rowPages)
                m_pages.append(Page {rows, b});
        return;
    }
    // A timetable whose dates run on for years: the pages of a band of dates hold only
    // the groups with a meeting on those dates, so the page count follows the meetings.
    // A document of one page's height keeps its rows together (and stretched), and only
    // leaves out the bands without a meeting.
    QVector<int> groupOfRow(std::max(lastRow + 1, 0), -1), bandOfColumn(m_lastDate + 1, -1);
    for (int g = 0; g < groups.size(); ++g)
        for (int r = groups[g].first; r <= groups[g].last; ++r)
            groupOfRow[r] = g;
    for (int i = 0; i < bands.size(); ++i)
        for (int c = bands[i].first; c <= bands[i].last; ++c)
            bandOfColumn[c] = i;
    QVector<QVector<int>> groupsOfBand(bands.size());
    doc.grid.forEachCell([&](int r, int c, const QString &text, Qt::Alignment) {
        if (r >= firstRow && r <= lastRow && c >= doc.firstDateColumn() && c < bandOfColumn.size() && !text.isEmpty()
            && groupOfRow[r] >= 0 && bandOfColumn[c] >= 0)
            if (QVector<int> &held = groupsOfBand[bandOfColumn[c]]; held.isEmpty() || held.last() != groupOfRow[r])
                held.append(groupOfRow[r]);
    });
    for (int b = 0; b < bands.size(); ++b) {
        QVector<int> &held = groupsOfBand[b];
        if (held.isEmpty())
            continue;
        if (rowPages.size() == 1) {
            m_pages.append(Page {rowPages.first(), bands[b]});
            continue;
        }
        std::sort(held.begin(), held.end());
        held.erase(std::unique(held.begin(), held.end()), held.end());
        QVector<Range> kept;
        for (int g : held)
            kept.append(groups[g]);
        for (const QVector<Range> &rows : paginate(kept))
            m_pages.append(Page {rows, bands[b]});
    }
    if (m_pages.isEmpty())
        m_pages.append(Page {rowPages.first(), bands.first()});
}

qreal TimetablePages::advance(const QString &text, bool bold, qreal points) const
{
    // Measured in points: a 72-dpi device's pixels.
    return m_metrics.value(metricsKey(points, bold), QFontMetricsF(QFont())).horizontalAdvance(text) * 72.0 / m_dpiX;
}

qreal TimetablePages::lineHeight(qreal points) const
{
    return m_metrics.value(metricsKey(points, false), QFontMetricsF(QFont())).lineSpacing() * 72.0 / m_dpiY;
}

QString TimetablePages::paperText(int row, int column) const
{
    if (row == 2 && column >= m_doc.firstDateColumn()) {
        const QDate date = m_doc.grid.columnDate(column);
        if (date.isValid())
            return indonesianShortDay(date);
    }
    return m_doc.grid.text(row, column);
}

QStringList TimetablePages::wrap(const QString &text, qreal width, bool bold, qreal points) const
{
    const WrapKey key {text, width, metricsKey(points, bold)};
    if (const auto found = m_wrapped.constFind(key); found != m_wrapped.cend())
        return *found;
    if (m_wrapped.size() > kMostKept)
        m_wrapped.clear();
    QStringList &lines = m_wrapped[key];
    for (const QString &paragraph : text.split(QLatin1Char('\n'))) {
        if (keptWhole(paragraph) || advance(paragraph, bold, points) <= width) {
            lines << paragraph;
            continue;
        }
        QString line;
        for (const QString &word : paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QString joined = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            if (advance(joined, bold, points) <= width) {
                line = joined;
                continue;
            }
            if (!line.isEmpty())
                lines << line;
            // A word wider than the cell is broken where it has to be.
            line.clear();
            for (const QChar ch : word) {
                if (!line.isEmpty() && advance(line + ch, bold, points) > width) {
                    lines << line;
                    line.clear();
                }
                line += ch;
            }
        }
        lines << line;
    }
    return lines;
}

qreal TimetablePages::measureColumns(qreal points, QHash<int, qreal> &widths) const
{
    const TimetableGrid &grid = m_doc.grid;
    const qreal pad = 2 * kPad + 1;
    const int lastRow = m_lastRow;
    // A label column is as wide as its widest text, up to a share of the page; a
    // longer name goes on over more lines.
    for (int c : m_labelColumns) {
        qreal widest = 0;
        for (int r = 1; r <= lastRow; ++r) {
            const bool header = r < m_doc.firstBodyRow();
            if (m_spanAt.contains(cellKey(r, c)) && m_spanAt.value(cellKey(r, c)).columnSpan > 1)
                continue;
            for (const QString &line : grid.text(r, c).split(QLatin1Char('\n')))
                widest = std::max(widest, advance(line, header, points));
            if (c == 1 && !header)
                if (const QString note = m_doc.notes.value(r); !note.isEmpty())
                    widest = std::max(widest, advance(note, false, points * kNoteFont / kCellFont));
        }
        const qreal share = c == 1 ? 0.3 : 0.18;
        widths.insert(c,
            std::min(std::max(widest + pad, kDefaultColumnWidth * points / kCellFont),
                std::max(m_size.width() * share, kDefaultColumnWidth)));
    }
    // Every date column as wide as the widest whole piece of any of them.
    qreal widest = 0;
    // A header of one word (a month, a day) is read whole; longer ones (a course's
    // name above its column) go on over more lines.
    auto whole = [](const QString &text) { return keptWhole(text) || !text.contains(QLatin1Char(' ')); };
    for (int c = m_doc.firstDateColumn(); c <= m_lastDate; ++c)
        for (int r : m_headerRows) {
            const auto span = m_spanAt.constFind(cellKey(r, c));
            const QString text = paperText(r, c);
            if ((span == m_spanAt.cend() || span->columnSpan == 1) && whole(text))
                widest = std::max(widest, advance(text, true, points));
        }
    QSet<QString> seen;
    grid.forEachCell([&](int r, int c, const QString &text, Qt::Alignment) {
        if (r < m_doc.firstBodyRow() || c < m_doc.firstDateColumn() || text.isEmpty() || seen.contains(text))
            return;
        seen.insert(text);
        for (const QString &line : text.split(QLatin1Char('\n'))) {
            if (keptWhole(line))
                widest = std::max(widest, advance(line, false, points));
            else if (m_doc.wholeWords)
                for (const QString &word : line.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                    widest = std::max(widest, advance(word, false, points));
        }
    });
    return std::max(widest + pad, kDefaultColumnWidth * points / kCellFont);
}

qreal TimetablePages::textWidth(int row, int column) const
{
    qreal w = widthOf(column);
    const auto s = m_spanAt.constFind(cellKey(row, column));
    if (s != m_spanAt.cend())
        for (int c = column + 1; c < column + s->columnSpan; ++c)
            w += widthOf(c);
    return w - 2 * kPad;
}

QStringList TimetablePages::linesOf(int row, int column) const
{
    return wrap(paperText(row, column), textWidth(row, column), row < m_doc.firstBodyRow(), m_font);
}

QStringList TimetablePages::notesOf(const QVector<int> &rows) const
{
    // Under a course name: its lecturer, once for each distinct name the cell covers.
    QStringList notes;
    for (int r : rows)
        if (const QString note = m_doc.notes.value(r); !note.isEmpty() && !notes.contains(note))
            notes << note;
    return notes;
}

void TimetablePages::measureRows()
{
    const int lastRow = std::max(m_lastRow, m_doc.firstBodyRow());
    const qreal line = lineHeight(m_font);
    const qreal noteLine = lineHeight(m_font * kNoteFont / kCellFont);
    m_heights.fill(line + 2 * kPadV, lastRow + 1);
    QVector<int> columns = m_labelColumns;
    for (int c = m_doc.firstDateColumn(); c <= m_lastDate; ++c)
        columns << c;
    auto needed = [&](int r, int c, const QVector<int> &rows) {
        qreal h = linesOf(r, c).size() * line + 2 * kPadV;
        if (c == 1 && r >= m_doc.firstBodyRow()) {
            const QStringList notes = notesOf(rows);
            if (!notes.isEmpty())
                h += wrap(notes.join(QStringLiteral(", ")), textWidth(r, c), false, m_font * kNoteFont / kCellFont)
                         .size()
                    * noteLine;
        }
        return h;
    };
    // Single cells first, then merged ranges share out what more they need.
    QSet<quint64> inSpan;
    for (const GridSpan &s : m_spans)
        for (int r = s.row; r < s.row + s.rowSpan; ++r)
            for (int c = s.column; c < s.column + s.columnSpan; ++c)
                inSpan.insert(cellKey(r, c));
    // Only the cells that hold something: the header rows' (a day's name has no cell of
    // its own), every stored text, and the names' notes.
    const auto measure = [&](int r, int c) {
        if (r >= 1 && r <= lastRow && !inSpan.contains(cellKey(r, c))
            && (!paperText(r, c).isEmpty() || (c == 1 && m_doc.notes.contains(r))))
            m_heights[r] = std::max(m_heights[r], needed(r, c, {r}));
    };
    for (int r : m_headerRows)
        for (int c : columns)
            measure(r, c);
    const int firstDate = m_doc.firstDateColumn(), lastDate = m_lastDate;
    m_doc.grid.forEachCell([&](int r, int c, const QString &text, Qt::Alignment) {
        if (r >= m_doc.firstBodyRow() && !text.isEmpty()
            && ((c >= firstDate && c <= lastDate) || m_labelColumns.contains(c)))
            measure(r, c);
    });
    for (auto it = m_doc.notes.cbegin(); it != m_doc.notes.cend(); ++it)
        if (it.key() >= m_doc.firstBodyRow() && m_labelColumns.contains(1))
            measure(it.key(), 1);
    for (const GridSpan &s : m_spans) {
        if (s.row > lastRow)
            continue;
        const int last = std::min(s.row + s.rowSpan - 1, lastRow);
        QVector<int> rows;
        qreal have = 0;
        for (int r = s.row; r <= last; ++r) {
            rows << r;
            have += m_heights[r];
        }
        const qreal more = needed(s.row, s.column, rows) - have;
        if (more > 0)
            for (int r : rows)
                m_heights[r] += more / rows.size();
    }
}

qreal TimetablePages::widthOf(int column) const
{
    return m_widths.value(column, 0);
}

qreal TimetablePages::heightOf(int row) const
{
    return row >= 0 && row < m_heights.size() ? m_heights[row] : lineHeight(m_font) + 2 * kPadV;
}

QVector<int> TimetablePages::rowsOf(int index) const
{
    QVector<int> rows = m_headerRows;
    for (const Range &run : m_pages.at(index).rows)
        for (int r = run.first; r <= run.last; ++r)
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

QRectF TimetablePages::cellRect(int index, int row, int column) const
{
    if (index < 0 || index >= pageCount())
        return QRectF();
    const QVector<int> rows = rowsOf(index);
    const QVector<int> columns = columnsOf(index);
    if (!rows.contains(row) || !columns.contains(column))
        return QRectF();
    qreal y = PageFrame::kHeaderHeight, x = 0;
    for (int r : rows) {
        if (r == row)
            break;
        y += heightOf(r);
    }
    for (int c : columns) {
        if (c == column)
            break;
        x += widthOf(c);
    }
    return QRectF(x, y, widthOf(column), heightOf(row));
}

void TimetablePages::drawTextLine(
    QPainter &p, const QRectF &onDevice, int flags, const QString &text, qint64 font) const
{
    // A text QPainter::drawText would change (a line break, a tab, a control character),
    // or one placed otherwise than left or centred, goes to it as it is.
    const int horizontal = flags & Qt::AlignHorizontal_Mask;
    const bool plain = (flags & ~int(Qt::AlignHorizontal_Mask)) == Qt::AlignVCenter
        && (horizontal == Qt::AlignLeft || horizontal == Qt::AlignHCenter)
        && std::all_of(text.cbegin(), text.cend(), [](QChar ch) {
               return ch.unicode() >= 0x20 && ch.unicode() != 0x9c && ch.category() != QChar::Separator_Line
                   && ch.category() != QChar::Separator_Paragraph;
           });
    if (!plain) {
        p.drawText(onDevice, flags, text);
        return;
    }
    if (text.isEmpty())
        return;
    if (m_setFor != p.device() || m_set.size() > kMostKept) {
        m_set.clear();
        m_setFor = p.device();
    }
    auto set = m_set.find({font, text});
    if (set == m_set.end()) {
        // Laid out as drawText lays out a line it need not break.
        SetLine line;
        line.layout = std::make_shared<QTextLayout>(text, p.font(), p.device());
        line.layout->setCacheEnabled(true);
        line.layout->beginLayout();
        QTextLine l = line.layout->createLine();
        l.setLineWidth(0x01000000);
        l.setPosition(QPointF(0, 0));
        line.layout->endLayout();
        line.width = l.naturalTextWidth();
        line.height = l.ascent() + l.descent();
        line.advance = l.horizontalAdvance();
        set = m_set.insert({font, text}, line);
    }
    const qreal yoff = (onDevice.height() - set->height) / 2;
    const bool centred = horizontal == Qt::AlignHCenter;
    const QRectF bounds(onDevice.x() + (centred ? (onDevice.width() - set->width) / 2 : 0), onDevice.y() + yoff,
        set->width, set->height);
    const qreal xoff = centred ? (onDevice.width() - set->advance) / 2 : 0;
    // A text wider or taller than its box is cut to it.
    const bool clip = !onDevice.contains(bounds);
    if (clip) {
        p.save();
        p.setClipRect(onDevice, Qt::IntersectClip);
    }
    set->layout->lineAt(0).draw(&p, QPointF(onDevice.x() + xoff, onDevice.y() + yoff));
    if (clip)
        p.restore();
}

void TimetablePages::paintCellText(
    QPainter &p, const QTransform &toDevice, const QRectF &rect, int row, int column, const QVector<int> &rows) const
{
    paintCellText(p, toDevice, rect, row, column, rows, paperText(row, column), m_doc.grid.alignment(row, column));
}

void TimetablePages::paintCellText(QPainter &p, const QTransform &toDevice, const QRectF &rect, int row, int column,
    const QVector<int> &rows, const QString &text, Qt::Alignment alignment) const
{
    const bool header = row < m_doc.firstBodyRow();
    const QStringList lines = wrap(text, rect.width() - 2 * kPad, header, m_font);
    const QStringList notes = column == 1 && !header ? notesOf(rows) : QStringList();
    const qreal noteFont = m_font * kNoteFont / kCellFont;
    const QStringList noteLines = notes.isEmpty()
        ? QStringList()
        : wrap(notes.join(QStringLiteral(", ")), rect.width() - 2 * kPad, false, noteFont);
    if (lines.isEmpty() && noteLines.isEmpty())
        return;
    const qreal line = lineHeight(m_font);
    const qreal noteLine = lineHeight(noteFont);
    const qreal block = lines.size() * line + noteLines.size() * noteLine;
    qreal y = rect.center().y() - block / 2;
    const Qt::Alignment horizontal = alignment & Qt::AlignHorizontal_Mask;
    const int flags = int((horizontal ? horizontal : Qt::AlignLeft) | Qt::AlignVCenter);
    // The painter keeps its font and pen from cell to cell; only a change is set.
    const qint64 cellFont = metricsKey(m_font, header) * 2;
    const qint64 italicNote = metricsKey(noteFont, false) * 2 + 1;
    const auto use = [&p, this](qint64 font, qreal points, bool bold, bool italic, const QColor &pen) {
        p.setPen(pen);
        if (m_painterFont != font) {
            setDocumentFont(p, points, bold, italic);
            m_painterFont = font;
        }
        return font;
    };
    if (!lines.isEmpty()) {
        const qint64 font = use(cellFont, m_font, header, false, Qt::black);
        for (const QString &l : lines) {
            drawTextLine(
                p, toDevice.mapRect(QRectF(rect.left() + kPad, y, rect.width() - 2 * kPad, line)), flags, l, font);
            y += line;
        }
    }
    if (noteLines.isEmpty())
        return;
    const qint64 font = use(italicNote, noteFont, false, true, QColor(0x40, 0x40, 0x40));
    for (const QString &l : noteLines) {
        drawTextLine(p, toDevice.mapRect(QRectF(rect.left() + kPad, y, rect.width() - 2 * kPad, noteLine)),
            int(Qt::AlignLeft | Qt::AlignVCenter), l, font);
        y += noteLine;
    }
}

void TimetablePages::paintPage(QPainter &p, int index) const
{
    paintFrame(p, index);
    const QVector<int> rows = rowsOf(index);
    const QVector<int> columns = columnsOf(index);
    if (rows.isEmpty() || columns.isEmpty())
        return;
    // Edges by position on the page: ys[i] is the top of rows[i], ys[rows.size()] the bottom.
    QVector<qreal> ys {PageFrame::kHeaderHeight}, xs {0};
    QHash<int, int> rowAt, columnAt; // grid row or column -> position on the page
    for (int i = 0; i < rows.size(); ++i) {
        rowAt.insert(rows[i], i);
        ys << ys.last() + heightOf(rows[i]);
    }
    for (int i = 0; i < columns.size(); ++i) {
        columnAt.insert(columns[i], i);
        xs << xs.last() + widthOf(columns[i]);
    }
    auto area = [&](int i1, int j1, int i2, int j2) {
        return QRectF(QPointF(xs[j1], ys[i1]), QPointF(xs[j2 + 1], ys[i2 + 1]));
    };

    // The merged ranges this page shows, cut to it; their text is repeated on every page they reach.
    struct Shown {
        int span, i1, j1, i2, j2;
        QVector<int> rows;
    };
    QVector<Shown> shown;
    QSet<int> seen;
    for (int r : rows)
        for (int k : m_spansOver.value(r)) {
            if (seen.contains(k))
                continue;
            seen.insert(k);
            const GridSpan &s = m_spans.at(k);
            Shown v {k, -1, -1, -1, -1, {}};
            for (int i = 0; i < rows.size(); ++i)
                if (rows[i] >= s.row && rows[i] < s.row + s.rowSpan) {
                    if (v.i1 < 0)
                        v.i1 = i;
                    v.i2 = i;
                    v.rows << rows[i];
                }
            for (int j = 0; j < columns.size(); ++j)
                if (columns[j] >= s.column && columns[j] < s.column + s.columnSpan) {
                    if (v.j1 < 0)
                        v.j1 = j;
                    v.j2 = j;
                }
            if (v.i1 >= 0 && v.j1 >= 0)
                shown << v;
        }
    // (position of row, position of column) -> the shown range that holds it
    QHash<quint64, int> rangeOf;
    for (int k = 0; k < shown.size(); ++k)
        for (int i = shown[k].i1; i <= shown[k].i2; ++i)
            for (int j = shown[k].j1; j <= shown[k].j2; ++j)
                rangeOf.insert(cellKey(i, j), k);
    const auto oneRange = [&](int i1, int j1, int i2, int j2) {
        const auto a = rangeOf.constFind(cellKey(i1, j1));
        const auto b = rangeOf.constFind(cellKey(i2, j2));
        return a != rangeOf.cend() && b != rangeOf.cend() && *a == *b;
    };

    // The shading of the header rows and the label columns, a band each.
    const int headers = int(m_headerRows.size());
    const int labels = int(m_labelColumns.size());
    if (headers > 0)
        p.fillRect(area(0, 0, headers - 1, int(columns.size()) - 1), kHeaderFill);
    if (labels > 0 && headers < rows.size())
        p.fillRect(area(headers, 0, int(rows.size()) - 1, labels - 1), kLabelFill);

    // The grid's lines, each as long as it runs without crossing a merged range.
    QVector<QLineF> lines;
    for (int i = 0; i <= rows.size(); ++i) {
        int from = -1;
        for (int j = 0; j <= columns.size(); ++j) {
            const bool open = j < columns.size() && !(i > 0 && i < rows.size() && oneRange(i - 1, j, i, j));
            if (open && from < 0)
                from = j;
            if (!open && from >= 0) {
                lines << QLineF(xs[from], ys[i], xs[j], ys[i]);
                from = -1;
            }
        }
    }
    for (int j = 0; j <= columns.size(); ++j) {
        int from = -1;
        for (int i = 0; i <= rows.size(); ++i) {
            const bool open = i < rows.size() && !(j > 0 && j < columns.size() && oneRange(i, j - 1, i, j));
            if (open && from < 0)
                from = i;
            if (!open && from >= 0) {
                lines << QLineF(xs[j], ys[from], xs[j], ys[i]);
                from = -1;
            }
        }
    }
    p.setPen(QPen(kLine, 0.4));
    p.drawLines(lines);

    // The texts in device units (see drawDocumentText), all in one state of the painter.
    p.save();
    const QTransform toDevice = p.transform();
    p.resetTransform();
    m_painterFont = -1;
    for (const Shown &v : shown) {
        const GridSpan &s = m_spans.at(v.span);
        paintCellText(p, toDevice, area(v.i1, v.j1, v.i2, v.j2), s.row, s.column, v.rows);
    }
    // Texts, only where a cell holds one: the header rows (a date's day has no cell of
    // its own), the stored cells of each row, and the names' notes.
    const auto paintAt = [&](int i, int j) {
        if (!rangeOf.contains(cellKey(i, j)))
            paintCellText(p, toDevice, area(i, j, i, j), rows[i], columns[j], {rows[i]});
    };
    for (int i = 0; i < headers; ++i) {
        const QVector<StoredCell> &shownIn = m_headerCells.at(i);
        for (int j = 0; j < columns.size(); ++j) {
            const int c = columns[j];
            if (rangeOf.contains(cellKey(i, j)))
                continue;
            if (c < shownIn.size())
                paintCellText(
                    p, toDevice, area(i, j, i, j), rows[i], c, {rows[i]}, shownIn[c].text, shownIn[c].alignment);
            else
                paintAt(i, j);
        }
    }
    const Page &page = m_pages.at(index);
    for (int i = headers; i < rows.size(); ++i) {
        const int r = rows[i];
        bool first = false;
        // Only the row's cells in the label columns and the page's dates.
        const QVector<StoredCell> &cells = m_rowCells.at(r);
        const auto paintFrom = [&](int from, int to) {
            auto it = std::lower_bound(cells.cbegin(), cells.cend(), from,
                [](const StoredCell &cell, int column) { return cell.column < column; });
            for (; it != cells.cend() && it->column <= to; ++it) {
                const auto j = columnAt.constFind(it->column);
                if (j == columnAt.cend() || rangeOf.contains(cellKey(i, *j)))
                    continue;
                paintCellText(p, toDevice, area(i, *j, i, *j), r, it->column, {r}, it->text, it->alignment);
                first = first || it->column == 1;
            }
        };
        paintFrom(0, m_doc.firstDateColumn() - 1);
        paintFrom(page.columns.first, page.columns.last);
        if (!first && m_doc.notes.contains(r) && columnAt.contains(1))
            paintAt(i, columnAt.value(1));
    }
    p.restore();
}

void TimetablePages::paintFrame(QPainter &p, int index) const
{
    // As PageFrame::paint, in the same order; the texts but the page number are the
    // same on every page.
    p.save();
    p.setPen(Qt::black);
    const QTransform toDevice = p.transform();
    const int left = int(Qt::AlignLeft | Qt::AlignVCenter);
    const auto text = [&](const QRectF &rect, int flags, const QString &line, qreal points, bool bold) {
        p.resetTransform();
        drawTextLine(p, toDevice.mapRect(rect), flags, line, metricsKey(points, bold) * 2);
        p.setTransform(toDevice);
    };
    setDocumentFont(p, 13, true);
    const qreal titleHeight = 18;
    text(QRectF(0, 0, m_size.width(), titleHeight), left, m_frame.title, 13, true);
    setDocumentFont(p, 8.5);
    qreal y = titleHeight + 2;
    for (const QString &line : m_frame.lines) {
        text(QRectF(0, y, m_size.width(), 12), left, line, 8.5, false);
        y += 12;
    }
    setDocumentFont(p, 7.5);
    const QRectF footer(
        0, m_size.height() - PageFrame::kFooterHeight + 4, m_size.width(), PageFrame::kFooterHeight - 4);
    text(footer, left, printDateText(m_frame.printDate), 7.5, false);
    drawDocumentText(p, footer, int(Qt::AlignRight | Qt::AlignVCenter), pageNumberText(index, pageCount()));
    p.setPen(QPen(kLine, 0.5));
    p.drawLine(QPointF(0, footer.top() - 2), QPointF(m_size.width(), footer.top() - 2));
    p.restore();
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

namespace {

// The PDF engine makes and frees a large buffer for every page; with glibc's own
// thresholds each came fresh from the system and went back, and the kernel's page
// clearing cost a tenth of a long document's time. While the pages are written the
// freed memory is kept for the next page, and given back once the document is done.
class PageBufferReuse {
public:
    PageBufferReuse()
    {
#if defined(__GLIBC__)
        mallopt(M_MMAP_THRESHOLD, 64 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
#endif
    }
    ~PageBufferReuse()
    {
#if defined(__GLIBC__)
        mallopt(M_MMAP_THRESHOLD, 128 * 1024);
        mallopt(M_TRIM_THRESHOLD, 128 * 1024);
        malloc_trim(0);
#endif
    }
    PageBufferReuse(const PageBufferReuse &) = delete;
    PageBufferReuse &operator=(const PageBufferReuse &) = delete;
};

} // namespace

void writeTimetablesPdf(const QVector<TimetableDocument> &docs, const QDate &printDate, QIODevice &out)
{
    const PageBufferReuse reuse;
    QPdfWriter writer(&out);
    writer.setPageLayout(timetablePageLayout());
    writer.setResolution(300);
    if (!docs.isEmpty())
        writer.setTitle(docs.first().termText);
    writer.setCreator(QStringLiteral("Rostela Management"));
    QPainter p;
    beginPages(p, writer);
    const qreal scale = writer.logicalDpiX() / 72.0;
    const QSizeF size = writer.pageLayout().paintRect(QPageLayout::Point).size();
    bool first = true;
    for (const TimetableDocument &doc : docs) {
        const TimetablePages pages(doc, size, printDate, writer);
        for (int i = 0; i < pages.pageCount(); ++i) {
            if (!first)
                writer.newPage();
            first = false;
            p.resetTransform();
            p.scale(scale, scale);
            pages.paintPage(p, i);
        }
    }
}

void writeTimetablePdf(const TimetableDocument &doc, const QDate &printDate, QIODevice &out)
{
    const PageBufferReuse reuse;
    QPdfWriter writer(&out);
    writer.setPageLayout(timetablePageLayout());
    writer.setResolution(300);
    writer.setTitle(doc.title + QStringLiteral(" ") + doc.termText);
    writer.setCreator(QStringLiteral("Rostela Management"));
    paintTimetable(doc, writer, printDate);
}

} // namespace rostela
