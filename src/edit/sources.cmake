list(APPEND ROSTELA_CORE_SOURCES
  src/edit/timetable_edit.cpp
  src/edit/timetable_versions.cpp
  src/edit/edit_history.cpp
  src/edit/grid_targets.cpp
  src/edit/timetable_repair.cpp
  src/edit/schedule_changes.cpp
)
