# Mesa's GL driver, which SDL's renderer loads under Xvfb, is unloaded again by SDL_Quit
# while blocks it allocated are still referenced from its own globals. Once it is gone
# the leak checker sees those blocks as leaked and can name no library for them. Under
# the sanitizers the window tests therefore keep the driver loaded in the program they
# start (LD_PRELOAD): what it holds at exit stays its own, and lsan.supp can name it.
# The program's own allocations are still checked.
include_guard(GLOBAL)
set(VEMRA_WINDOW_TEST_DEFINITIONS "")
if(VEMRA_SANITIZE)
  find_file(VEMRA_GL_DRIVER swrast_dri.so
    PATHS /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/dri /usr/lib64/dri /usr/lib/dri
    NO_DEFAULT_PATH DOC "Mesa's software GL driver, kept loaded in the window tests under the sanitizers")
  if(VEMRA_GL_DRIVER)
    list(APPEND VEMRA_WINDOW_TEST_DEFINITIONS WINDOW_TEST_GL_DRIVER="${VEMRA_GL_DRIVER}")
  else()
    message(WARNING "Mesa's swrast_dri.so not found: the window tests may report its leaks")
  endif()
endif()
set(VEMRA_WINDOW_TEST_ENV
  "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/lsan.supp:print_suppressions=0")
