#pragma once
// The timetable views open beside the main window without blocking it.
#include <QApplication>
#include <QDialog>
#include <QSet>
#include <QTest>

#include <functional>

// Runs `open` (which opens a view, or brings an open one to the front) and hands
// the view to `inspect`, then closes it. Fails when no view came up, or when one
// blocks the other windows.
inline void withView(const std::function<void()> &open, const std::function<void(QDialog *)> &inspect)
{
    QSet<QWidget *> before;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible())
            before.insert(w);
    open();
    QDialog *view = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && !before.contains(w))
            if (auto *dialog = qobject_cast<QDialog *>(w))
                view = dialog;
    if (!view)
        view = qobject_cast<QDialog *>(QApplication::activeWindow());
    QVERIFY2(view, "no view came up");
    QVERIFY2(!view->isModal() && !QApplication::activeModalWidget(), "the view blocks the other windows");
    inspect(view);
    view->close();
}
