# What each library shows of itself. A view is a folder in the build tree that holds
# links to a library's public headers and nothing else; a target that links the view sees
# those headers under the names given and no other file of the sources. So the build
# itself refuses an include that crosses the architecture the wrong way (a host asking
# for a header of the system, the system for the machine's inside view).
#
#   vemra_view(<name> <path in view>=<path in the sources> ...)
#
# makes the INTERFACE library <name>; a source path may be a folder, whose files are all
# shown under the view path.
function(vemra_view name)
  set(root ${PROJECT_BINARY_DIR}/views/${name})
  file(REMOVE_RECURSE ${root})
  foreach(entry IN LISTS ARGN)
    string(FIND "${entry}" "=" eq)
    string(SUBSTRING "${entry}" 0 ${eq} shown)
    math(EXPR from "${eq} + 1")
    string(SUBSTRING "${entry}" ${from} -1 source)
    if(NOT EXISTS ${PROJECT_SOURCE_DIR}/${source})
      message(FATAL_ERROR "vemra_view(${name}): ${source} does not exist")
    endif()
    get_filename_component(parent ${root}/${shown} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${source} ${root}/${shown} SYMBOLIC)
  endforeach()
  add_library(${name} INTERFACE)
  target_include_directories(${name} INTERFACE ${root})
endfunction()
