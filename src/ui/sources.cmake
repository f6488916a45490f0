list(APPEND ROSTELA_UI_SOURCES
  src/ui/message_service.cpp
  src/ui/indonesian_qt_texts.cpp
  src/ui/report_error.cpp
  src/ui/status_line.cpp
  src/ui/form_registry.cpp
  src/ui/child_window.cpp
  src/ui/year_arrows.cpp
  src/ui/tree_fit.cpp
)
