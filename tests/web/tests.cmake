# The web page's tests. The page's key handling is plain C++ and runs here in every
# build. The page itself is built by the web preset (`make web`; `make test` builds it
# with its node tests): the reader's tests run under node, the page's list of waiting
# functions is checked against its wasm, and the page runs in headless chromium beside
# vemra-replay. Those are left out of the sanitizer build, which builds no page.
vemra_gtest(test_web_keys LABEL web
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/keys_test.cpp ${PROJECT_SOURCE_DIR}/src/platform/hosts/web/dom_keys.cpp
  LIBS vemra_host_core)
target_include_directories(test_web_keys PRIVATE ${PROJECT_SOURCE_DIR}/src/platform/hosts/web)

# The page's allocator, over an arena of the test's own.
vemra_gtest(test_web_size_classes LABEL web
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/size_classes_test.cpp ${PROJECT_SOURCE_DIR}/src/platform/hosts/web/memory/size_classes.cpp)
target_include_directories(test_web_size_classes PRIVATE ${PROJECT_SOURCE_DIR}/src/platform/hosts/web)

# The Pattern module's shortest numbers, built here against the C++ library's own.
vemra_view(vemra_pattern_numbers_api vemra-report/numbers.hpp=src/app/vemra-report/numbers.hpp)
vemra_gtest(test_web_pattern_numbers LABEL web
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/pattern_numbers_test.cpp ${PROJECT_SOURCE_DIR}/src/app/page/pattern_numbers.cpp
  LIBS vemra_pattern_numbers_api)

# The Pattern module itself, with the report's code it is built of.
set(report_dir ${PROJECT_SOURCE_DIR}/src/app/vemra-report)
vemra_view(vemra_pattern_module_code vemra-report=src/app/vemra-report geometry/points.hpp=src/geometry/points.hpp)
vemra_gtest(test_web_pattern_module LABEL web
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/pattern_module_test.cpp ${PROJECT_SOURCE_DIR}/src/app/page/pattern_module.cpp
    ${PROJECT_SOURCE_DIR}/src/app/page/pattern_numbers.cpp ${report_dir}/pattern_report.cpp ${report_dir}/text_output.cpp
    ${report_dir}/csv_output.cpp
  LIBS vemra_pattern_module_code vemra_point_text vemra_fitting)

if(NOT VEMRA_SANITIZE)
  set(VEMRA_WEB_BUILD_DIR ${PROJECT_SOURCE_DIR}/build/web CACHE PATH "The web preset's build folder (make web)")
  find_program(VEMRA_NODE NAMES node nodejs REQUIRED)
  # Debian's python3, whose python3-websocket the browser test uses; first in /usr/bin,
  # ahead of any other python3 on PATH.
  find_program(VEMRA_SYSTEM_PYTHON3 NAMES python3 HINTS /usr/bin REQUIRED)

  add_test(NAME web_point_file_reader_under_node
    COMMAND ${VEMRA_NODE} --no-experimental-fetch ${VEMRA_WEB_BUILD_DIR}/tests/test_point_file_node.js)
  set_tests_properties(web_point_file_reader_under_node PROPERTIES LABELS web TIMEOUT 300)

  # The page's list of the functions that may wait, against the call graph of the page
  # as built (src/app/page/asyncify_only.txt says how to rewrite it).
  find_program(VEMRA_WASM_DIS wasm-dis REQUIRED)
  add_test(NAME web_asyncify_list
    COMMAND ${VEMRA_SYSTEM_PYTHON3} ${PROJECT_SOURCE_DIR}/tools/asyncify_only.py check
      --wasm ${VEMRA_WEB_BUILD_DIR}/page/vemra.wasm --symbols ${VEMRA_WEB_BUILD_DIR}/vemra.js.symbols
      --list ${PROJECT_SOURCE_DIR}/src/app/page/asyncify_only.txt
      --compile-commands ${VEMRA_WEB_BUILD_DIR}/compile_commands.json
      --target vemra_page --target vemra_control --target vemra_interaction --target vemra_screen
        --target vemra_geometry --target vemra_tone --target vemra_web_host --target vemra_host_core --target vemra_platform)
  set_tests_properties(web_asyncify_list PROPERTIES LABELS web TIMEOUT 120)

  # The page in headless chromium beside vemra-replay: each scenario of browser_test.py
  # (a test_ method of a class there) a test of its own, web_page_<scenario>.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/browser_test.py)
  file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/browser_test.py scenario_lines REGEX "^class [A-Za-z]+\\(_[A-Za-z]*Page\\)|^    def test_")
  foreach(line IN LISTS scenario_lines)
    if(line MATCHES "^class ([A-Za-z]+)")
      set(scenario_class ${CMAKE_MATCH_1})
    elseif(line MATCHES "def test_([a-z0-9_]+)")
      add_test(NAME web_page_${CMAKE_MATCH_1}
        COMMAND ${VEMRA_SYSTEM_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/browser_test.py
          --web ${VEMRA_WEB_BUILD_DIR}/page --replay $<TARGET_FILE:vemra-replay> --text-check $<TARGET_FILE:vemra-text-check>
          --report $<TARGET_FILE:vemra-report> --example ${PROJECT_SOURCE_DIR}/examples/VEMRA.DAT ${scenario_class}.test_${CMAKE_MATCH_1})
      # One browser at a time keeps the timings of the page's own waits far from the limits.
      set_tests_properties(web_page_${CMAKE_MATCH_1} PROPERTIES LABELS web TIMEOUT 300 RUN_SERIAL TRUE)
    endif()
  endforeach()
endif()
