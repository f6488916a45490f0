list(APPEND ROSTELA_CORE_SOURCES
  src/views/timetable_grid.cpp
  src/views/course_grid.cpp
  src/views/lecturer_grid.cpp
)
list(APPEND ROSTELA_UI_SOURCES
  src/views/frozen_grid_view.cpp
  src/views/timetable_window.cpp
  src/views/term_chooser.cpp
  src/views/frm_report.cpp
  src/views/frm_report_dn.cpp
)
