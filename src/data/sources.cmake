list(APPEND ROSTELA_CORE_SOURCES
  src/data/busy_bound.cpp
  src/data/db_error.cpp
  src/data/sql.cpp
  src/data/server_watch.cpp
  src/data/partial_files.cpp
  src/data/date_text.cpp
  src/data/text_order.cpp
  src/data/error_text.cpp
  src/data/database.cpp
  src/data/program_folder.cpp
  src/data/record_set.cpp
  src/data/store.cpp
  src/data/stored_terms.cpp
  src/data/session.cpp
  src/data/term.cpp
)
