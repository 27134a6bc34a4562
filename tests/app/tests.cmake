# The command line of both programs: the argument rules alone (arguments_test), and the
# programs started with and without a display, with the window tests' X session helpers
# (Xvfb and xdotool at run time).
if(TARGET vemra)
  add_executable(test_app
    ${CMAKE_CURRENT_LIST_DIR}/arguments_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/command_line_test.cpp
    ${PROJECT_SOURCE_DIR}/src/app/arguments.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/window/x_session.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/support/png_reader.cpp)
  vemra_target_defaults(test_app)
  target_include_directories(test_app PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/window)
  target_link_libraries(test_app PRIVATE GTest::gtest GTest::gtest_main PNG::PNG X11::X11 X11::Xfixes)
  target_compile_definitions(test_app PRIVATE
    VEMRA_EXE="$<TARGET_FILE:vemra>" VEMRA_REPLAY_EXE="$<TARGET_FILE:vemra-replay>")
  add_dependencies(test_app vemra vemra-replay)
  include(${CMAKE_CURRENT_SOURCE_DIR}/window/gl_driver.cmake)
  target_compile_definitions(test_app PRIVATE ${VEMRA_WINDOW_TEST_DEFINITIONS})
  gtest_discover_tests(test_app
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    DISCOVERY_TIMEOUT 60
    NO_PRETTY_VALUES
    PROPERTIES LABELS app TIMEOUT 180 ENVIRONMENT "${VEMRA_WINDOW_TEST_ENV}")
endif()
