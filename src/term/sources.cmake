list(APPEND ROSTELA_CORE_SOURCES
  src/term/term_store.cpp
)
list(APPEND ROSTELA_UI_SOURCES
  src/term/flex_grid.cpp
  src/term/term_widgets.cpp
  src/term/frm_harilibur.cpp
  src/term/frm_definisi.cpp
  src/term/frm_ditawar_mk.cpp
  src/term/frm_salin_mk.cpp
  src/term/frm_ketersediaan_dn.cpp
)
