/*
 * Keeps the status text in the session and copies it to the attached label, so a text set before
 * attach() still shows once a panel arrives.
 */
#include "ui/status_line.h"

#include "data/session.h"

#include <QLabel>

namespace StatusLine {

namespace {
QLabel *panel()
{
    return qobject_cast<QLabel *>(rostela::session().statusPanel.data());
}
} // namespace

void set(const QString &text)
{
    rostela::session().statusText = text;
    if (QLabel *p = panel())
        p->setText(text);
}

QString text()
{
    return rostela::session().statusText;
}

void attach(QLabel *p)
{
    rostela::session().statusPanel = p;
    if (p)
        p->setText(rostela::session().statusText);
}

} // namespace StatusLine
