# The command line of both programs: the argument rules alone (arguments_test), and the
# programs started with and without a display.
if(TARGET vemra)
  vemra_program_test(test_app LABEL app
    SOURCES
      ${CMAKE_CURRENT_LIST_DIR}/arguments_test.cpp
      ${CMAKE_CURRENT_LIST_DIR}/command_line_test.cpp
      ${PROJECT_SOURCE_DIR}/src/app/vemra/arguments.cpp
    LIBS vemra_platform)
  target_include_directories(test_app PRIVATE ${PROJECT_SOURCE_DIR}/src/app/vemra)
endif()
