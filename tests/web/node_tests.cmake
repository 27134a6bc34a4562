# The point file reader's and the screen's number formatting tests built with emscripten
# and run under node, so that the page reads and writes the same numbers as the native
# program (tests/web/tests.cmake runs them).
# Included by the web project (src/platform/hosts/web/CMakeLists.txt); GoogleTest is
# compiled from Debian's source package.
set(VEMRA_GTEST_SOURCE /usr/src/googletest/googletest CACHE PATH "GoogleTest's source")
if(NOT EXISTS ${VEMRA_GTEST_SOURCE}/src/gtest-all.cc)
  message(FATAL_ERROR "GoogleTest's source not found at ${VEMRA_GTEST_SOURCE}: install googletest")
endif()
add_library(web_gtest STATIC ${VEMRA_GTEST_SOURCE}/src/gtest-all.cc ${VEMRA_GTEST_SOURCE}/src/gtest_main.cc)
target_include_directories(web_gtest SYSTEM PUBLIC ${VEMRA_GTEST_SOURCE}/include)
target_include_directories(web_gtest PRIVATE ${VEMRA_GTEST_SOURCE})

# The tests turn the program's exit into an exception that passes through the reader, so
# they and a copy of the program's code are built with exceptions; the page is not.
add_library(vemra_core_exceptions STATIC ${VEMRA_PLATFORM_SOURCES} ${VEMRA_SYSTEM_SOURCES} ${VEMRA_FONT_CPP})
target_compile_options(vemra_core_exceptions PRIVATE ${VEMRA_WARNINGS} -fexceptions)
target_include_directories(vemra_core_exceptions PUBLIC ${VEMRA_ROOT}/src)
target_link_libraries(vemra_core_exceptions PRIVATE web_platform_internals)
target_compile_options(web_gtest PRIVATE -fexceptions)

set(tests ${VEMRA_ROOT}/tests)
add_executable(test_point_file_node
  ${tests}/control/point_file_test.cpp
  ${tests}/control/decimal_test.cpp
  ${tests}/screen/text_format_test.cpp
  ${tests}/support/machine_fixture.cpp
  ${tests}/support/stdout_capture.cpp
  ${tests}/support/temp_dir.cpp
  ${VEMRA_ROOT}/src/platform/hosts/replay/replay_host.cpp
  ${CMAKE_CURRENT_LIST_DIR}/no_png.cpp)
target_compile_options(test_point_file_node PRIVATE ${VEMRA_WARNINGS} -fexceptions)
target_include_directories(test_point_file_node PRIVATE ${tests})
target_link_libraries(test_point_file_node PRIVATE vemra_core_exceptions web_platform_internals web_gtest)
set_target_properties(test_point_file_node PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests)
target_link_options(test_point_file_node PRIVATE -fexceptions -sENVIRONMENT=node -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1)
