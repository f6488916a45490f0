#pragma once
// What the working forms share as children of the main window.
#include "ui/twips.h"

#include <QWidget>
#include <functional>

namespace rostela {

// A fixed single border without minimise or maximise button, and the window's
// outer size, on the MDI frame when the form has one.
void fixChildFrame(QWidget *form, int widthTwips, int heightTwips);
// The same, keeping the size the form's layout asks for.
void fixChildFrame(QWidget *form);

// Calls `handler` each time `form` becomes the active child window: when the user
// or a program switches to it from another child or opens it. Returning to the
// program (after a message box, from another application) is not an activation.
void onChildActivated(QWidget *form, std::function<void()> handler);

} // namespace rostela
