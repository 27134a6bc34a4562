# Refuses an include that leaves the views: one whose path climbs with "..", or names an
# absolute path. The compiler takes either from anywhere (a quoted include is looked for
# beside the file that asks for it before any include folder, and ".." walks from there
# to any file of the sources), so no choice of include folders can refuse them; this
# reads the files before they are compiled.
#   cmake -DFILES=<a;b;...> -DSTAMP=<file> -P tools/check_includes.cmake
if(NOT DEFINED FILES OR NOT STAMP)
  message(FATAL_ERROR "usage: cmake -DFILES=<list> -DSTAMP=<file> -P check_includes.cmake")
endif()
set(refused)
foreach(file IN LISTS FILES)
  file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS lines)
    if(line MATCHES "[\"<]([^\">]*)[\">]")
      set(path "${CMAKE_MATCH_1}")
      if(path MATCHES "(^|/)\\.\\.(/|$)" OR path MATCHES "^/" OR path MATCHES "\\\\")
        string(APPEND refused "${file}: include \"${path}\" leaves the views: name it by its path in a view\n")
      endif()
    endif()
  endforeach()
endforeach()
if(refused)
  # As written, not reflowed: the names stay whole for whoever reads them.
  message(NOTICE "${refused}")
  message(FATAL_ERROR "check_includes: an include leaves the views")
endif()
file(WRITE "${STAMP}" "")
