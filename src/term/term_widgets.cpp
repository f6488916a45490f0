/*
 * Gives the term windows a read-only box that turns mouse and key input into signals, two ways to
 * place a calendar on a date it allows, and a fill colour setter. The box never changes its own
 * text: a window connected to its signals has to open the picker and write the result back.
 */
#include "term/term_widgets.h"

#include <QAbstractSpinBox>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSpinBox>
#include <QVariant>

PickerBox::PickerBox(QWidget *parent) : QLineEdit(parent)
{
    setReadOnly(true);
    setContextMenuPolicy(Qt::NoContextMenu);
    setToolTip(QStringLiteral("Doubel KLIK untuk mengisi"));
}

void PickerBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        emit pickRequested();
        return;
    }
    QLineEdit::mouseDoubleClickEvent(event);
}

void PickerBox::mousePressEvent(QMouseEvent *event)
{
    // Returning early keeps the right press from the line edit; other buttons still place the
    // cursor or select text.
    if (event->button() == Qt::RightButton) {
        emit rightPressed();
        return;
    }
    QLineEdit::mousePressEvent(event);
}

void PickerBox::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F4) {
        emit pickRequested();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void showTodayOrEarliest(QCalendarWidget *calendar, const QDate &today)
{
    const bool inside = today >= calendar->minimumDate() && today <= calendar->maximumDate();
    const QDate shown = inside ? today : calendar->minimumDate();
    calendar->setSelectedDate(shown);
    // Selecting a date that is already selected does not turn the page, so the month is set too.
    calendar->setCurrentPage(shown.year(), shown.month());
}

void showMonthOf(QCalendarWidget *calendar, const QDate &date)
{
    // A date outside the range moves to the nearer end: with 1 March to 30 June allowed, 15 July
    // shows June.
    const QDate shown = qBound(calendar->minimumDate(), date, calendar->maximumDate());
    calendar->setSelectedDate(shown);
    calendar->setCurrentPage(shown.year(), shown.month());
}

void setBackground(QWidget *widget, int r, int g, int b)
{
    // Changing a copy of the palette leaves the widget's other colours as they were.
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Base, QColor(r, g, b));
    widget->setPalette(pal);
}
