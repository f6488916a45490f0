# The layer order of src/ as a test, so a reach into the shell fails at once.
add_test(NAME layer_order COMMAND ${CMAKE_COMMAND} -DROOT=${CMAKE_SOURCE_DIR} -P ${CMAKE_CURRENT_LIST_DIR}/layers/check_layers.cmake)
