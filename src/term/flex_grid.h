#pragma once
// The list grids of the term windows: a header row from a format string, one
// row per record, column widths in twips (0 hides a column).
#include "term/term_store.h"

#include <QTableWidget>

class FlexGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit FlexGrid(QWidget *parent = nullptr);

    // Replaces the rows; `formatString` is "a | b | c", one header text per column.
    void load(const rostela::GridRows &rows, const QString &formatString, const QList<int> &widthsTwips);

    // The stored text of a cell (dates: as stored, not as shown).
    QString stored(int row, int column) const;
    // The text a cell shows.
    QString shown(int row, int column) const;

    // Columns whose stored dates show as dd/MM/yyyy.
    void setDateColumn(int column) { m_dateColumn = column; }
    // A column whose long texts are cut in the middle, so that their end stays in
    // sight: the class of "Pengantar Teknologi Informasi (A)".
    void setMiddleCutColumn(int column);

    // Wide enough for every visible column and a vertical scroll bar, so that
    // no heading is cut off and the list never scrolls sideways.
    QSize sizeHint() const override;

signals:
    // A double-click on a row, or Delete pressed on the current row.
    void rowDoubleClicked();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    int m_dateColumn = -1;
    int m_fittedWidth = 0;
};
