/*
 * Lays teaching lists out as table pages, in points, and paints them on a paged device or into a
 * PDF. The TeachingListPages constructor does the measuring up front: the line texts, the column
 * widths, then one Page record per slice of lines. paintPage only reads these, so pages can be
 * painted in any order. The object refers to the caller's lists rather than copying them, so they
 * must outlive it.
 */
#include "output/teaching_list_print.h"

#include "grids/timetable_grid.h"
#include "output/indonesian_dates.h"
#include "output/output_file.h"
#include "output/page_layout.h"

#include <QFontMetricsF>
#include <QPdfWriter>

namespace rostela {

namespace {

// Sizes are in points, like the page size.
constexpr qreal kLineHeight = 15;
constexpr qreal kFont = 8;
constexpr qreal kCellPad = 3;
constexpr int kCourseColumn = 4; // takes what the others leave

// What is left for the table between the page's header and footer.
qreal bodyHeight(const QSizeF &size)
{
    return size.height() - PageFrame::kHeaderHeight - PageFrame::kFooterHeight;
}

} // namespace

TeachingListPages::TeachingListPages(
    const QVector<TeachingList> &lists, const QSizeF &pageSize, const QDate &printDate, QPaintDevice &device)
    : m_lists(lists), m_size(pageSize), m_printDate(printDate)
{
    for (const TeachingList &list : lists)
        m_lines.append(teachingListLines(list));
    // Every column as wide as its widest text; the course names get the rest of the line.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(kFont);
    QFont bold = font;
    bold.setBold(true);
    const QFontMetricsF plain(font, &device), header(bold, &device);
    // Font metrics come in device pixels while the layout is in points. At 300 dpi the factor is
    // 0.24, so a text 100 pixels wide takes 24 points.
    const qreal toPoints = 72.0 / device.logicalDpiX();
    const QStringList titles = teachingListHeader();
    // The bold titles set the least width of each column: the text, padding on both sides and one
    // spare point, so 30 points of text need 37.
    for (int c = 0; c < titles.size(); ++c)
        m_widths << header.horizontalAdvance(titles[c]) * toPoints + 2 * kCellPad + 1;
    for (const QVector<QStringList> &lines : m_lines)
        for (const QStringList &line : lines)
            for (int c = 0; c < line.size(); ++c)
                m_widths[c] = std::max(m_widths[c], plain.horizontalAdvance(line[c]) * toPoints + 2 * kCellPad + 1);
    qreal others = 0;
    for (int c = 0; c < m_widths.size(); ++c)
        if (c != kCourseColumn)
            others += m_widths[c];
    // The course column's measured width is replaced by what the others leave, but never less than
    // 15% of the page. On a width of 500, others of 300 leave 200; others of 450 would leave 50,
    // which is raised to 75.
    m_widths[kCourseColumn] = std::max(m_size.width() - others, m_size.width() * 0.15);

    // One line for the column titles, the rest for meetings.
    const int perPage = std::max(1, int(bodyHeight(m_size) / kLineHeight) - 1);
    for (int i = 0; i < lists.size(); ++i) {
        const int count = int(m_lines[i].size());
        int first = 0;
        // The body runs at least once, so a list without meetings still gets a page with its
        // heading. With 40 lines to a page, 90 meetings give slices of 40, 40 and 10, and 80 give
        // exactly two pages.
        do {
            m_pages.append(Page {i, first, std::min(perPage, count - first), first > 0});
            first += perPage;
        } while (first < count);
    }
    // The default record has list -1, so even an empty document has one page to paint.
    if (m_pages.isEmpty())
        m_pages.append(Page {});
}

void TeachingListPages::paintPage(QPainter &p, int index) const
{
    const Page &page = m_pages.at(index);
    PageFrame frame;
    frame.title = QStringLiteral("Daftar Mengajar");
    frame.printDate = m_printDate;
    if (page.list < 0) {
        frame.lines << kEmptyTimetableText.split(QStringLiteral("\r\n"));
        frame.paint(p, m_size, index, pageCount());
        return;
    }
    const TeachingList &list = m_lists.at(page.list);
    frame.lines << list.namaDn + (page.continued ? QStringLiteral(" (lanjutan)") : QString())
                << termText(list.tahun, list.semesterDigit);
    // The pages are counted per lecturer: each list is handed out on its own.
    int first = index, count = 0;
    // Pages of one list are adjacent, so its range is found by walking both ways from this page.
    // If the pages belong to lists 0, 0, 0, 1, 1, index 4 gives first 3 and count 2, and is
    // painted with index 1 of 2.
    while (first > 0 && m_pages.at(first - 1).list == page.list)
        --first;
    for (int i = first; i < pageCount() && m_pages.at(i).list == page.list; ++i)
        ++count;
    frame.paint(p, m_size, index - first, count);

    const QVector<qreal> &widths = m_widths;
    auto row = [&](qreal y, const QStringList &cells, bool header) {
        setDocumentFont(p, kFont, header);
        qreal x = 0;
        for (int c = 0; c < cells.size(); ++c) {
            const QRectF cell(x, y, widths[c], kLineHeight);
            if (header)
                p.fillRect(cell, QColor(0xE4, 0xE4, 0xE4));
            p.setPen(QPen(QColor(0x80, 0x80, 0x80), 0.4));
            p.drawRect(cell);
            p.setPen(Qt::black);
            const QRectF inner = cell.adjusted(kCellPad, 0, -kCellPad, 0);
            // The number, semester and meeting columns are centred, the texts between them
            // left-aligned.
            const Qt::Alignment align = (c == 0 || c >= 5) ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter);
            // The course column is not sized to its texts, so a long name may need shortening to
            // fit.
            drawDocumentText(p, inner, int(align), elided(p, cells[c], inner.width()));
            x += widths[c];
        }
    };
    qreal y = PageFrame::kHeaderHeight;
    row(y, teachingListHeader(), true);
    const QVector<QStringList> &lines = m_lines.at(page.list);
    // The titles take the first line of the body, so y moves down before each meeting is drawn;
    // the page capacity was reduced by one for this.
    for (int i = page.firstLine; i < page.firstLine + page.lineCount; ++i) {
        y += kLineHeight;
        row(y, lines.at(i), false);
    }
}

QPageLayout teachingListPageLayout()
{
    return QPageLayout(
        QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
}

void paintTeachingLists(
    const QVector<TeachingList> &lists, QPagedPaintDevice &device, const QDate &printDate, int fromPage, int toPage)
{
    // Only the size of the printable area is passed, because the pages draw from (0, 0).
    const TeachingListPages pages(lists, device.pageLayout().paintRect(QPageLayout::Point).size(), printDate, device);
    paintPageRange(device, pages, fromPage, toPage);
}

void writeTeachingListPdf(const QVector<TeachingList> &lists, const QDate &printDate, QIODevice &out)
{
    QPdfWriter writer(&out);
    // Layout and resolution must be set before painting, because the page size and the text widths
    // are taken from the writer.
    writer.setPageLayout(teachingListPageLayout());
    writer.setResolution(300);
    writer.setTitle(QStringLiteral("Daftar Mengajar"));
    writer.setCreator(QStringLiteral("Rostela Management"));
    paintTeachingLists(lists, writer, printDate);
}

} // namespace rostela
