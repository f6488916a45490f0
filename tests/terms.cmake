rostela_add_test(test_stored_terms ${CMAKE_CURRENT_LIST_DIR}/terms/test_stored_terms.cpp)
target_compile_definitions(test_stored_terms PRIVATE ROSTELA_DB_TOOL="$<TARGET_FILE:rostela-db>")
add_dependencies(test_stored_terms rostela-db)
