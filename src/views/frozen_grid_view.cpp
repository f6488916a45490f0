#include "views/frozen_grid_view.h"

#include <QApplication>
#include <QColor>
#include <QHash>
#include <QHeaderView>
#include <QScrollBar>
#include <QSet>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QWheelEvent>

#include <algorithm>
#include <array>
#include <limits>

using namespace rostela;

namespace {

// A merged range wider or taller than what can be seen would centre its text out of
// sight; it is painted within its visible part instead, outside the frozen panes.
class VisiblePartDelegate : public QStyledItemDelegate {
public:
    VisiblePartDelegate(QTableView *view, std::function<QRect()> area)
        : QStyledItemDelegate(view), m_view(view), m_area(std::move(area))
    { }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (m_view->rowSpan(index.row(), index.column()) == 1 && m_view->columnSpan(index.row(), index.column()) == 1) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem visible = option;
        visible.rect = option.rect & m_area();
        if (!visible.rect.isEmpty())
            QStyledItemDelegate::paint(painter, visible, index);
    }

private:
    QTableView *m_view;
    std::function<QRect()> m_area;
};

} // namespace

void TimetableGridModel::setGrid(const TimetableGrid &grid)
{
    beginResetModel();
    m_grid = grid;
    m_colours.clear();
    m_tips.clear();
    m_marks.clear();
    endResetModel();
}

void TimetableGridModel::setOverlay(const QHash<quint64, QColor> &colours, const QHash<quint64, QString> &tips)
{
    if (colours.isEmpty() && tips.isEmpty() && m_colours.isEmpty() && m_tips.isEmpty())
        return;
    m_colours = colours;
    m_tips = tips;
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::BackgroundRole, Qt::ToolTipRole});
}

void TimetableGridModel::setMarks(const QHash<QPair<int, int>, QString> &marks)
{
    m_marks = marks;
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

int TimetableGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_grid.rowCount();
}

int TimetableGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_grid.columnCount();
}

QVariant TimetableGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return m_grid.text(index.row(), index.column());
    case Qt::ToolTipRole: {
        // The builder's tip where it gave one (who teaches, which course), else the text
        // itself; then what the check found there, and last what a drag or a mark says.
        const QString tip = m_grid.toolTip(index.row(), index.column());
        const QString over = overlayTip(index.row(), index.column());
        QString text = tip.isEmpty() && over.isEmpty() ? m_grid.text(index.row(), index.column()) : tip;
        const QString remark = m_marks.value({index.row(), index.column()});
        if (!remark.isEmpty())
            text = text.isEmpty() ? remark : text + QStringLiteral("\n\n") + remark;
        if (!over.isEmpty())
            text = text.isEmpty() ? over : text + QLatin1Char('\n') + over;
        return text.isEmpty() ? QVariant() : QVariant(text);
    }
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(m_grid.alignment(index.row(), index.column()));
    case Qt::BackgroundRole:
        if (const QColor over = overlayColour(index.row(), index.column()); over.isValid())
            return QBrush(over);
        if (m_marks.contains({index.row(), index.column()}))
            return QColor(0xFF, 0xD8, 0xA8); // a finding of the check
        // The empty header row is shaded as a grid's fixed row, so it reads as a
        // band, not as a row of missing data.
        return index.row() == 0 ? QVariant(QApplication::palette().button()) : QVariant();
    default:
        return {};
    }
}

Qt::ItemFlags TimetableGridModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

FrozenGridView::FrozenGridView(QWidget *parent) : QTableView(parent), m_model(new TimetableGridModel(this))
{
    setModel(m_model);
    setEditTriggers(NoEditTriggers);
    setSelectionMode(SingleSelection);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setHorizontalScrollMode(ScrollPerPixel);
    setVerticalScrollMode(ScrollPerPixel);
    setWordWrap(false);

    m_left = new QTableView(this);
    m_top = new QTableView(this);
    m_corner = new QTableView(this);
    m_left->setObjectName(QStringLiteral("frozenLeft"));
    m_top->setObjectName(QStringLiteral("frozenTop"));
    m_corner->setObjectName(QStringLiteral("frozenCorner"));
    for (QTableView *overlay : {m_left, m_top, m_corner})
        setUpOverlay(overlay);
    m_corner->setAutoScroll(false); // it hides no rows or columns it could scroll to
    viewport()->stackUnder(m_left);
    m_top->raise();
    m_corner->raise();

    // Where each view's merged ranges can be seen, in its viewport's coordinates.
    auto frozenW = [this] { return m_shownColumns ? frozenWidth(m_shownColumns) : 0; };
    auto frozenH = [this] { return m_shownRows ? frozenHeight(m_shownRows) : 0; };
    setItemDelegate(
        new VisiblePartDelegate(this, [=] { return viewport()->rect().adjusted(frozenW(), frozenH(), 0, 0); }));
    m_top->setItemDelegate(
        new VisiblePartDelegate(m_top, [=] { return m_top->viewport()->rect().adjusted(frozenW(), 0, 0, 0); }));
    m_left->setItemDelegate(
        new VisiblePartDelegate(m_left, [=] { return m_left->viewport()->rect().adjusted(0, frozenH(), 0, 0); }));
    // Scrolling moves the painted pixels; merged ranges must be painted afresh.
    for (QScrollBar *bar : {horizontalScrollBar(), verticalScrollBar()})
        connect(bar, &QScrollBar::valueChanged, this, [this] {
            for (QTableView *v : {static_cast<QTableView *>(this), m_top, m_left})
                v->viewport()->update();
        });

    connect(horizontalScrollBar(), &QScrollBar::valueChanged, m_top->horizontalScrollBar(), &QScrollBar::setValue);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, m_left->verticalScrollBar(), &QScrollBar::setValue);
    // A click on a half-hidden frozen cell scrolls its overlay; the main view follows.
    connect(m_top->horizontalScrollBar(), &QScrollBar::valueChanged, horizontalScrollBar(), &QScrollBar::setValue);
    connect(m_left->verticalScrollBar(), &QScrollBar::valueChanged, verticalScrollBar(), &QScrollBar::setValue);
    setGrid(TimetableGrid());
}

void FrozenGridView::selectCell(int row, int column)
{
    const QModelIndex at = model()->index(row, column);
    if (!at.isValid())
        return;
    setCurrentIndex(at);
    scrollTo(at, PositionAtCenter);
    setFocus(Qt::OtherFocusReason);
}

void FrozenGridView::setUpOverlay(QTableView *overlay)
{
    overlay->setModel(m_model);
    overlay->setSelectionModel(selectionModel());
    overlay->setEditTriggers(NoEditTriggers);
    overlay->setSelectionMode(SingleSelection);
    overlay->setFocusPolicy(Qt::NoFocus);
    overlay->horizontalHeader()->hide();
    overlay->verticalHeader()->hide();
    overlay->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    overlay->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    overlay->setHorizontalScrollMode(ScrollPerPixel);
    overlay->setVerticalScrollMode(ScrollPerPixel);
    overlay->setFrameShape(QFrame::NoFrame);
    overlay->setWordWrap(false);
    // The overlays never scroll on their own: the wheel goes to the main view.
    overlay->viewport()->installEventFilter(this);
}

bool FrozenGridView::eventFilter(QObject *watched, QEvent *event)
{
    // Only the overlays' wheel goes on to the main view: the view also watches its
    // own scroll bars, and sending their wheel to the viewport sent it back to them
    // without end.
    const bool overlay = m_corner
        && (watched == m_left->viewport() || watched == m_top->viewport() || watched == m_corner->viewport());
    if (event->type() == QEvent::Wheel && overlay) {
        QApplication::sendEvent(viewport(), event);
        return true;
    }
    return QTableView::eventFilter(watched, event);
}

void FrozenGridView::applyLayout(
    QTableView *view, bool rowsOfTopPane, bool columnsOfLeftPane, const QVector<GridSpan> &spans)
{
    const TimetableGrid &g = m_model->grid();
    // The corner hides nothing beyond its panes: it never scrolls, and its geometry
    // cuts them off. With both its ends hidden, each of its paints cleared a bit per
    // cell of the whole grid (a table's paint marks every cell from its first shown
    // one to its last, the grid's last where nothing shows past its end).
    const bool hidesOthers = view != m_corner;
    // A header placing every section anew after each change took time in the square
    // of the sections; it places them once when updates come back.
    QHeaderView *columns = view->horizontalHeader();
    columns->setUpdatesEnabled(false);
    for (int c = 0; c < g.columnCount(); ++c) {
        // A column of no width is hidden, so the cursor never lands in it.
        const bool hidden = m_widths.value(c) == 0 || (hidesOthers && columnsOfLeftPane && c >= g.frozenColumns());
        // Widths matter only where a column can be seen: not in the corner past its pane.
        if (!hidden && (hidesOthers || c < g.frozenColumns()))
            view->setColumnWidth(c, m_widths.value(c));
        view->setColumnHidden(c, hidden);
    }
    columns->setUpdatesEnabled(true);
    if (view != this && hidesOthers && rowsOfTopPane) {
        // Each hidden row would otherwise have the header place every row anew, so
        // hiding all the rows below the pane took time in the square of the rows.
        QHeaderView *rows = view->verticalHeader();
        rows->setUpdatesEnabled(false);
        for (int r = 0; r < g.rowCount(); ++r)
            view->setRowHidden(r, rowsOfTopPane && r >= g.frozenRows());
        rows->setUpdatesEnabled(true);
    }
    view->clearSpans();
    for (const GridSpan &s : spans) {
        if (rowsOfTopPane && s.row >= g.frozenRows())
            continue;
        if (columnsOfLeftPane && s.column >= g.frozenColumns())
            continue;
        view->setSpan(s.row, s.column, s.rowSpan, s.columnSpan);
    }
}

void FrozenGridView::setGrid(const TimetableGrid &grid)
{
    m_model->setGrid(grid);
    const QVector<GridSpan> spans = grid.spans();
    // The grid's widths, widened where this font needs more room for a cell's text
    // (a month name spread over several dates does not count); a hidden column stays hidden.
    const int columns = grid.columnCount();
    m_widths.fill(0, columns);
    for (int c = 0; c < columns; ++c) {
        const int given = grid.columnWidth(c);
        m_widths[c] = given == kDefaultWidth ? horizontalHeader()->defaultSectionSize() : given;
    }
    QSet<quint64> acrossColumns;
    std::vector<char> rowWithAcross(size_t(grid.rowCount()), 0);
    for (const GridSpan &s : spans)
        if (s.columnSpan > 1) {
            rowWithAcross[size_t(s.row)] = 1;
            for (int c = s.column; c < s.column + s.columnSpan; ++c)
                acrossColumns.insert((quint64(s.row) << 32) | quint32(c));
        }
    const QFontMetrics metrics(font());
    const int padding = 2 * style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 8;
    // Most entries repeat a few texts, and the lines of a cell that lists several
    // meetings (a time, a course's name) repeat more; each line is measured once,
    // known where it lies in the grid's texts, which outlive this.
    QHash<QStringView, int> advances;
    const auto advanceOf = [&](QStringView line) {
        auto it = advances.constFind(line);
        if (it == advances.cend())
            it = advances.insert(line, metrics.horizontalAdvance(line.toString()) + padding);
        return *it;
    };
    // Most labels are plain text far narrower than their column. A line of Latin-1 letters
    // (no other font needed) is no wider than its letters' own advances, with room to spare
    // for rounding and for a pair set apart: a text fits any column at least as wide as its
    // bound.
    const int widest = metrics.maxWidth();
    std::array<int, 256> letter {};
    for (int u = 0x20; u <= 0xFF; ++u)
        letter[size_t(u)] = metrics.horizontalAdvance(QChar(u)) + 2;
    const auto boundOf = [&](const QString &text) {
        qint64 widestLine = 0, lineWidth = 0;
        for (const QChar ch : text) {
            const char16_t u = ch.unicode();
            if (u == u'\n') {
                lineWidth = 0;
                continue;
            }
            if (!((u >= 0x20 && u < 0x7F) || (u >= 0xA0 && u <= 0xFF)))
                return std::numeric_limits<int>::max();
            widestLine = std::max(widestLine, lineWidth += letter[u]);
        }
        return int(std::min<qint64>(widestLine + widest + padding, std::numeric_limits<int>::max()));
    };
    // The grid numbers equal texts alike, so each is looked at once: its lines, its bound
    // and, where a shown column needs it, the advance of its widest line.
    struct Measure {
        int lines = 0; // 0: not looked at yet
        int bound = 0;
        int advance = -1;
    };
    std::vector<Measure> measured(size_t(grid.distinctTextCount()));
    std::vector<int> lines(size_t(grid.rowCount()), 1);
    grid.forEachNumberedCell([&](int r, int c, int number, const QString &text, Qt::Alignment) {
        if (text.isEmpty())
            return;
        Measure &m = measured[size_t(number)];
        if (m.lines == 0) {
            m.lines = int(text.count(QLatin1Char('\n'))) + 1;
            m.bound = boundOf(text);
        }
        lines[size_t(r)] = std::max(lines[size_t(r)], m.lines);
        if (m_widths[c] == 0 || (rowWithAcross[size_t(r)] && acrossColumns.contains((quint64(r) << 32) | quint32(c))))
            return;
        if (m.bound <= m_widths[c])
            return; // known no wider than the column is now, so measured only if needed later
        if (m.advance < 0) {
            // A cell that lists several meetings is as wide as its widest line.
            m.advance = 0;
            for (const QStringView line : QStringView(text).split(QLatin1Char('\n')))
                m.advance = std::max(m.advance, advanceOf(line));
        }
        m_widths[c] = std::max(m_widths[c], m.advance);
    });
    applyLayout(this, false, false, spans);
    applyLayout(m_top, true, false, spans);
    applyLayout(m_left, false, true, spans);
    applyLayout(m_corner, true, true, spans);
    // A cell that lists several meetings, one a line, makes its row as tall as they need;
    // the rows the top panes hide keep no height of their own.
    const int standard = verticalHeader()->defaultSectionSize();
    for (QTableView *view : {static_cast<QTableView *>(this), m_top, m_left, m_corner}) {
        const int shownRows = view == m_top || view == m_corner ? std::min(grid.frozenRows(), grid.rowCount())
                                                                : grid.rowCount();
        QHeaderView *rows = view->verticalHeader();
        rows->setUpdatesEnabled(false);
        for (int r = 0; r < shownRows; ++r) {
            const int n = lines[size_t(r)];
            if (view->rowHeight(r) != standard || n > 1)
                view->setRowHeight(r, n > 1 ? std::max(standard, n * metrics.lineSpacing() + 8) : standard);
        }
        rows->setUpdatesEnabled(true);
    }
    placeOverlays();
}

QString FrozenGridView::cellText(int row, int column) const
{
    return m_model->index(row, column).data().toString();
}

int FrozenGridView::frozenWidth(int columns) const
{
    int w = 0;
    for (int c = 0; c < columns && c < m_model->columnCount(); ++c)
        w += columnWidth(c);
    return w;
}

int FrozenGridView::frozenHeight(int rows) const
{
    int h = 0;
    for (int r = 0; r < rows && r < m_model->rowCount(); ++r)
        h += rowHeight(r);
    return h;
}

void FrozenGridView::placeOverlays()
{
    const TimetableGrid &g = m_model->grid();
    const QRect vp = viewport()->geometry();
    // Freeze a pane only while the rest of the window still shows something beside it.
    const int w = frozenWidth(g.frozenColumns());
    const int h = frozenHeight(g.frozenRows());
    m_shownColumns = w + kDateColumnWidth / 2 <= vp.width() ? g.frozenColumns() : 0;
    m_shownRows = h + verticalHeader()->defaultSectionSize() <= vp.height() ? g.frozenRows() : 0;
    const int shownW = m_shownColumns ? w : 0;
    const int shownH = m_shownRows ? h : 0;

    m_left->setVisible(shownW > 0);
    m_top->setVisible(shownH > 0);
    m_corner->setVisible(shownW > 0 && shownH > 0);
    m_left->setGeometry(vp.x(), vp.y(), shownW, vp.height());
    m_top->setGeometry(vp.x(), vp.y(), vp.width(), shownH);
    m_corner->setGeometry(vp.x(), vp.y(), shownW, shownH);
    m_top->horizontalScrollBar()->setValue(horizontalScrollBar()->value());
    m_left->verticalScrollBar()->setValue(verticalScrollBar()->value());
}

void FrozenGridView::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    placeOverlays();
}

void FrozenGridView::updateGeometries()
{
    QTableView::updateGeometries();
    if (m_corner)
        placeOverlays();
}

void FrozenGridView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    QTableView::scrollTo(index, hint);
    if (!index.isValid())
        return;
    // Keep the cell out from under the frozen panes.
    const QRect r = visualRect(index);
    const int w = m_shownColumns ? frozenWidth(m_shownColumns) : 0;
    const int h = m_shownRows ? frozenHeight(m_shownRows) : 0;
    if (index.column() >= m_shownColumns && r.left() < w)
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - (w - r.left()));
    if (index.row() >= m_shownRows && r.top() < h)
        verticalScrollBar()->setValue(verticalScrollBar()->value() - (h - r.top()));
}
