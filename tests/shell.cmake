rostela_add_test(test_main_window ${CMAKE_CURRENT_LIST_DIR}/shell/test_main_window.cpp)
rostela_test_both_stores(test_main_window)
rostela_add_test(test_qt_texts ${CMAKE_CURRENT_LIST_DIR}/shell/test_qt_texts.cpp)
