#include "ui/year_arrows.h"

#include <QLabel>
#include <QSpinBox>

namespace rostela {

YearArrows makeYearArrows(QWidget *parent, int minimum, int maximum, int value)
{
    YearArrows year;
    year.label = new QLabel(parent);
    year.label->setAutoFillBackground(true);
    QPalette pal = year.label->palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, Qt::black);
    year.label->setPalette(pal);
    year.label->setFrameStyle(QFrame::Box | QFrame::Plain);
    year.label->setMinimumWidth(60);
    year.label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    year.arrows = new QSpinBox(parent);
    year.arrows->setRange(minimum, maximum);
    year.arrows->setSingleStep(1);
    year.arrows->setValue(value);
    year.arrows->setAlignment(Qt::AlignRight);
    year.arrows->setFixedWidth(18);
    year.arrows->setStyleSheet(QStringLiteral("QSpinBox { color: transparent; selection-color: transparent;"
                                              " selection-background-color: transparent; }"));

    QLabel *label = year.label;
    QObject::connect(year.arrows, &QSpinBox::valueChanged, label,
                     [label](int shown) { label->setText(yearLabelText(shown)); });
    return year;
}

QString yearLabelText(int year)
{
    return year < 0 ? QString::number(year) : QLatin1Char(' ') + QString::number(year);
}

} // namespace rostela
