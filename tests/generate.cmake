set(ROSTELA_GEN_TESTS ${CMAKE_CURRENT_LIST_DIR}/generate)
rostela_add_test(test_calendar ${ROSTELA_GEN_TESTS}/test_calendar.cpp)
rostela_add_test(test_placement ${ROSTELA_GEN_TESTS}/test_placement.cpp)
rostela_add_test(test_generation_run ${ROSTELA_GEN_TESTS}/test_generation_run.cpp)
rostela_add_test(test_differential ${ROSTELA_GEN_TESTS}/test_differential.cpp
  ${ROSTELA_GEN_TESTS}/literal_generation.cpp ${ROSTELA_GEN_TESTS}/random_programme.cpp)
