rostela_add_test(test_xlsx_reader ${CMAKE_CURRENT_LIST_DIR}/import/test_xlsx_reader.cpp)
# The tests make workbooks with libxlsxwriter and hostile archives with libzip.
target_link_libraries(test_xlsx_reader PRIVATE PkgConfig::XLSXWRITER PkgConfig::LIBZIP)
rostela_add_test(test_import ${CMAKE_CURRENT_LIST_DIR}/import/test_import.cpp)
target_link_libraries(test_import PRIVATE PkgConfig::XLSXWRITER)
target_compile_definitions(test_import PRIVATE ROSTELA_DB_TOOL="$<TARGET_FILE:rostela-db>")
add_dependencies(test_import rostela-db)
rostela_test_both_stores(test_import)
