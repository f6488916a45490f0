list(APPEND ROSTELA_CORE_SOURCES
  src/app/registry.cpp
  src/app/sys_info.cpp
)
list(APPEND ROSTELA_UI_SOURCES
  src/app/message_service.cpp
  src/app/report_error.cpp
  src/app/status_line.cpp
  src/app/form_registry.cpp
  src/app/child_window.cpp
  src/app/mdi_main_menu.cpp
  src/app/command_table.cpp
  src/app/frm_about.cpp
  src/app/app_icon.cpp
  src/app/toolbar_images.cpp
)
