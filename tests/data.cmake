rostela_add_test(test_schema ${CMAKE_CURRENT_LIST_DIR}/data/test_schema.cpp)
# A file as the first schema version made it, for the upgrade.
target_compile_definitions(test_schema PRIVATE SCHEMA_V1="${CMAKE_CURRENT_LIST_DIR}/data/schema_v1.sql"
  SCHEMA_PG_V1="${CMAKE_CURRENT_LIST_DIR}/data/schema_pg_v1.sql")
rostela_add_test(test_error_report ${CMAKE_CURRENT_LIST_DIR}/data/test_error_report.cpp)
rostela_add_test(test_date_text ${CMAKE_CURRENT_LIST_DIR}/data/test_date_text.cpp)
rostela_add_test(test_text_order ${CMAKE_CURRENT_LIST_DIR}/data/test_text_order.cpp)
rostela_add_test(test_row_reader ${CMAKE_CURRENT_LIST_DIR}/data/test_row_reader.cpp)
rostela_test_both_stores(test_row_reader)

# Opens a database file as another user would; the connection test runs it
# without root rights, since root writes to any file.
add_executable(connection_probe ${CMAKE_CURRENT_LIST_DIR}/data/connection_probe.cpp)
target_link_libraries(connection_probe PRIVATE rostela_core)
rostela_add_test(test_connection ${CMAKE_CURRENT_LIST_DIR}/data/test_connection.cpp)
target_compile_definitions(test_connection PRIVATE CONNECTION_PROBE="$<TARGET_FILE:connection_probe>")
add_dependencies(test_connection connection_probe)
rostela_test_both_stores(test_schema)
# The server store's own behaviour: it starts the test server whatever store the run uses.
rostela_add_test(test_store ${CMAKE_CURRENT_LIST_DIR}/data/test_store.cpp)
