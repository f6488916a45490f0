rostela_add_test(test_course_form ${CMAKE_CURRENT_LIST_DIR}/master/test_course_form.cpp)
rostela_add_test(test_lecturer_form ${CMAKE_CURRENT_LIST_DIR}/master/test_lecturer_form.cpp)
rostela_add_test(test_pickers ${CMAKE_CURRENT_LIST_DIR}/master/test_pickers.cpp)
