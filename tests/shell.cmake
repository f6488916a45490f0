rostela_add_test(test_main_window ${CMAKE_CURRENT_LIST_DIR}/shell/test_main_window.cpp)
rostela_test_both_stores(test_main_window)
rostela_add_test(test_qt_texts ${CMAKE_CURRENT_LIST_DIR}/shell/test_qt_texts.cpp)
# The program itself under Xvfb and a window manager, typed at with xdotool.
rostela_add_test(test_real_exit ${CMAKE_CURRENT_LIST_DIR}/shell/test_real_exit.cpp)
add_dependencies(test_real_exit rostela rostela-db)
target_compile_definitions(test_real_exit PRIVATE ROSTELA_PROGRAM="$<TARGET_FILE:rostela>"
  ROSTELA_DB_TOOL="$<TARGET_FILE:rostela-db>")
# Real-input tests take turns: each moves the X pointer and the focus, and a loaded machine
# makes two window managers starting at once miss their first windows.
set_tests_properties(test_real_exit PROPERTIES RESOURCE_LOCK real_input)
