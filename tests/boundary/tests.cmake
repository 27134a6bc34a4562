# The machine's inside view stays out of the system's reach, by the build: files compiled
# with exactly the system's include folders and definitions find the public platform
# headers and not the inside view, by either spelling. One at a time: they build in the
# tree the tests run from.
function(vemra_boundary_probe name source)
  add_library(${name} OBJECT EXCLUDE_FROM_ALL ${CMAKE_CURRENT_LIST_DIR}/${source})
  target_compile_options(${name} PRIVATE ${VEMRA_WARNINGS})
  target_include_directories(${name} PRIVATE $<TARGET_PROPERTY:vemra_system,INCLUDE_DIRECTORIES>)
  target_compile_definitions(${name} PRIVATE $<TARGET_PROPERTY:vemra_system,COMPILE_DEFINITIONS>)
  target_link_libraries(${name} PRIVATE $<TARGET_PROPERTY:vemra_system,LINK_LIBRARIES>)
endfunction()

vemra_boundary_probe(boundary_public_headers system_uses_public_headers.cpp)
vemra_boundary_probe(boundary_inside_view system_asks_for_machine.cpp)
vemra_boundary_probe(boundary_inside_view_by_path system_asks_for_machine_by_path.cpp)

add_test(NAME Boundary.SystemBuildsWithThePublicPlatformHeaders
  COMMAND ${CMAKE_COMMAND} --build ${PROJECT_BINARY_DIR} --target boundary_public_headers)
add_test(NAME Boundary.SystemCannotFindTheMachinesInsideView
  COMMAND ${CMAKE_COMMAND} --build ${PROJECT_BINARY_DIR} --target boundary_inside_view)
add_test(NAME Boundary.SystemIsRefusedTheInsideViewByItsPath
  COMMAND ${CMAKE_COMMAND} --build ${PROJECT_BINARY_DIR} --target boundary_inside_view_by_path)
# Passing means the compiler refused for exactly this reason, not for any other.
set_tests_properties(Boundary.SystemCannotFindTheMachinesInsideView PROPERTIES
  PASS_REGULAR_EXPRESSION "platform/machine\\.hpp'?:? (No such file or directory|file not found)")
set_tests_properties(Boundary.SystemIsRefusedTheInsideViewByItsPath PROPERTIES
  PASS_REGULAR_EXPRESSION "inside view is private to src/platform")
set_tests_properties(Boundary.SystemBuildsWithThePublicPlatformHeaders Boundary.SystemCannotFindTheMachinesInsideView
  Boundary.SystemIsRefusedTheInsideViewByItsPath PROPERTIES LABELS boundary TIMEOUT 120 RESOURCE_LOCK vemra_build_tree)
