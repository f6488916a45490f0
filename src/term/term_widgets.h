#pragma once
// Small pieces the term windows share.
#include <QLabel>
#include <QLineEdit>

class QCalendarWidget;
class QSpinBox;

// A box only a picker fills: typing and pasting are refused, a double-click
// (or F4) asks for the picker, the right button asks for `rightPressed`.
class PickerBox : public QLineEdit {
    Q_OBJECT
public:
    explicit PickerBox(QWidget *parent = nullptr);

signals:
    void pickRequested();
    void rightPressed();

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};

// Opens the calendar on today's month when today is allowed, otherwise on the
// month of its earliest allowed date.
void showTodayOrEarliest(QCalendarWidget *calendar, const QDate &today);
// Shows the month of `date` (kept inside the calendar's range) and selects it.
void showMonthOf(QCalendarWidget *calendar, const QDate &date);

// "R G B" as a background colour.
void setBackground(QWidget *widget, int r, int g, int b);
