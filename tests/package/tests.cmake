# The Debian package, built by `make package` and unpacked into a scratch root, checked
# as a user would meet it: its files and fields, lintian, the man pages, and the
# installed programs run from there. Runs alone with `ctest -L package`. Not in the
# sanitizer build, whose binaries are not what ships.
if(TARGET vemra AND NOT VEMRA_SANITIZE)
  set(VEMRA_PACKAGE_ROOT ${CMAKE_CURRENT_BINARY_DIR}/package-root)
  add_test(NAME package.build
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/build_package.sh ${PROJECT_BINARY_DIR} ${PROJECT_VERSION} ${VEMRA_PACKAGE_ROOT})
  set_tests_properties(package.build PROPERTIES FIXTURES_SETUP vemra_package LABELS package TIMEOUT 600)

  add_executable(test_package
    ${CMAKE_CURRENT_LIST_DIR}/package_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/window/x_session.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/support/png_reader.cpp)
  vemra_target_defaults(test_package)
  target_include_directories(test_package PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/window)
  target_link_libraries(test_package PRIVATE GTest::gtest GTest::gtest_main PNG::PNG X11::X11 X11::Xfixes)
  target_compile_definitions(test_package PRIVATE
    VEMRA_PACKAGE_ROOT="${VEMRA_PACKAGE_ROOT}"
    VEMRA_PACKAGE_DIR="${PROJECT_BINARY_DIR}"
    VEMRA_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    VEMRA_REPLAY_EXE="$<TARGET_FILE:vemra-replay>")
  gtest_discover_tests(test_package
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    DISCOVERY_TIMEOUT 60
    NO_PRETTY_VALUES
    PROPERTIES LABELS package TIMEOUT 300 FIXTURES_REQUIRED vemra_package)
endif()
