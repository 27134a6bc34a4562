# vemra-report run as a user runs it, in a folder of its own: the options and their
# errors, each format read back (JSON and CSV by Python's own readers, read_back.py), the
# numbers against references worked out apart from the fits, the exit statuses.
if(TARGET vemra-report)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  vemra_gtest(test_report LABEL report
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/report_test.cpp ${VEMRA_TESTS_DIR}/support/temp_dir.cpp
    DEFINITIONS VEMRA_REPORT_EXE="$<TARGET_FILE:vemra-report>" VEMRA_PYTHON="${Python3_EXECUTABLE}"
      VEMRA_READ_BACK="${CMAKE_CURRENT_LIST_DIR}/read_back.py"
    DEPENDS vemra-report)
endif()
