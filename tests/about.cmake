rostela_add_test(test_about ${CMAKE_CURRENT_LIST_DIR}/about/test_about.cpp)
target_include_directories(test_about PRIVATE ${CMAKE_CURRENT_LIST_DIR}/about)
