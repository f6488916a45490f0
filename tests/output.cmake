rostela_add_test(test_output_documents ${CMAKE_CURRENT_LIST_DIR}/output/test_output_documents.cpp)
rostela_add_test(test_output_windows ${CMAKE_CURRENT_LIST_DIR}/output/test_output_windows.cpp)
target_compile_definitions(test_output_documents PRIVATE ROSTELA_DB_TOOL="$<TARGET_FILE:rostela-db>")
add_dependencies(test_output_documents rostela-db)
