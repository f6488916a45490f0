rostela_add_test(test_record_set ${CMAKE_CURRENT_LIST_DIR}/data/test_record_set.cpp)
rostela_test_both_stores(test_record_set)
