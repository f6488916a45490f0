#pragma once
// At most one instance of each child window; windows find each other here.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <typeinfo>

class QMdiArea;

class FormRegistry {
public:
    // The main window's MDI area; without one, children open as top-level windows.
    static void setMdiArea(QMdiArea *area);
    static QMdiArea *mdiArea();

    // The open instance of T, or nullptr.
    template <class T> static T *find() { return static_cast<T *>(lookup(typeid(T).name())); }

    // "Child, brought to front": loads T if it is not loaded, shows it, raises it.
    template <class T> static T *open()
    {
        T *w = find<T>();
        if (!w) {
            w = new T();
            store(typeid(T).name(), w);
            announce(w);
        }
        showChild(w);
        return w;
    }

    // Closes every registered child, each running its own closing steps.
    // Returns false when one of them refused to close.
    static bool closeAll();

    // Lets every open child that holds unsaved changes settle them (see
    // UnsavedWork); false as soon as one of them asks to go on working.
    static bool settleAll();

    // An open child by its window name (its objectName, the name the window has in
    // the product, e.g. "Frm_Ditawar_MK"), or nullptr. Windows that write into each
    // other's named controls find each other this way.
    static QWidget *findByName(const QString &formName);

    // A named control (objectName) of an open window, or nullptr when either is not there.
    template <class C> static C *control(const QString &formName, const QString &controlName)
    {
        QWidget *form = findByName(formName);
        return form ? form->findChild<C *>(controlName) : nullptr;
    }

    // Called with each child window this registry creates, before it is shown; the
    // shell connects the window's signals here. Empty clears it.
    static void setOpenedHook(std::function<void(QWidget *)> hook);

    // Shows an already registered child and brings it to the front.
    static void showChild(QWidget *w);

private:
    static QWidget *lookup(const char *key);
    static void store(const char *key, QWidget *w);
    static void announce(QWidget *w);
};
