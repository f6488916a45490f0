/*
 * Keeps one weak pointer per window type, so a closed and deleted child counts as not open.
 * Opening looks the type up, and for a new window stores it and calls the hook before showing it
 * in an MDI frame or, without an area, as a top-level window. The area, the table and the hook are
 * shared by the whole program and live in function statics, built on first use. Settling and
 * closing walk the same table and stop at the first child that refuses.
 */
#include "ui/form_registry.h"

#include "ui/unsaved_work.h"

#include <QEvent>
#include <QHash>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace {
// A form that closes itself is deleted only later; its frame must not stay on
// screen empty meanwhile (behind a box opened right after, for one).
class FrameFollowsForm : public QObject {
public:
    FrameFollowsForm(QWidget *form, QMdiSubWindow *frame) : QObject(form), m_frame(frame)
    {
        form->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *form = static_cast<QWidget *>(watched);
        // A form also gets a hide event when its frame hides, but isHidden() is then false; only a
        // form hidden itself takes the frame along. Minimised and shaded frames are left alone.
        if (event->type() == QEvent::Hide && form->isHidden() && m_frame && m_frame->isVisible()
            && !m_frame->isMinimized() && !m_frame->isShaded())
            m_frame->hide();
        return false;
    }

private:
    QPointer<QMdiSubWindow> m_frame;
};

QPointer<QMdiArea> &area()
{
    static QPointer<QMdiArea> a;
    return a;
}
QHash<QByteArray, QPointer<QWidget>> &forms()
{
    static QHash<QByteArray, QPointer<QWidget>> f;
    return f;
}
std::function<void(QWidget *)> &openedHook()
{
    static std::function<void(QWidget *)> h;
    return h;
}
} // namespace

void FormRegistry::setOpenedHook(std::function<void(QWidget *)> hook)
{
    openedHook() = std::move(hook);
}

void FormRegistry::announce(QWidget *w)
{
    // Calling an empty std::function throws, so a cleared hook is skipped.
    if (openedHook())
        openedHook()(w);
}

void FormRegistry::setMdiArea(QMdiArea *a)
{
    area() = a;
}

QMdiArea *FormRegistry::mdiArea()
{
    return area();
}

QWidget *FormRegistry::lookup(const char *key)
{
    auto it = forms().find(QByteArray(key));
    if (it == forms().end())
        return nullptr;
    // The window was deleted but its entry remained; dropping it makes open() build a new one.
    if (!it.value()) {
        forms().erase(it);
        return nullptr;
    }
    return it.value();
}

void FormRegistry::store(const char *key, QWidget *w)
{
    // A closed child is gone; the next open loads it afresh.
    w->setAttribute(Qt::WA_DeleteOnClose);
    forms().insert(QByteArray(key), w);
}

void FormRegistry::showChild(QWidget *w)
{
    if (area()) {
        auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
        // The first showing wraps the form in a frame; later ones find that frame as its parent
        // and reuse it.
        if (!sub) {
            sub = area()->addSubWindow(w);
            sub->setAttribute(Qt::WA_DeleteOnClose);
            sub->setWindowIcon(w->windowIcon());
            // A form that closes itself takes its frame with it.
            QObject::connect(w, &QObject::destroyed, sub, &QObject::deleteLater);
            new FrameFollowsForm(w, sub);
        }
        sub->show();
        w->show();
        sub->raise();
        area()->setActiveSubWindow(sub);
        return;
    }
    w->show();
    w->raise();
    w->activateWindow();
}

QWidget *FormRegistry::findByName(const QString &formName)
{
    for (const QPointer<QWidget> &w : forms()) {
        if (w && w->objectName() == formName)
            return w;
    }
    return nullptr;
}

bool FormRegistry::settleAll()
{
    // A copy, because settling may open or close windows and so change the table during the walk.
    const auto list = forms().values();
    for (const QPointer<QWidget> &w : list) {
        if (auto *work = dynamic_cast<UnsavedWork *>(w.data()); work && !work->settleUnsaved()) {
            // Brings the child that wants to go on working to the front, so the user sees which
            // one stopped the closing.
            showChild(w);
            return false;
        }
    }
    return true;
}

bool FormRegistry::closeAll()
{
    const auto list = forms().values();
    for (const QPointer<QWidget> &w : list) {
        if (!w)
            continue;
        // Closes the frame rather than the form inside it; the frame asks its form, which can
        // still refuse. Children closed before a refusal stay closed.
        QWidget *top = w;
        if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget()))
            top = sub;
        if (!top->close())
            return false;
    }
    return true;
}
