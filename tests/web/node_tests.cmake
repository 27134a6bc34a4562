# The point file reader's and the screen's number formatting tests built with emscripten
# and run under node, so that the page reads and writes the same numbers as the native
# program (the native build's tests/web/tests.cmake runs them). Part of the web build when GoogleTest's source is
# there (Debian's googletest package), and not part of its default target: the page
# itself needs no test library. `cmake --build --preset web-tests` builds them.
set(VEMRA_GTEST_SOURCE /usr/src/googletest/googletest CACHE PATH "GoogleTest's source")
if(NOT EXISTS ${VEMRA_GTEST_SOURCE}/src/gtest-all.cc)
  message(STATUS "GoogleTest's source not found at ${VEMRA_GTEST_SOURCE}: the page's node tests are not built")
  return()
endif()
add_library(web_gtest STATIC EXCLUDE_FROM_ALL ${VEMRA_GTEST_SOURCE}/src/gtest-all.cc ${VEMRA_GTEST_SOURCE}/src/gtest_main.cc)
target_include_directories(web_gtest SYSTEM PUBLIC ${VEMRA_GTEST_SOURCE}/include)
target_include_directories(web_gtest PRIVATE ${VEMRA_GTEST_SOURCE})
target_compile_options(web_gtest PRIVATE -fexceptions)

# The tests turn the program's exit into an exception that passes through the reader, so
# they and a copy of the program's code are built with exceptions; the page is not.
add_library(vemra_core_exceptions STATIC EXCLUDE_FROM_ALL
  ${VEMRA_PLATFORM_SOURCES} ${VEMRA_SYSTEM_SOURCES} ${VEMRA_EXACT_SOURCES} ${VEMRA_FONT_CPP} ${VEMRA_HOST_CORE_SOURCES})
target_compile_options(vemra_core_exceptions PRIVATE ${VEMRA_WARNINGS} -fexceptions)
target_link_libraries(vemra_core_exceptions PUBLIC vemra_system_api vemra_host_core_api PRIVATE vemra_platform_internals vemra_pc_private
  vemra_regular_file_api)
# The log's least-squares line: the fits throw nothing, so the page's own build of them does.
target_link_libraries(vemra_core_exceptions PRIVATE vemra_fitting)
add_dependencies(vemra_core_exceptions vemra_platform)  # the glyph table

set(tests ${PROJECT_SOURCE_DIR}/tests)
add_executable(test_point_file_node EXCLUDE_FROM_ALL
  ${tests}/control/point_file_test.cpp
  ${tests}/control/decimal_test.cpp
  ${tests}/screen/text_format_test.cpp
  ${tests}/support/machine_fixture.cpp
  ${tests}/support/stdout_capture.cpp
  ${tests}/support/temp_dir.cpp
  ${PROJECT_SOURCE_DIR}/src/platform/hosts/replay/replay_host.cpp
  ${PROJECT_SOURCE_DIR}/src/platform/hosts/replay/script_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/no_png.cpp)
vemra_view(vemra_replay_host_api
  platform/hosts/replay/replay_host.hpp=src/platform/hosts/replay/replay_host.hpp
  platform/hosts/replay/script_reader.hpp=src/platform/hosts/replay/script_reader.hpp)
target_compile_options(test_point_file_node PRIVATE ${VEMRA_WARNINGS} -fexceptions)
target_include_directories(test_point_file_node PRIVATE ${tests})
target_link_libraries(test_point_file_node PRIVATE vemra_core_exceptions vemra_replay_host_api vemra_platform_internals web_gtest)
set_target_properties(test_point_file_node PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests)
target_link_options(test_point_file_node PRIVATE -fexceptions -sENVIRONMENT=node -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1)
