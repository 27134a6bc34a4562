# The Debian package, built by `make package` and unpacked into a scratch root, checked
# as a user would meet it: its files and fields, lintian, the man pages, and the
# installed programs run from there. Runs alone with `ctest -L package`. Not in the
# sanitizer build, whose binaries are not what ships.
if(TARGET vemra AND NOT VEMRA_SANITIZE)
  set(VEMRA_PACKAGE_ROOT ${CMAKE_CURRENT_BINARY_DIR}/package-root)
  add_test(NAME package.build
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/build_package.sh ${PROJECT_BINARY_DIR} ${PROJECT_VERSION} ${VEMRA_PACKAGE_ROOT})
  set_tests_properties(package.build PROPERTIES FIXTURES_SETUP vemra_package LABELS package TIMEOUT 600)

  vemra_gtest(test_package LABEL package PROPERTIES FIXTURES_REQUIRED vemra_package
    SOURCES
      ${CMAKE_CURRENT_LIST_DIR}/package_test.cpp
      ${VEMRA_TESTS_DIR}/window/x_session.cpp
      ${VEMRA_TESTS_DIR}/support/png_reader.cpp
      ${VEMRA_TESTS_DIR}/support/temp_dir.cpp
    LIBS PNG::PNG X11::X11 X11::Xfixes
    DEFINITIONS
      VEMRA_PACKAGE_ROOT="${VEMRA_PACKAGE_ROOT}"
      VEMRA_PACKAGE_DIR="${PROJECT_BINARY_DIR}"
      VEMRA_REPLAY_EXE="$<TARGET_FILE:vemra-replay>"
      VEMRA_REPORT_EXE="$<TARGET_FILE:vemra-report>")
  target_include_directories(test_package PRIVATE ${VEMRA_TESTS_DIR}/window)
endif()
