list(APPEND ROSTELA_CORE_SOURCES
  src/output/indonesian_dates.cpp
  src/output/output_file.cpp
  src/output/csv_export.cpp
  src/output/teaching_list.cpp
  src/output/timetable_document.cpp
  src/output/ics_export.cpp
  src/output/xlsx_export.cpp
  src/output/html_site.cpp
)
# Painting needs QtGui but no widgets, so the command-line tool can make PDFs too.
list(APPEND ROSTELA_PRINT_SOURCES
  src/output/page_layout.cpp
  src/output/teaching_list_print.cpp
  src/output/change_list_print.cpp
)
