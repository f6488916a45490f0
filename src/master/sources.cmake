list(APPEND ROSTELA_CORE_SOURCES
  src/master/master_rules.cpp
  src/master/master_store.cpp
)
list(APPEND ROSTELA_UI_SOURCES
  src/master/record_form.cpp
  src/master/form_mt_kuliah.cpp
  src/master/form_dosen.cpp
  src/master/picker_grid.cpp
  src/master/frm_browse_mk.cpp
  src/master/frm_browse_dn.cpp
  src/master/form_ruang.cpp
  src/master/frm_browse_rg.cpp
)
