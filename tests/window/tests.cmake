# The window host's tests: a small program of the platform layer on the window host
# (window_probe), driven under private Xvfb servers by xdotool and checked through xwd
# screenshots; the speaker through SDL's disk audio driver; the speaker's wave alone.
# Needs Xvfb, xdotool and xwd at run time (scripts/setup.sh installs them).
if(TARGET vemra_window_host)
  if(NOT X11_Xfixes_FOUND)
    message(FATAL_ERROR "the window tests need libXfixes: run scripts/setup.sh")
  endif()

  add_executable(window_probe ${CMAKE_CURRENT_LIST_DIR}/window_probe.cpp)
  vemra_target_defaults(window_probe)
  target_link_libraries(window_probe PRIVATE vemra_window_host vemra_replay_host vemra_platform_internals SDL2::SDL2
    X11::X11)

  set(window_test_args LABEL window TIMEOUT 180 ENVIRONMENT "${VEMRA_WINDOW_TEST_ENV}"
    SOURCES
      ${CMAKE_CURRENT_LIST_DIR}/window_host_test.cpp
      ${CMAKE_CURRENT_LIST_DIR}/square_wave_test.cpp
      ${CMAKE_CURRENT_LIST_DIR}/frame_pixels_test.cpp
      ${CMAKE_CURRENT_LIST_DIR}/keys_test.cpp
      ${CMAKE_CURRENT_LIST_DIR}/window_title_test.cpp
      ${CMAKE_CURRENT_LIST_DIR}/x_session.cpp
      ${VEMRA_TESTS_DIR}/support/png_reader.cpp
      ${VEMRA_TESTS_DIR}/support/temp_dir.cpp
    LIBS vemra_window_host_parts PNG::PNG X11::X11 X11::Xfixes
    DEFINITIONS WINDOW_PROBE="$<TARGET_FILE:window_probe>"
    DEPENDS window_probe)
  vemra_gtest(test_window ${window_test_args} FILTER "-Tones/Speaker.*")
  target_include_directories(test_window PRIVATE ${CMAKE_CURRENT_LIST_DIR})
  # SDL's disk audio driver writes a buffer per buffer-length of real time only while
  # its thread gets the processor; on a machine busy with other tests it falls behind
  # and a 100 ms tone comes out shorter. These run alone.
  vemra_gtest(test_window ${window_test_args} FILTER "Tones/Speaker.*" SERIAL)

  # vemra itself through a desktop's faults, beside the replay of the same clicks.
  vemra_program_test(test_window_faults LABEL window
    SOURCES
      ${CMAKE_CURRENT_LIST_DIR}/window_faults_test.cpp
      ${CMAKE_CURRENT_LIST_DIR}/stuck_sound_server.cpp
      ${VEMRA_TESTS_DIR}/e2e/scenario.cpp
      ${VEMRA_TESTS_DIR}/support/pty_process.cpp
      ${VEMRA_TESTS_DIR}/support/unifont.cpp
      ${VEMRA_TESTS_DIR}/support/text_check.cpp)
endif()

# vemra's start, seen from the X server's record of its requests (RECORD, in libXtst):
# no GL, the first pixels its window gets, the pointer warps it makes, the beep before it.
if(TARGET vemra)
  if(NOT X11_Xtst_FOUND)
    message(FATAL_ERROR "the window start tests need libXtst: run scripts/setup.sh")
  endif()
  vemra_program_test(test_window_start LABEL window
    SOURCES
      ${CMAKE_CURRENT_LIST_DIR}/window_start_test.cpp
      ${CMAKE_CURRENT_LIST_DIR}/launcher_test.cpp
      ${CMAKE_CURRENT_LIST_DIR}/x_record.cpp
      ${VEMRA_TESTS_DIR}/support/pty_process.cpp
      ${VEMRA_TESTS_DIR}/e2e/scenario.cpp
      ${VEMRA_TESTS_DIR}/support/unifont.cpp
      ${VEMRA_TESTS_DIR}/support/text_check.cpp
    LIBS X11::Xtst)
endif()
