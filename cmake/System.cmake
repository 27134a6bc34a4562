# The system's folders, each a library that sees its own headers and those of the
# folders it names, nothing else of the program; the order is the architecture's:
# geometry (and any folder like it) sees no other folder and nothing of the PC, the
# screen and the interaction see geometry and each other, control sees them all. The
# interaction sees the fits' one header too: the log writes the least-squares circle.
#
#   vemra_system_folder(<folder> [PC] [SEES <folder> | <folder>/<header> ...])
#
# makes vemra_<folder> from src/<folder>/*.cpp. PC: it calls the PC (what a DOS program
# sees of its machine: vemra_pc_api). A header named alone shows that one header of its
# folder.

# The folders that see no other folder of the program and nothing of the PC: what geometry
# may use, they may use (the fits are their own library, beside geometry).
# (The error tone, src/tone, sees none either, but calls the PC's speaker; src/exact,
# whole-number arithmetic, is a library below the system and the PC alike.)
set(VEMRA_LOWER_FOLDERS geometry fitting)

function(vemra_system_folder folder)
  cmake_parse_arguments(F "PC" "" "SEES" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp)
  set(VEMRA_SYSTEM_SOURCES ${VEMRA_SYSTEM_SOURCES} ${sources} PARENT_SCOPE)
  set(entries ${folder}=src/${folder})
  set(libraries)
  foreach(seen ${F_SEES})
    list(APPEND entries ${seen}=src/${seen})
    string(REGEX REPLACE "/.*" "" seen_folder "${seen}")
    list(APPEND libraries vemra_${seen_folder})
  endforeach()
  vemra_view(vemra_${folder}_sees ${entries})
  add_library(vemra_${folder} STATIC ${sources})
  vemra_target_defaults(vemra_${folder})
  target_link_libraries(vemra_${folder} PRIVATE vemra_${folder}_sees ${libraries})
  if(F_PC)
    target_link_libraries(vemra_${folder} PUBLIC vemra_platform)
  endif()
endfunction()
