set(ROSTELA_GEN_TESTS ${CMAKE_CURRENT_LIST_DIR}/generate)
rostela_add_test(test_calendar ${ROSTELA_GEN_TESTS}/test_calendar.cpp)
rostela_add_test(test_placement ${ROSTELA_GEN_TESTS}/test_placement.cpp)
rostela_add_test(test_timetable_check ${ROSTELA_GEN_TESTS}/test_timetable_check.cpp)
rostela_add_test(test_room_assignment ${ROSTELA_GEN_TESTS}/test_room_assignment.cpp)
rostela_add_test(test_generation_run ${ROSTELA_GEN_TESTS}/test_generation_run.cpp
  ${ROSTELA_GEN_TESTS}/plausible_programme.cpp)
rostela_add_test(test_differential ${ROSTELA_GEN_TESTS}/test_differential.cpp
  ${ROSTELA_GEN_TESTS}/literal_generation.cpp ${ROSTELA_GEN_TESTS}/random_programme.cpp)
rostela_add_test(test_frm_periksa ${ROSTELA_GEN_TESTS}/test_frm_periksa.cpp)
rostela_add_test(test_frm_proses ${ROSTELA_GEN_TESTS}/test_frm_proses.cpp)
rostela_add_test(test_generate_command ${ROSTELA_GEN_TESTS}/test_generate_command.cpp
  ${ROSTELA_GEN_TESTS}/literal_generation.cpp)
target_compile_definitions(test_generate_command PRIVATE ROSTELA_DB_TOOL="$<TARGET_FILE:rostela-db>")
add_dependencies(test_generate_command rostela-db)
rostela_add_test(test_fit_solver ${ROSTELA_GEN_TESTS}/test_fit_solver.cpp
  ${ROSTELA_GEN_TESTS}/fit_verifier.cpp ${ROSTELA_GEN_TESTS}/plausible_programme.cpp)
rostela_add_test(test_fit_run ${ROSTELA_GEN_TESTS}/test_fit_run.cpp
  ${ROSTELA_GEN_TESTS}/fit_verifier.cpp ${ROSTELA_GEN_TESTS}/plausible_programme.cpp
  ${ROSTELA_GEN_TESTS}/random_programme.cpp)
foreach(test test_generation_run test_differential test_frm_proses test_generate_command test_fit_run)
  rostela_test_both_stores(${test})
endforeach()
