# Every target's own files include only by the names its views give (cmake/Views.cmake):
# the build reads a target's sources, and the headers in their folders and in a private/
# folder beside them, before it compiles any of them, and stops at an include that climbs
# out with ".." or names an absolute path (tools/check_includes.cmake says why the
# include folders alone cannot refuse those). vemra_target_defaults sets it up for every
# target once its directory is read, when its sources are all known.
function(vemra_include_rules target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  set(files)
  set(folders)
  foreach(source ${sources})
    if(source MATCHES "^\\$<")
      continue()
    endif()
    get_filename_component(path ${source} ABSOLUTE BASE_DIR ${source_dir})
    string(FIND "${path}" "${PROJECT_SOURCE_DIR}/" at)
    if(NOT at EQUAL 0 OR NOT EXISTS ${path})
      continue()  # generated
    endif()
    list(APPEND files ${path})
    get_filename_component(folder ${path} DIRECTORY)
    list(APPEND folders ${folder})
  endforeach()
  list(REMOVE_DUPLICATES folders)
  foreach(folder ${folders})
    file(GLOB headers CONFIGURE_DEPENDS ${folder}/*.hpp ${folder}/*.h ${folder}/private/*.hpp)
    list(APPEND files ${headers})
  endforeach()
  if(NOT files)
    return()
  endif()
  list(REMOVE_DUPLICATES files)
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/include_rules/${target}.checked)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} "-DFILES=${files}" -DSTAMP=${stamp} -P ${PROJECT_SOURCE_DIR}/tools/check_includes.cmake
    DEPENDS ${files} ${PROJECT_SOURCE_DIR}/tools/check_includes.cmake
    COMMENT "Checking the includes of ${target}" VERBATIM)
  target_sources(${target} PRIVATE ${stamp})
endfunction()
