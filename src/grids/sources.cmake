# The grids' data, read by the view windows and by the documents alike.
list(APPEND ROSTELA_CORE_SOURCES
  src/grids/timetable_grid.cpp
  src/grids/course_grid.cpp
  src/grids/lecturer_grid.cpp
  src/grids/semester_grid.cpp
  src/grids/room_grid.cpp
)
