# The scenario driven through the real window, beside its replay, with the window tests'
# X session helpers (Xvfb, xdotool, xwd at run time).
if(TARGET vemra)
  include(${VEMRA_TESTS_DIR}/window/gl_driver.cmake)
  vemra_gtest(test_window_scenario LABEL window TIMEOUT 180 ENVIRONMENT "${VEMRA_WINDOW_TEST_ENV}"
    SOURCES
      ${CMAKE_CURRENT_LIST_DIR}/window/window_scenario_test.cpp
      ${CMAKE_CURRENT_LIST_DIR}/window/window_session_test.cpp
      ${CMAKE_CURRENT_LIST_DIR}/scenario.cpp
      ${VEMRA_TESTS_DIR}/window/x_session.cpp
      ${VEMRA_TESTS_DIR}/support/png_reader.cpp
      ${VEMRA_TESTS_DIR}/support/pty_process.cpp
      ${VEMRA_TESTS_DIR}/support/unifont.cpp
    LIBS PNG::PNG X11::X11 X11::Xfixes
    DEFINITIONS ${VEMRA_WINDOW_TEST_DEFINITIONS}
      VEMRA_EXE="$<TARGET_FILE:vemra>" VEMRA_REPLAY_EXE="$<TARGET_FILE:vemra-replay>"
    DEPENDS vemra vemra-replay)
  target_include_directories(test_window_scenario PRIVATE ${VEMRA_TESTS_DIR}/window)
endif()
