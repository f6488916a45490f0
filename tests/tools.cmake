rostela_add_test(test_rostela_db ${CMAKE_CURRENT_LIST_DIR}/tools/test_rostela_db.cpp)
target_compile_definitions(test_rostela_db PRIVATE ROSTELA_DB_TOOL="$<TARGET_FILE:rostela-db>")
add_dependencies(test_rostela_db rostela-db)
rostela_test_both_stores(test_rostela_db)

# Crafted stores and hostile command lines, run through the tool.
rostela_add_test(test_hostile ${CMAKE_CURRENT_LIST_DIR}/tools/test_hostile.cpp)
target_compile_definitions(test_hostile PRIVATE ROSTELA_DB_TOOL="$<TARGET_FILE:rostela-db>")
add_dependencies(test_hostile rostela-db)
rostela_test_both_stores(test_hostile)
