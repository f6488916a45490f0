list(APPEND ROSTELA_CORE_SOURCES
  src/generate/calendar.cpp
  src/generate/meeting_placement.cpp
  src/generate/generation_run.cpp
)
