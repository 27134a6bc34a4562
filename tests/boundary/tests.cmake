# The architecture, kept by the build: a file compiled with exactly a library's include
# folders and definitions finds what that library may use and nothing else. The system
# finds the platform's public headers but not the machine's inside view (by either
# spelling) nor the hosts' core; the platform and every host find nothing of the system.
# One at a time: they build in the tree the tests run from.
function(vemra_boundary_probe name library source)
  add_library(${name} OBJECT EXCLUDE_FROM_ALL ${CMAKE_CURRENT_LIST_DIR}/${source})
  target_compile_options(${name} PRIVATE ${VEMRA_WARNINGS})
  target_include_directories(${name} PRIVATE $<TARGET_PROPERTY:${library},INCLUDE_DIRECTORIES>)
  target_compile_definitions(${name} PRIVATE $<TARGET_PROPERTY:${library},COMPILE_DEFINITIONS>)
  add_test(NAME Boundary.${name} COMMAND ${CMAKE_COMMAND} --build ${PROJECT_BINARY_DIR} --target ${name})
  set_tests_properties(Boundary.${name} PROPERTIES LABELS boundary TIMEOUT 120 RESOURCE_LOCK vemra_build_tree)
endfunction()

# Passing means the compiler refused for exactly this reason, not for any other.
function(vemra_boundary_refusal name library source header)
  vemra_boundary_probe(${name} ${library} ${source})
  string(REPLACE "." "\\." pattern "${header}")
  set_tests_properties(Boundary.${name} PROPERTIES
    PASS_REGULAR_EXPRESSION "${pattern}'?:? (No such file or directory|file not found)")
endfunction()

foreach(folder control screen interaction)
  vemra_boundary_probe(${folder}_BuildsWithThePublicPlatformHeaders vemra_${folder} uses_public_headers.cpp)
  vemra_boundary_refusal(${folder}_CannotFindTheMachinesInsideView vemra_${folder} asks_for_machine.cpp platform/machine.hpp)
  vemra_boundary_refusal(${folder}_IsRefusedTheInsideViewByItsPath vemra_${folder} asks_for_machine_by_path.cpp
    platform/pc/private/machine.hpp)
  vemra_boundary_refusal(${folder}_CannotFindTheHostCore vemra_${folder} asks_for_host_core.cpp platform/host_core.hpp)
endforeach()

set(libraries vemra_platform vemra_host_core vemra_replay_host)
if(TARGET vemra_window_host)
  list(APPEND libraries vemra_window_host)
endif()
foreach(library ${libraries})
  string(REPLACE "vemra_" "" short ${library})
  vemra_boundary_refusal(${short}_CannotFindTheSystem ${library} asks_for_system.cpp screen/display.hpp)
endforeach()
list(REMOVE_ITEM libraries vemra_platform)  # the platform is the machine
foreach(library ${libraries})
  string(REPLACE "vemra_" "" short ${library})
  vemra_boundary_refusal(${short}_CannotFindTheMachinesInsideView ${library} asks_for_machine.cpp platform/machine.hpp)
endforeach()
