rostela_add_test(test_main_window ${CMAKE_CURRENT_LIST_DIR}/shell/test_main_window.cpp)
