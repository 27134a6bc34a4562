# The window host's tests: a small program of the platform layer on the window host
# (window_probe), driven under private Xvfb servers by xdotool and checked through xwd
# screenshots; the speaker through SDL's disk audio driver; the speaker's wave alone.
# Needs Xvfb, xdotool and xwd at run time (scripts/setup.sh installs them).
if(TARGET vemra_window_host)
  find_package(X11 REQUIRED)
  if(NOT X11_Xfixes_FOUND)
    message(FATAL_ERROR "the window tests need libXfixes: run scripts/setup.sh")
  endif()

  add_executable(window_probe ${CMAKE_CURRENT_LIST_DIR}/window_probe.cpp)
  vemra_target_defaults(window_probe)
  target_link_libraries(window_probe PRIVATE vemra_window_host vemra_replay_host vemra_platform_internals SDL2::SDL2
    X11::X11)

  add_executable(test_window
    ${CMAKE_CURRENT_LIST_DIR}/window_host_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/square_wave_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/keys_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/x_session.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/support/png_reader.cpp)
  vemra_target_defaults(test_window)
  target_include_directories(test_window PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(test_window PRIVATE vemra_window_host SDL2::SDL2 GTest::gtest GTest::gtest_main PNG::PNG
    X11::X11 X11::Xfixes)
  target_compile_definitions(test_window PRIVATE WINDOW_PROBE="$<TARGET_FILE:window_probe>")
  add_dependencies(test_window window_probe)

  include(${CMAKE_CURRENT_LIST_DIR}/gl_driver.cmake)
  target_compile_definitions(test_window PRIVATE ${VEMRA_WINDOW_TEST_DEFINITIONS})
  gtest_discover_tests(test_window
    TEST_FILTER "-Tones/Speaker.*"
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    DISCOVERY_TIMEOUT 60
    NO_PRETTY_VALUES
    PROPERTIES LABELS window TIMEOUT 180 ENVIRONMENT "${VEMRA_WINDOW_TEST_ENV}")
  # vemra itself through a desktop's faults, beside the replay of the same clicks.
  add_executable(test_window_faults
    ${CMAKE_CURRENT_LIST_DIR}/window_faults_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/x_session.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/e2e/scenario.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/support/png_reader.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/support/unifont.cpp)
  vemra_target_defaults(test_window_faults)
  target_include_directories(test_window_faults PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(test_window_faults PRIVATE GTest::gtest GTest::gtest_main PNG::PNG X11::X11 X11::Xfixes)
  target_compile_definitions(test_window_faults PRIVATE ${VEMRA_WINDOW_TEST_DEFINITIONS}
    VEMRA_EXE="$<TARGET_FILE:vemra>" VEMRA_REPLAY_EXE="$<TARGET_FILE:vemra-replay>")
  add_dependencies(test_window_faults vemra vemra-replay)
  gtest_discover_tests(test_window_faults
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    DISCOVERY_TIMEOUT 60
    NO_PRETTY_VALUES
    PROPERTIES LABELS window TIMEOUT 180 ENVIRONMENT "${VEMRA_WINDOW_TEST_ENV}")
  # SDL's disk audio driver writes a buffer per buffer-length of real time only while
  # its thread gets the processor; on a machine busy with other tests it falls behind
  # and a 100 ms tone comes out shorter. These run alone.
  gtest_discover_tests(test_window
    TEST_FILTER "Tones/Speaker.*"
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    DISCOVERY_TIMEOUT 60
    NO_PRETTY_VALUES
    PROPERTIES LABELS window TIMEOUT 180 RUN_SERIAL TRUE ENVIRONMENT "${VEMRA_WINDOW_TEST_ENV}")
endif()
