# The scenario driven through the real window, beside its replay.
if(TARGET vemra)
  vemra_program_test(test_window_scenario LABEL window
    SOURCES
      ${CMAKE_CURRENT_LIST_DIR}/window/window_scenario_test.cpp
      ${CMAKE_CURRENT_LIST_DIR}/window/window_session_test.cpp
      ${CMAKE_CURRENT_LIST_DIR}/scenario.cpp
      ${VEMRA_TESTS_DIR}/support/pty_process.cpp
      ${VEMRA_TESTS_DIR}/support/unifont.cpp
      ${VEMRA_TESTS_DIR}/support/text_check.cpp)
endif()
