# The repair of a stored timetable, the changes since a published version and
# the calendar update, beside the hand changes' tests and on their small term.
set(ROSTELA_REPAIR_TESTS ${CMAKE_CURRENT_LIST_DIR}/edit)
rostela_add_test(test_timetable_repair ${ROSTELA_REPAIR_TESTS}/test_timetable_repair.cpp
  ${ROSTELA_REPAIR_TESTS}/edit_fixture.cpp)
rostela_add_test(test_repair_command ${ROSTELA_REPAIR_TESTS}/test_repair_command.cpp
  ${ROSTELA_REPAIR_TESTS}/edit_fixture.cpp)
target_compile_definitions(test_repair_command PRIVATE ROSTELA_DB_TOOL="$<TARGET_FILE:rostela-db>"
  ROSTELA_TEST_DIR="${ROSTELA_REPAIR_TESTS}")
add_dependencies(test_repair_command rostela-db)
foreach(test test_timetable_repair test_repair_command)
  rostela_test_both_stores(${test})
endforeach()
rostela_add_test(test_repair_window ${ROSTELA_REPAIR_TESTS}/test_repair_window.cpp
  ${ROSTELA_REPAIR_TESTS}/edit_fixture.cpp)
target_compile_definitions(test_repair_window PRIVATE ROSTELA_DB_TOOL="$<TARGET_FILE:rostela-db>")
add_dependencies(test_repair_window rostela-db)
