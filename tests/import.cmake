rostela_add_test(test_xlsx_reader ${CMAKE_CURRENT_LIST_DIR}/import/test_xlsx_reader.cpp)
# The tests make workbooks with libxlsxwriter and hostile archives with libzip.
target_link_libraries(test_xlsx_reader PRIVATE PkgConfig::XLSXWRITER PkgConfig::LIBZIP)
