rostela_add_test(test_term_holidays ${CMAKE_CURRENT_LIST_DIR}/term/test_holidays.cpp)
rostela_add_test(test_term_definitions ${CMAKE_CURRENT_LIST_DIR}/term/test_definitions.cpp)
rostela_add_test(test_term_offered ${CMAKE_CURRENT_LIST_DIR}/term/test_offered.cpp)
rostela_add_test(test_term_unavailability ${CMAKE_CURRENT_LIST_DIR}/term/test_unavailability.cpp)
