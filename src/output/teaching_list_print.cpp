#include "output/teaching_list_print.h"

#include "output/indonesian_dates.h"
#include "output/output_file.h"
#include "output/page_layout.h"
#include "views/timetable_grid.h"

#include <QFontMetricsF>
#include <QPdfWriter>

namespace rostela {

namespace {

constexpr qreal kLineHeight = 15;
// No., Hari, Tanggal, Jam, Mata Kuliah, Semester, Pertemuan ke: shares of the width.
constexpr qreal kShares[] = {0.05, 0.09, 0.22, 0.13, 0.29, 0.10, 0.12};

qreal bodyHeight(const QSizeF &size)
{
    return size.height() - PageFrame::kHeaderHeight - PageFrame::kFooterHeight;
}

} // namespace

TeachingListPages::TeachingListPages(const QVector<TeachingList> &lists, const QSizeF &pageSize,
                                     const QDate &printDate)
    : m_lists(lists), m_size(pageSize), m_printDate(printDate)
{
    // One line for the column titles, the rest for meetings.
    const int perPage = std::max(1, int(bodyHeight(m_size) / kLineHeight) - 1);
    for (int i = 0; i < lists.size(); ++i) {
        m_lines.append(teachingListLines(lists[i]));
        const int count = int(m_lines.last().size());
        int first = 0;
        do {
            m_pages.append(Page{i, first, std::min(perPage, count - first), first > 0});
            first += perPage;
        } while (first < count);
    }
    if (m_pages.isEmpty())
        m_pages.append(Page{});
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
    frame.paint(p, m_size, index, pageCount());

    QVector<qreal> widths;
    for (qreal share : kShares)
        widths << share * m_size.width();
    auto row = [&](qreal y, const QStringList &cells, bool header) {
        setDocumentFont(p, 8, header);
        qreal x = 0;
        for (int c = 0; c < cells.size(); ++c) {
            const QRectF cell(x, y, widths[c], kLineHeight);
            if (header)
                p.fillRect(cell, QColor(0xE4, 0xE4, 0xE4));
            p.setPen(QPen(QColor(0x80, 0x80, 0x80), 0.4));
            p.drawRect(cell);
            p.setPen(Qt::black);
            const QRectF inner = cell.adjusted(3, 0, -3, 0);
            const Qt::Alignment align = (c == 0 || c >= 5) ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter);
            p.drawText(inner, int(align), elided(p, cells[c], inner.width()));
            x += widths[c];
        }
    };
    qreal y = PageFrame::kHeaderHeight;
    row(y, teachingListHeader(), true);
    const QVector<QStringList> &lines = m_lines.at(page.list);
    for (int i = page.firstLine; i < page.firstLine + page.lineCount; ++i) {
        y += kLineHeight;
        row(y, lines.at(i), false);
    }
}

QPageLayout teachingListPageLayout()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                       QPageLayout::Millimeter);
}

void paintTeachingLists(const QVector<TeachingList> &lists, QPagedPaintDevice &device, const QDate &printDate,
                        int fromPage, int toPage)
{
    const TeachingListPages pages(lists, device.pageLayout().paintRect(QPageLayout::Point).size(), printDate);
    paintPageRange(device, pages, fromPage, toPage);
}

void writeTeachingListPdf(const QVector<TeachingList> &lists, const QDate &printDate, QIODevice &out)
{
    QPdfWriter writer(&out);
    writer.setPageLayout(teachingListPageLayout());
    writer.setResolution(300);
    writer.setTitle(QStringLiteral("Daftar Mengajar"));
    writer.setCreator(QStringLiteral("Rostela Management"));
    paintTeachingLists(lists, writer, printDate);
}

} // namespace rostela
