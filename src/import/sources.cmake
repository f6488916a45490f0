list(APPEND ROSTELA_CORE_SOURCES
  src/import/xlsx_reader.cpp
  src/import/csv_reader.cpp
  src/import/import_source.cpp
  src/import/master_checks.cpp
  src/import/import_preview.cpp
)
list(APPEND ROSTELA_UI_SOURCES
  src/import/frm_impor.cpp
)
