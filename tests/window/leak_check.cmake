# The leak checker's settings for the tests that start the window programs: see
# lsan.supp for what it is told to leave alone.
include_guard(GLOBAL)
set(VEMRA_WINDOW_TEST_ENV
  "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/lsan.supp:print_suppressions=0")
