list(APPEND ROSTELA_CORE_SOURCES
  src/platform/registry.cpp
  src/platform/sys_info.cpp
)
