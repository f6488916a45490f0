#include "ui/status_line.h"

#include <QLabel>
#include <QPointer>

namespace StatusLine {

namespace {
QString &stored()
{
    static QString text;
    return text;
}
QPointer<QLabel> &panel()
{
    static QPointer<QLabel> p;
    return p;
}
} // namespace

void set(const QString &text)
{
    stored() = text;
    if (panel())
        panel()->setText(text);
}

QString text()
{
    return stored();
}

void attach(QLabel *p)
{
    panel() = p;
    if (p)
        p->setText(stored());
}

} // namespace StatusLine
