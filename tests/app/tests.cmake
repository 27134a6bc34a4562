# The command line of both programs: the argument rules alone (arguments_test), and the
# programs started with and without a display, with the window tests' X session helpers
# (Xvfb and xdotool at run time).
if(TARGET vemra)
  include(${VEMRA_TESTS_DIR}/window/gl_driver.cmake)
  vemra_gtest(test_app LABEL app TIMEOUT 180 ENVIRONMENT "${VEMRA_WINDOW_TEST_ENV}"
    SOURCES
      ${CMAKE_CURRENT_LIST_DIR}/arguments_test.cpp
      ${CMAKE_CURRENT_LIST_DIR}/command_line_test.cpp
      ${PROJECT_SOURCE_DIR}/src/app/vemra/arguments.cpp
      ${VEMRA_TESTS_DIR}/window/x_session.cpp
      ${VEMRA_TESTS_DIR}/support/png_reader.cpp
    LIBS PNG::PNG X11::X11 X11::Xfixes
    DEFINITIONS ${VEMRA_WINDOW_TEST_DEFINITIONS}
      VEMRA_EXE="$<TARGET_FILE:vemra>" VEMRA_REPLAY_EXE="$<TARGET_FILE:vemra-replay>"
    DEPENDS vemra vemra-replay)
  target_include_directories(test_app PRIVATE ${VEMRA_TESTS_DIR}/window ${PROJECT_SOURCE_DIR}/src/app/vemra)
endif()
