rostela_add_test(test_view_grids ${CMAKE_CURRENT_LIST_DIR}/views/test_view_grids.cpp)
rostela_add_test(test_view_windows ${CMAKE_CURRENT_LIST_DIR}/views/test_view_windows.cpp)
add_dependencies(test_view_windows rostela-db)
target_compile_definitions(test_view_windows PRIVATE ROSTELA_DB_TOOL="$<TARGET_FILE:rostela-db>")
