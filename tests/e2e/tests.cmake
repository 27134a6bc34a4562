# The scenario driven through the real window, beside its replay, with the window tests'
# X session helpers (Xvfb, xdotool, xwd at run time).
if(TARGET vemra)
  find_package(X11 REQUIRED)
  add_executable(test_window_scenario
    ${CMAKE_CURRENT_LIST_DIR}/window/window_scenario_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/window/window_session_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/scenario.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/window/x_session.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/support/png_reader.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/support/pty_process.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/support/unifont.cpp)
  vemra_target_defaults(test_window_scenario)
  target_include_directories(test_window_scenario PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/window)
  target_link_libraries(test_window_scenario PRIVATE GTest::gtest GTest::gtest_main PNG::PNG X11::X11 X11::Xfixes)
  target_compile_definitions(test_window_scenario PRIVATE
    VEMRA_EXE="$<TARGET_FILE:vemra>" VEMRA_REPLAY_EXE="$<TARGET_FILE:vemra-replay>")
  add_dependencies(test_window_scenario vemra vemra-replay)
  include(${CMAKE_CURRENT_SOURCE_DIR}/window/gl_driver.cmake)
  target_compile_definitions(test_window_scenario PRIVATE ${VEMRA_WINDOW_TEST_DEFINITIONS})
  gtest_discover_tests(test_window_scenario
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    DISCOVERY_TIMEOUT 60
    NO_PRETTY_VALUES
    PROPERTIES LABELS window TIMEOUT 180
      ENVIRONMENT "${VEMRA_WINDOW_TEST_ENV}")
endif()
