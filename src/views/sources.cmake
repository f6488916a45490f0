list(APPEND ROSTELA_UI_SOURCES
  src/views/frozen_grid_view.cpp
  src/views/timetable_window.cpp
  src/views/term_chooser.cpp
  src/views/output_toolbar.cpp
  src/views/frm_report.cpp
  src/views/frm_report_dn.cpp
  src/views/frm_report_smt.cpp
  src/views/frm_report_rg.cpp
  src/views/view_windows.cpp
  src/views/timetable_editor.cpp
  src/views/frm_perbaiki.cpp
  src/views/frm_perubahan.cpp
)
# Needs the hand changes and the calendar files, and no widgets: the tool writes it too.
list(APPEND ROSTELA_PRINT_SOURCES
  src/views/calendar_update.cpp
)
