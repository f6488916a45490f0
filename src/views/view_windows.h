#pragma once
// The timetable views as windows of their own beside the main window: several
// may be open at once, none blocks the main window, and a change to a term's
// timetable is shown in every open view of that term.
#include "data/stored_terms.h"

#include <QWidget>

#include <optional>

class Frm_Report;
class Frm_Report_DN;
class Frm_Report_SMT;

namespace rostela {

// A view of kind `T` showing `term` (the last run's when none is given): an open
// one of that term is loaded afresh and brought to the front, else a new one
// opens maximised. `owner` is the window the views belong to.
template <class T> T *openTimetableView(QWidget *owner, const std::optional<Term> &term = std::nullopt);

// Every open view that shows `term` builds its grid anew.
void refreshOpenViews(QWidget *owner, const Term &term);

// Every open view of every term builds its grid anew, the room views too: after a
// master record changed, which any term's timetable may name.
void refreshAllOpenViews(QWidget *owner);

} // namespace rostela
