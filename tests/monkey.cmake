# Random input over every window, in a child process run by the test.
rostela_add_test(test_monkey ${CMAKE_CURRENT_LIST_DIR}/monkey/test_monkey.cpp)
add_dependencies(test_monkey rostela-db)
target_compile_definitions(test_monkey PRIVATE ROSTELA_DB_TOOL="$<TARGET_FILE:rostela-db>")
