#pragma once
// Panel 4 of the main window's status bar, the application's status line.
#include <QString>

class QLabel;

namespace StatusLine {

void set(const QString &text);
QString text();

// The main window hands over its panel; nullptr when it goes away.
void attach(QLabel *panel);

} // namespace StatusLine
