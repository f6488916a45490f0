#pragma once
// Teaching lists on paper: each lecturer's list starts on a page of its own.
#include "output/teaching_list.h"

#include <QIODevice>
#include <QPagedPaintDevice>
#include <QPainter>

namespace rostela {

class TeachingListPages {
public:
    // `pageSize` is the printable area in points; texts are measured for `device`.
    TeachingListPages(
        const QVector<TeachingList> &lists, const QSizeF &pageSize, const QDate &printDate, QPaintDevice &device);

    int pageCount() const { return int(m_pages.size()); }
    void paintPage(QPainter &p, int index) const;

private:
    struct Page {
        int list = -1; // -1: the page that says there is nothing
        int firstLine = 0;
        int lineCount = 0;
        bool continued = false;
    };
    const QVector<TeachingList> &m_lists;
    QVector<QVector<QStringList>> m_lines;
    QSizeF m_size;
    QDate m_printDate;
    QVector<Page> m_pages;
    QVector<qreal> m_widths; // of the seven columns, in points
};

// Portrait A4 with 15 mm margins.
QPageLayout teachingListPageLayout();

void paintTeachingLists(const QVector<TeachingList> &lists, QPagedPaintDevice &device, const QDate &printDate,
    int fromPage = 0, int toPage = 0);

// Throws OutputError.
void writeTeachingListPdf(const QVector<TeachingList> &lists, const QDate &printDate, QIODevice &out);

} // namespace rostela
