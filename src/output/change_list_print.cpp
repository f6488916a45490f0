/*
 * Lays out changed meetings as a four-column table and writes it as a PDF, and words the schedule
 * texts for its last two columns. ChangeListPages settles the layout in its constructor: the row
 * height from the tallest cell, then the rows per page, then the list of pages. paintPage only
 * reads these results, so a page can be painted without the ones before it. Called with "\n"
 * between its parts, changeScheduleText yields the line breaks that the row height is counted
 * from.
 */
#include "output/change_list_print.h"

#include "output/indonesian_dates.h"
#include "output/page_layout.h"
#include "output/teaching_list_print.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>

namespace rostela {

namespace {

constexpr qreal kFont = 9;
// Serves paintPage as the base of the header row's height, 30 / 2 + 3 = 18; body rows use
// m_rowHeight.
constexpr qreal kLineHeight = 30; // two lines of text: the date, then the pair and its time
constexpr qreal kTextLine = 15;
constexpr qreal kCellPad = 3;

} // namespace

// The order must match m_widths, since paintPage pairs cells and widths by position.
QStringList changeListHeader()
{
    return {QStringLiteral("Mata Kuliah"), QStringLiteral("Pertemuan"), QStringLiteral("Jadwal Lama"),
        QStringLiteral("Jadwal Baru")};
}

namespace {

class ChangeListPages {
public:
    // Keeps a reference to `lecturers`, so that vector must outlive this object.
    ChangeListPages(const QVector<ChangeListLecturer> &lecturers, const QString &subtitle, const QDate &printDate,
        const QSizeF &size)
        : m_lecturers(lecturers), m_subtitle(subtitle), m_printDate(printDate), m_size(size)
    {
        // A room, where there is one, takes a third line: every row of the document gets it.
        int lines = 2;
        for (const ChangeListLecturer &lecturer : lecturers)
            for (const QStringList &cells : lecturer.lines)
                for (const QString &cell : cells)
                    lines = std::max(lines, int(cell.count(QLatin1Char('\n'))) + 1);
        m_rowHeight = lines * kTextLine;
        // One row is given up for the header row, which at 18 is lower than a body row (30 or
        // more). With 700 free and rows of 30: int(23.3) - 1 = 22 rows, and 22 * 30 + 18 = 678
        // fits. The minimum of 1 also keeps the loop below advancing.
        m_perPage = std::max(
            1, int((size.height() - PageFrame::kHeaderHeight - PageFrame::kFooterHeight) / m_rowHeight) - 1);
        for (int i = 0; i < lecturers.size(); ++i) {
            int first = 0;
            // The body runs before the test, so a lecturer without lines still gets a page. With
            // 22 rows per page, 50 lines start pages at 0, 22 and 44; exactly 44 lines give two
            // pages and no blank third.
            do {
                m_pages.append({i, first});
                first += m_perPage;
            } while (first < lecturers.at(i).lines.size());
        }
        if (m_pages.isEmpty())
            m_pages.append(Page {});
        // The course takes what the fixed columns leave; old and new get the same width.
        const qreal meeting = 72, schedule = size.width() * 0.3;
        // At a width of 500 this gives 128, 72, 150 and 150.
        m_widths = {size.width() - meeting - 2 * schedule, meeting, schedule, schedule};
    }
    int pageCount() const { return int(m_pages.size()); }

    void paintPage(QPainter &p, int index) const
    {
        const Page &page = m_pages.at(index);
        PageFrame frame;
        frame.title = QString::fromUtf8(kChangeListTitle);
        frame.printDate = m_printDate;
        // Only the default Page has -1, added when there are no lecturers; m_lecturers.at() must
        // not be reached with it.
        if (page.lecturer < 0) {
            frame.lines << m_subtitle << QStringLiteral("Tidak ada pertemuan yang berubah.");
            frame.paint(p, m_size, index, pageCount());
            return;
        }
        const ChangeListLecturer &lecturer = m_lecturers.at(page.lecturer);
        frame.lines << lecturer.namaDn + (page.first > 0 ? QStringLiteral(" (lanjutan)") : QString()) << m_subtitle;
        frame.paint(p, m_size, index, pageCount());
        auto row = [&](qreal y, const QStringList &cells, bool header) {
            setDocumentFont(p, kFont, header);
            const qreal height = header ? kLineHeight / 2 + 3 : m_rowHeight;
            qreal x = 0;
            for (int c = 0; c < cells.size() && c < m_widths.size(); ++c) {
                const QRectF cell(x, y, m_widths[c], height);
                if (header)
                    p.fillRect(cell, QColor(0xE4, 0xE4, 0xE4));
                p.setPen(QPen(QColor(0x80, 0x80, 0x80), 0.4));
                p.drawRect(cell);
                p.setPen(Qt::black);
                const QRectF inner = cell.adjusted(kCellPad, 2, -kCellPad, -2);
                const Qt::Alignment align = c == 1 ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter);
                // A cell's lines share its height, each cut to the width on its own.
                const QStringList lines = cells[c].split(QLatin1Char('\n'));
                // Splitting an empty cell still gives one (empty) line, so the divisor is at least
                // 1.
                const qreal lineHeight = inner.height() / qreal(lines.size());
                for (int l = 0; l < lines.size(); ++l)
                    drawDocumentText(p, QRectF(inner.left(), inner.top() + l * lineHeight, inner.width(), lineHeight),
                        int(align), elided(p, lines[l], inner.width()));
                x += m_widths[c];
            }
            return height;
        };
        qreal y = PageFrame::kHeaderHeight;
        y += row(y, changeListHeader(), true);
        const int end = int(std::min<qsizetype>(page.first + m_perPage, lecturer.lines.size()));
        for (int i = page.first; i < end; ++i)
            y += row(y, lecturer.lines.at(i), false);
    }

private:
    struct Page {
        int lecturer = -1; // -1: the page that says nothing changed
        int first = 0;
    };
    const QVector<ChangeListLecturer> &m_lecturers;
    QString m_subtitle;
    QDate m_printDate;
    QSizeF m_size;
    int m_perPage = 1;
    qreal m_rowHeight = kLineHeight;
    QVector<Page> m_pages;
    QVector<qreal> m_widths;
};

} // namespace

void writeChangeListPdf(
    const QVector<ChangeListLecturer> &lecturers, const QString &subtitle, const QDate &printDate, QIODevice &out)
{
    QPdfWriter writer(&out);
    writer.setPageLayout(teachingListPageLayout());
    writer.setResolution(300);
    writer.setTitle(QString::fromUtf8(kChangeListTitle));
    writer.setCreator(QStringLiteral("Rostela Management"));
    // The size is taken in points, whatever the resolution, and only after the page layout is set.
    const ChangeListPages pages(
        lecturers, subtitle, printDate, writer.pageLayout().paintRect(QPageLayout::Point).size());
    paintPageRange(writer, pages, 0, 0);
}

QString changeScheduleText(ChangeSide side, const QDate &date, int session, const QString &hours,
    const QString &room, const QString &between)
{
    if (!date.isValid())
        return side == ChangeSide::Old ? QStringLiteral("— (pertemuan baru)") : QStringLiteral("— (dibatalkan)");
    // A meeting fills two consecutive sessions and is stored by the first: 3 gives "sesi 3-4". For
    // paper, with hours and a room, the text holds two breaks, hence three lines and a row height
    // of 45.
    QString text = indonesianLongDate(date) + between + QStringLiteral("sesi %1-%2").arg(session).arg(session + 1);
    if (!hours.isEmpty())
        text += QStringLiteral(", ") + hours;
    if (!room.isEmpty())
        text += between == QLatin1String("\n") ? QStringLiteral("\nRuang ") + room : QStringLiteral(", ruang ") + room;
    return text;
}

} // namespace rostela
