list(APPEND ROSTELA_CORE_SOURCES
  src/generate/calendar.cpp
  src/generate/meeting_placement.cpp
  src/generate/generation_run.cpp
  src/generate/room_assignment.cpp
  src/generate/run_record.cpp
  src/generate/timetable_check.cpp
)
list(APPEND ROSTELA_UI_SOURCES
  src/generate/frm_proses.cpp
  src/generate/frm_periksa.cpp
)
list(APPEND ROSTELA_CORE_SOURCES
  src/generate/fit_solver.cpp
  src/generate/fit_run.cpp
)
