# The architecture, kept by the build: a file compiled with exactly a library's include
# folders and definitions finds what that library may use and nothing else.
#   - No include climbs out of the views with ".." or names an absolute path, in any
#     library (cmake/IncludeRules.cmake).
#   - The system sees of the platform only what a DOS program sees of its PC: the
#     graphics services, the mouse, keyboard, ports and clock, the text tags. Not the
#     host interface, the frames, the machine's inside view (by either spelling), the
#     PC's private headers, the hosts' core.
#   - The system's folders in their order: the lower ones (geometry and its kind) see no
#     other folder and nothing of the PC; the error tone (src/tone) no other folder and
#     of the PC its ports and clock; exact arithmetic (src/exact) nothing at all; the
#     screen and the interaction nothing of the command loop.
#   - The PC and every host (the web host's settings too, probed here with the native
#     compiler) find nothing of the system; the hosts nothing of the machine's inside.
# One at a time: they build in the tree the tests run from.
function(vemra_boundary_probe name library source)
  add_library(${name} OBJECT EXCLUDE_FROM_ALL ${CMAKE_CURRENT_LIST_DIR}/${source})
  vemra_target_defaults(${name})
  get_target_property(type ${library} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    # A library's settings alone, as its sources are compiled with them.
    target_link_libraries(${name} PRIVATE ${library})
  else()
    target_include_directories(${name} PRIVATE $<TARGET_PROPERTY:${library},INCLUDE_DIRECTORIES>)
    target_compile_definitions(${name} PRIVATE $<TARGET_PROPERTY:${library},COMPILE_DEFINITIONS>)
  endif()
  add_test(NAME Boundary.${name} COMMAND ${CMAKE_COMMAND} --build ${PROJECT_BINARY_DIR} --target ${name})
  set_tests_properties(Boundary.${name} PROPERTIES LABELS boundary TIMEOUT 120 RESOURCE_LOCK vemra_build_tree)
endfunction()

# Passing means the build refused for exactly this reason, not for any other.
function(vemra_boundary_refusal_because name library source pattern)
  vemra_boundary_probe(${name} ${library} ${source})
  set_tests_properties(Boundary.${name} PROPERTIES PASS_REGULAR_EXPRESSION "${pattern}")
endfunction()

# The compiler found no such header.
function(vemra_boundary_refusal name library source header)
  string(REPLACE "." "\\." pattern "${header}")
  vemra_boundary_refusal_because(${name} ${library} ${source} "${pattern}'?:? (No such file or directory|file not found)")
endfunction()

set(hosts vemra_host_core vemra_replay_host vemra_web_host_uses)
if(TARGET vemra_window_host)
  list(APPEND hosts vemra_window_host)
endif()

# ---- no include leaves the views ----
# The rule is every target's (vemra_target_defaults); tried here as the screen's code and
# as the window host's, where a climbing include would reach what their views hide.
set(climbers vemra_screen)
if(TARGET vemra_window_host)
  list(APPEND climbers vemra_window_host)
endif()
foreach(library ${climbers})
  string(REGEX REPLACE "^vemra_" "" short ${library})
  vemra_boundary_refusal_because(${short}_MayNotClimbOutOfItsFolder ${library} climbs_out_of_its_folder.cpp
    "include \"\\.\\./\\.\\./src/screen/display\\.hpp\" leaves the views")
  vemra_boundary_refusal_because(${short}_MayNotIncludeByAnAbsolutePath ${library} names_an_absolute_path.cpp
    "include \"/usr/include/stdio\\.h\" leaves the views")
endforeach()

# ---- the system sees the PC as a DOS program does ----
foreach(folder tone screen interaction control)
  vemra_boundary_probe(${folder}_BuildsWithThePublicPlatformHeaders vemra_${folder} uses_public_headers.cpp)
  vemra_boundary_refusal(${folder}_CannotFindTheMachinesInsideView vemra_${folder} asks_for_machine.cpp platform/machine.hpp)
  vemra_boundary_refusal(${folder}_IsRefusedTheInsideViewByItsPath vemra_${folder} asks_for_machine_by_path.cpp
    platform/pc/private/machine.hpp)
  vemra_boundary_refusal(${folder}_CannotFindThePcsPrivateHeaders vemra_${folder} asks_for_text_layer.cpp
    platform/text_layer.hpp)
  vemra_boundary_refusal(${folder}_CannotFindTheHostCore vemra_${folder} asks_for_host_core.cpp platform/host_core.hpp)
  vemra_boundary_refusal(${folder}_CannotFindTheHost vemra_${folder} asks_for_host.cpp platform/host.hpp)
  vemra_boundary_refusal(${folder}_CannotFindTheFrames vemra_${folder} asks_for_frame.cpp platform/frame.hpp)
  vemra_boundary_refusal_because(${folder}_CannotReachTheHostThroughItsHeaders vemra_${folder}
    tones_past_the_speaker.cpp "host[^ ]* is not a member of [^ ]*pc[^a-z]|no member named 'host' in namespace 'pc'")
endforeach()

# ---- the system's folders in their order ----
# The lower folders, and the whole-number arithmetic below the system and the PC alike:
# nothing of the other folders, nothing of the PC.
foreach(folder ${VEMRA_LOWER_FOLDERS} exact)
  if(TARGET vemra_${folder})
    vemra_boundary_refusal(${folder}_CannotFindTheScreen vemra_${folder} asks_for_system.cpp screen/display.hpp)
    vemra_boundary_refusal(${folder}_CannotFindTheInteraction vemra_${folder} asks_for_interaction.cpp
      interaction/menu.hpp)
    vemra_boundary_refusal(${folder}_CannotFindTheControl vemra_${folder} asks_for_control.cpp control/program.hpp)
    vemra_boundary_refusal(${folder}_CannotFindTheTone vemra_${folder} asks_for_tone.cpp tone/tone.hpp)
    vemra_boundary_refusal(${folder}_CannotFindThePc vemra_${folder} asks_for_graphics.cpp platform/gfx.hpp)
  endif()
endforeach()
# The error tone: the PC's speaker, nothing of the folders that sound it.
vemra_boundary_refusal(tone_CannotFindTheScreen vemra_tone asks_for_system.cpp screen/display.hpp)
vemra_boundary_refusal(tone_CannotFindTheInteraction vemra_tone asks_for_interaction.cpp interaction/menu.hpp)
vemra_boundary_refusal(tone_CannotFindTheControl vemra_tone asks_for_control.cpp control/program.hpp)
vemra_boundary_probe(tone_BuildsWithItsOwnHeaderAndThePorts vemra_tone uses_tone.cpp)
vemra_boundary_probe(exact_BuildsWithItsOwnHeaders vemra_exact uses_exact.cpp)
vemra_boundary_probe(geometry_BuildsWithItsOwnHeaders vemra_geometry uses_geometry.cpp)
if(TARGET vemra_fitting)
  vemra_boundary_probe(fitting_BuildsWithItsOwnHeaders vemra_fitting uses_fitting.cpp)
  # The log's folder sees the fits' one header, not their inside.
  vemra_boundary_probe(interaction_BuildsWithTheFits vemra_interaction uses_fitting.cpp)
  vemra_boundary_refusal(interaction_CannotFindTheFitsInside vemra_interaction asks_for_fits_inside.cpp
    fitting/private/frame.hpp)
endif()
foreach(folder screen interaction)
  vemra_boundary_probe(${folder}_BuildsWithTheFoldersBelowIt vemra_${folder} uses_the_folders_below.cpp)
  vemra_boundary_refusal(${folder}_CannotFindTheCommandLoop vemra_${folder} asks_for_control.cpp control/program.hpp)
endforeach()

# ---- the PC and the hosts see nothing of the system ----
foreach(library vemra_platform ${hosts})
  string(REGEX REPLACE "^vemra_" "" short ${library})
  vemra_boundary_refusal(${short}_CannotFindTheSystem ${library} asks_for_system.cpp screen/display.hpp)
endforeach()
vemra_boundary_refusal(platform_CannotFindTheHostCore vemra_platform asks_for_host_core.cpp platform/host_core.hpp)
foreach(library ${hosts})
  string(REGEX REPLACE "^vemra_" "" short ${library})
  vemra_boundary_probe(${short}_BuildsWithTheHostHeaders ${library} uses_host_headers.cpp)
  vemra_boundary_refusal(${short}_CannotFindTheMachinesInsideView ${library} asks_for_machine.cpp platform/machine.hpp)
  vemra_boundary_refusal(${short}_CannotFindThePcsPrivateHeaders ${library} asks_for_text_layer.cpp
    platform/text_layer.hpp)
endforeach()
