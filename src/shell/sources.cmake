list(APPEND ROSTELA_SHELL_SOURCES
  src/shell/mdi_main_menu.cpp
  src/shell/command_table.cpp
  src/shell/frm_about.cpp
  src/shell/app_icon.cpp
  src/shell/toolbar_images.cpp
)
