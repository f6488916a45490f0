#pragma once
// A read-only table that shows a TimetableGrid with its header rows and label
// columns frozen, as a spreadsheet freezes panes: three overlaid views (corner,
// top, left) share the model and follow the main view's scrolling.
#include "grids/timetable_grid.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QTableView>

class TimetableGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    void setGrid(const rostela::TimetableGrid &grid);
    const rostela::TimetableGrid &grid() const { return m_grid; }
    // Cells that carry a remark (a finding of the check): coloured, the remark in their tip.
    void setMarks(const QHash<QPair<int, int>, QString> &marks);
    QString mark(int row, int column) const { return m_marks.value({row, column}); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Colours and tips laid over the grid's own cells (a drag's targets, pinned
    // or changed meetings), by rostela::cellKey; empty ones take nothing away.
    void setOverlay(const QHash<quint64, QColor> &colours, const QHash<quint64, QString> &tips);
    QColor overlayColour(int row, int column) const { return m_colours.value(key(row, column)); }
    QString overlayTip(int row, int column) const { return m_tips.value(key(row, column)); }

private:
    static quint64 key(int row, int column) { return (quint64(quint32(row)) << 32) | quint32(column); }
    rostela::TimetableGrid m_grid;
    QHash<quint64, QColor> m_colours;
    QHash<quint64, QString> m_tips;
    QHash<QPair<int, int>, QString> m_marks;
};

class FrozenGridView : public QTableView {
    Q_OBJECT
public:
    explicit FrozenGridView(QWidget *parent = nullptr);

    void setGrid(const rostela::TimetableGrid &grid);
    const rostela::TimetableGrid &grid() const { return m_model->grid(); }
    TimetableGridModel *gridModel() const { return m_model; }
    void setMarks(const QHash<QPair<int, int>, QString> &marks) { m_model->setMarks(marks); }
    QString mark(int row, int column) const { return m_model->mark(row, column); }
    // Selects cell (`row`, `column`) and scrolls it into sight.
    void selectCell(int row, int column);
    // The text a cell shows (the text of its merged range).
    QString cellText(int row, int column) const;

    // The overlays, for tests and screenshots.
    QTableView *frozenCorner() const { return m_corner; }
    QTableView *frozenTop() const { return m_top; }
    QTableView *frozenLeft() const { return m_left; }
    // The panes actually frozen at the current size (0 when the window is too small
    // to freeze them and still show a date).
    int visibleFrozenRows() const { return m_shownRows; }
    int visibleFrozenColumns() const { return m_shownColumns; }

    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void updateGeometries() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setUpOverlay(QTableView *overlay);
    void applyLayout(
        QTableView *view, bool rowsOfTopPane, bool columnsOfLeftPane, const QVector<rostela::GridSpan> &spans);
    void placeOverlays();
    int frozenWidth(int columns) const;
    int frozenHeight(int rows) const;

    TimetableGridModel *m_model = nullptr;
    QVector<int> m_widths; // as shown
    QTableView *m_corner = nullptr;
    QTableView *m_top = nullptr;
    QTableView *m_left = nullptr;
    int m_shownRows = 0;
    int m_shownColumns = 0;
};
