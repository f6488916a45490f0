/*
 * Measures the texts of a tree, sets the column widths from them and then widens the window to
 * match. The widths start from the headers and the items can only raise them, so columns and
 * window come last. The window is never made narrower here.
 */
#include "ui/tree_fit.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLayout>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <vector>

namespace rostela {

void fitTreeToTexts(QTreeWidget *tree, QWidget *window)
{
    const int columns = tree->columnCount();
    std::vector<int> width(size_t(columns), 0);
    // A cell's text margins, as the item delegate lays them out, and a little air.
    const int margin = 2 * (tree->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, tree) + 1) + 8;
    const QFontMetrics headerFont(tree->header()->font());
    for (int c = 0; c < columns; ++c)
        width[size_t(c)] = headerFont.horizontalAdvance(tree->headerItem()->text(c)) + margin
            + 2 * tree->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, tree);
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        QTreeWidgetItem *item = *it;
        // The indent counts levels: with decorated roots, a grandchild has depth 1 + 2 = 3, so an
        // indentation of 20 adds 60 pixels to its first column.
        int depth = tree->rootIsDecorated() ? 1 : 0;
        for (QTreeWidgetItem *p = item->parent(); p; p = p->parent())
            ++depth;
        for (int c = 0; c < columns; ++c) {
            const QString text = item->text(c);
            if (text.isEmpty())
                continue;
            item->setToolTip(c, text);
            // A spanned row draws only its first text, so the others get a tip but no width.
            if (c > 0 && item->isFirstColumnSpanned())
                continue;
            int w = QFontMetrics(item->font(c)).horizontalAdvance(text) + margin;
            if (c == 0)
                w += depth * tree->indentation();
            // A spanned heading may run over the columns after the first.
            if (!item->isFirstColumnSpanned() || columns == 1)
                width[size_t(c)] = std::max(width[size_t(c)], w);
        }
    }
    int total = 0;
    for (int c = 0; c < columns; ++c) {
        if (tree->isColumnHidden(c))
            continue;
        tree->setColumnWidth(c, width[size_t(c)]);
        total += width[size_t(c)];
    }
    if (!window)
        return;
    // Room for the vertical scroll bar is reserved even while it is hidden, so that it cannot
    // cover the last column later.
    int frame = 2 * tree->frameWidth() + tree->verticalScrollBar()->sizeHint().width();
    if (window->layout()) {
        const QMargins m = window->layout()->contentsMargins();
        frame += m.left() + m.right();
    }
    const QScreen *screen = window->screen() ? window->screen() : QApplication::primaryScreen();
    // At 1920 available pixels the limit is 1824. Without a screen the limit equals the wanted
    // width and has no effect.
    const int room = screen ? screen->availableGeometry().width() * 95 / 100 : total + frame;
    const int wanted = std::min(total + frame, room);
    if (wanted > window->width())
        window->resize(wanted, window->height());
}

} // namespace rostela
