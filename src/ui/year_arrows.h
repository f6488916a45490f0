#pragma once
// The white bordered label that shows a year, with the up/down arrows beside it.
#include <QString>

class QLabel;
class QSpinBox;
class QWidget;

namespace rostela {

struct YearArrows {
    QLabel *label = nullptr;
    QSpinBox *arrows = nullptr; // only its arrows show; the label follows each change
                                // and stays empty until the first
};

YearArrows makeYearArrows(QWidget *parent, int minimum, int maximum, int value);

// The year as its label shows it: a leading blank before a positive year.
QString yearLabelText(int year);

} // namespace rostela
