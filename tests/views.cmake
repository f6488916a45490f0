rostela_add_test(test_view_grids ${CMAKE_CURRENT_LIST_DIR}/views/test_view_grids.cpp)
rostela_add_test(test_view_windows ${CMAKE_CURRENT_LIST_DIR}/views/test_view_windows.cpp)
add_dependencies(test_view_windows rostela-db)
target_compile_definitions(test_view_windows PRIVATE ROSTELA_DB_TOOL="$<TARGET_FILE:rostela-db>")
rostela_test_both_stores(test_view_grids)
rostela_test_both_stores(test_view_windows)
# Two views and the main window with real input, on a display of its own.
add_executable(test_real_views ${CMAKE_CURRENT_LIST_DIR}/views/test_real_views.cpp)
target_include_directories(test_real_views PRIVATE ${CMAKE_CURRENT_LIST_DIR}/output)
target_link_libraries(test_real_views PRIVATE rostela_test_support rostela_warnings)
add_test(NAME test_real_views COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/edit/run_real_input.sh $<TARGET_FILE:test_real_views>)
set_tests_properties(test_real_views PROPERTIES
  RESOURCE_LOCK real_input
  ENVIRONMENT "XDG_RUNTIME_DIR=${ROSTELA_TEST_RUNTIME};ASAN_OPTIONS=detect_leaks=0:abort_on_error=1;LC_ALL=C.UTF-8"
  TIMEOUT 300)
