/*
 * Fixes the frame of a child form and reports when the form becomes the active child. Both work on
 * the form's MDI frame when it has one and on the form itself otherwise. A hidden watcher object,
 * owned by the form, compares each activated frame with the one before it, so regaining the focus
 * is not taken for a switch.
 */
#include "ui/child_window.h"

#include "ui/form_registry.h"

#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace rostela {

namespace {
QWidget *frameOf(QWidget *form)
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(form->parentWidget()))
        return sub;
    return form;
}

// Watches the MDI area's active child for one form.
class ActivationWatch : public QObject {
public:
    // Starts from the child active now, so a form already in front does not trigger its handler
    // until another child has been active in between.
    ActivationWatch(QWidget *form, std::function<void()> handler)
        : QObject(form), m_form(form), m_handler(std::move(handler))
    {
        if (QMdiArea *area = FormRegistry::mdiArea()) {
            m_previous = area->activeSubWindow();
            connect(area, &QMdiArea::subWindowActivated, this, &ActivationWatch::changed);
        }
        form->installEventFilter(this);
    }

    // Runs the handler only while no MDI area is set; with one, changed() does it. False lets the
    // event go on to the form.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A form without an MDI frame is a top-level window of its own.
        if (watched == m_form && event->type() == QEvent::ActivationChange && m_form->isWindow()
            && m_form->isActiveWindow() && !FormRegistry::mdiArea())
            m_handler();
        return false;
    }

private:
    void changed(QMdiSubWindow *sub)
    {
        if (!sub) // the main window lost the focus; the active child stays what it was
            return;
        const bool mine = sub->widget() == m_form;
        const bool fresh = sub != m_previous;
        // Recorded before the handler runs, so an activation the handler causes is compared with
        // this frame. A, B, A calls A's handler again; A, null, A does not.
        m_previous = sub;
        if (mine && fresh)
            m_handler();
    }

    QWidget *m_form;
    std::function<void()> m_handler;
    QPointer<QMdiSubWindow> m_previous;
};
} // namespace

namespace {
void fixFrameFlags(QWidget *frame)
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(frame)) {
        const Qt::WindowFlags wanted = Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint
            | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (sub->windowFlags() != wanted) {
            // Setting window flags hides a widget, so a visible frame has to be shown again.
            const bool visible = sub->isVisible();
            sub->setWindowFlags(wanted);
            sub->setOption(QMdiSubWindow::RubberBandResize, false);
            if (visible)
                sub->show();
        }
    }
}
} // namespace

void fixChildFrame(QWidget *form, int widthTwips, int heightTwips)
{
    QWidget *frame = frameOf(form);
    fixFrameFlags(frame);
    frame->setFixedSize(twips(widthTwips), twips(heightTwips));
}

void fixChildFrame(QWidget *form)
{
    QWidget *frame = frameOf(form);
    fixFrameFlags(frame);
    // Fit to the layout first; the size reached here is then locked.
    frame->adjustSize();
    frame->setFixedSize(frame->size());
}

void onChildActivated(QWidget *form, std::function<void()> handler)
{
    new ActivationWatch(form, std::move(handler));
}

} // namespace rostela
