# vemra-text-check: a capture against the text beside it, for scripts (the browser test)
# and for anyone reading a session's screens.
add_executable(vemra-text-check ${CMAKE_CURRENT_LIST_DIR}/text_check_main.cpp ${VEMRA_TESTS_DIR}/support/text_check.cpp
  ${VEMRA_TESTS_DIR}/support/unifont.cpp ${VEMRA_TESTS_DIR}/support/png_reader.cpp)
vemra_target_defaults(vemra-text-check)
target_include_directories(vemra-text-check PRIVATE ${VEMRA_TESTS_DIR})
target_link_libraries(vemra-text-check PRIVATE PNG::PNG)
