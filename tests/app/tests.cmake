# The command line of both programs: the argument rules alone (arguments_test), and the
# programs started with and without a display.
if(TARGET vemra)
  vemra_program_test(test_app LABEL app
    SOURCES
      ${CMAKE_CURRENT_LIST_DIR}/arguments_test.cpp
      ${CMAKE_CURRENT_LIST_DIR}/command_line_test.cpp
      ${PROJECT_SOURCE_DIR}/src/app/vemra/arguments.cpp
    LIBS vemra_platform vemra_terminal_text_api vemra_program_arguments)
  target_include_directories(test_app PRIVATE ${PROJECT_SOURCE_DIR}/src/app/vemra)
endif()

# A close that fails alone, for the programs' files (LD_PRELOAD): built without the
# sanitizers, which a library loaded ahead of the program must not carry.
if(TARGET test_app)
  add_library(vemra_close_fails MODULE ${CMAKE_CURRENT_LIST_DIR}/close_fails.cpp)
  target_compile_options(vemra_close_fails PRIVATE ${VEMRA_WARNINGS} -fno-sanitize=all)
  target_link_options(vemra_close_fails PRIVATE -fno-sanitize=all)
  target_link_libraries(vemra_close_fails PRIVATE ${CMAKE_DL_LIBS})
  target_compile_definitions(test_app PRIVATE VEMRA_CLOSE_FAILS_SO="$<TARGET_FILE:vemra_close_fails>")
  add_dependencies(test_app vemra_close_fails)
endif()
