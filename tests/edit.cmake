set(ROSTELA_EDIT_TESTS ${CMAKE_CURRENT_LIST_DIR}/edit)
rostela_add_test(test_timetable_edit ${ROSTELA_EDIT_TESTS}/test_timetable_edit.cpp ${ROSTELA_EDIT_TESTS}/edit_fixture.cpp)
rostela_add_test(test_edit_command ${ROSTELA_EDIT_TESTS}/test_edit_command.cpp ${ROSTELA_EDIT_TESTS}/edit_fixture.cpp)
target_compile_definitions(test_edit_command PRIVATE ROSTELA_DB_TOOL="$<TARGET_FILE:rostela-db>")
add_dependencies(test_edit_command rostela-db)
foreach(test test_timetable_edit test_edit_command)
  rostela_test_both_stores(${test})
endforeach()
rostela_add_test(test_edit_windows ${ROSTELA_EDIT_TESTS}/test_edit_windows.cpp ${ROSTELA_EDIT_TESTS}/edit_fixture.cpp)
rostela_test_both_stores(test_edit_windows)
# The drag with real mouse input, on a display of its own with a window manager.
add_executable(test_real_drag ${ROSTELA_EDIT_TESTS}/test_real_drag.cpp ${ROSTELA_EDIT_TESTS}/edit_fixture.cpp)
target_link_libraries(test_real_drag PRIVATE rostela_test_support rostela_warnings)
add_test(NAME test_real_drag COMMAND sh ${ROSTELA_EDIT_TESTS}/run_real_input.sh $<TARGET_FILE:test_real_drag>)
set_tests_properties(test_real_drag PROPERTIES
  RESOURCE_LOCK real_input
  ENVIRONMENT "XDG_RUNTIME_DIR=${ROSTELA_TEST_RUNTIME};ASAN_OPTIONS=detect_leaks=0:abort_on_error=1;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1;LC_ALL=C.UTF-8"
  TIMEOUT 600)
