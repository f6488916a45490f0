#include "term/term_widgets.h"

#include <QAbstractSpinBox>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QSpinBox>
#include <QVariant>

PickerBox::PickerBox(QWidget *parent)
    : QLineEdit(parent)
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

QLabel *makeYearLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setAutoFillBackground(true);
    QPalette pal = label->palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(pal);
    label->setFrameStyle(QFrame::Box | QFrame::Plain);
    label->setMinimumWidth(60);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

QSpinBox *makeUpDown(QWidget *parent, int minimum, int maximum, int value)
{
    auto *spin = new QSpinBox(parent);
    spin->setRange(minimum, maximum);
    spin->setSingleStep(1);
    spin->setValue(value);
    spin->setAlignment(Qt::AlignRight);
    // The label beside it shows the value; the control itself is only its arrows.
    spin->setFixedWidth(18);
    spin->setStyleSheet(QStringLiteral("QSpinBox { color: transparent; selection-color: transparent;"
                                       " selection-background-color: transparent; }"));
    return spin;
}

void showTodayOrEarliest(QCalendarWidget *calendar, const QDate &today)
{
    const bool inside = today >= calendar->minimumDate() && today <= calendar->maximumDate();
    const QDate shown = inside ? today : calendar->minimumDate();
    calendar->setSelectedDate(shown);
    calendar->setCurrentPage(shown.year(), shown.month());
}

void closeForm(QWidget *form)
{
    // The frame closes its form first and stays when the form refuses.
    if (auto *frame = qobject_cast<QMdiSubWindow *>(form->parentWidget()))
        frame->close();
    else
        form->close();
}

void setBackground(QWidget *widget, int r, int g, int b)
{
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Base, QColor(r, g, b));
    widget->setPalette(pal);
}
