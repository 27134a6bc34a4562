# Installing and packaging. `cmake --install` puts the programs, their man pages, the
# README, the example point files, the licences and the desktop's launcher under
# GNUInstallDirs' folders;
# `make package` (CPack) makes a Debian package of the same files.
include(GNUInstallDirs)

# Directories the install makes are 0755 whatever the umask, as a package's must be.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The project's own identity, as its commits carry it; the same words where there is no
# history to ask (a source tarball).
set(VEMRA_IDENTITY "Seed 602c2fff maintainers <maintainers@users.noreply.c-seed-602c2fff.example>")
find_package(Git QUIET)
if(GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} log -1 "--format=%an <%ae>"
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE VEMRA_GIT_IDENTITY OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE VEMRA_GIT_STATUS ERROR_QUIET)
  if(VEMRA_GIT_STATUS EQUAL 0 AND VEMRA_GIT_IDENTITY MATCHES "^[^<>]+ <[^<>@]+@[^<>@]+>$")
    set(VEMRA_IDENTITY "${VEMRA_GIT_IDENTITY}")
  endif()
endif()
if(VEMRA_MAINTAINER STREQUAL "vemra maintainers <vemra@example.org>")
  unset(VEMRA_MAINTAINER CACHE)  # the placeholder an older build folder still holds
endif()
set(VEMRA_MAINTAINER "${VEMRA_IDENTITY}" CACHE STRING
  "Who answers for the package: its Maintainer field, the copyright file's contact")

if(TARGET vemra)
  install(TARGETS vemra RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(TARGETS vemra-replay vemra-report RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

configure_file(${CMAKE_CURRENT_LIST_DIR}/install_man.cmake.in ${PROJECT_BINARY_DIR}/install_man.cmake @ONLY)
install(SCRIPT ${PROJECT_BINARY_DIR}/install_man.cmake)

# Debian's copyright file, in its machine-readable form, with the licence texts taken
# from the files that ship beside it.
function(vemra_license_paragraph file skip_lines out)
  file(STRINGS ${file} lines)
  list(SUBLIST lines ${skip_lines} -1 lines)
  set(text "")
  foreach(line IN LISTS lines)
    if(line STREQUAL "")
      string(APPEND text " .\n")
    else()
      string(APPEND text " ${line}\n")
    endif()
  endforeach()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE VEMRA_COPYRIGHT_LINE REGEX "^Copyright \\(c\\) ")
string(REGEX REPLACE "^Copyright \\(c\\) " "" VEMRA_COPYRIGHT "${VEMRA_COPYRIGHT_LINE}")
vemra_license_paragraph(${PROJECT_SOURCE_DIR}/LICENSE 4 VEMRA_EXPAT_TEXT)  # from "Permission is hereby granted"
vemra_license_paragraph(${PROJECT_SOURCE_DIR}/third_party/unifont/OFL-1.1.txt 0 VEMRA_OFL_TEXT)
configure_file(${CMAKE_CURRENT_LIST_DIR}/copyright.in ${PROJECT_BINARY_DIR}/copyright @ONLY)

include(${CMAKE_CURRENT_LIST_DIR}/DebianChangelog.cmake)
vemra_debian_changelog(${PROJECT_SOURCE_DIR}/NEWS.md "${VEMRA_MAINTAINER}" ${PROJECT_BINARY_DIR}/changelog)

install(FILES README.md NEWS.md LICENSE ${PROJECT_BINARY_DIR}/copyright
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES third_party/unifont/NOTICE RENAME UNIFONT-NOTICE DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES third_party/unifont/OFL-1.1.txt DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES examples/VEMRA.DAT examples/BOLTS.DAT DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

# The desktop's launcher: its entry (a point file opened from a file manager), the icon
# in the hicolor theme (tools/draw_icon.py draws both files), and what software centres
# show.
if(TARGET vemra)
  set(VEMRA_APP_ID example.vemra.Vemra)
  string(REGEX REPLACE " *<.*$" "" VEMRA_DEVELOPER_NAME "${VEMRA_MAINTAINER}")
  configure_file(${PROJECT_SOURCE_DIR}/desktop/${VEMRA_APP_ID}.metainfo.xml.in ${PROJECT_BINARY_DIR}/${VEMRA_APP_ID}.metainfo.xml @ONLY)
  install(FILES desktop/${VEMRA_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${PROJECT_BINARY_DIR}/${VEMRA_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(FILES desktop/vemra.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  install(FILES desktop/vemra.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/128x128/apps)
endif()

# ---- the Debian package ----
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vemra)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${VEMRA_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VEMRA_MAINTAINER}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps names the libraries' packages (libsdl2-2.0-0, libpng16-16, libc6, ...).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
# CPack puts the summary first and indents the rest as Debian's long description.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "inspect flat patterns of measured points with the mouse")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "vemra shows up to 50 points of a flat pattern, such as the holes of a
drilled part or the pins of a fixture, as a numbered plot beside a table
of x, y, distance and angle. The points come from a plain text file,
VEMRA.DAT, in the current directory.

With the mouse the operator moves the frame origin to a point, turns the
axes onto a point, measures the distance between two points and finds the
circle through three points (a bolt circle's centre and radius).

The package also holds vemra-replay, which runs the program headless from
a script of clicks and keys and writes pictures of its screen, and
vemra-report, which fits circles to whole patterns of holes (least
squares, minimum zone, minimum circumscribed, maximum inscribed), gives
each hole's deviation and position error against its nominal, and writes
the report as text, CSV or JSON Lines with an exit status to gate on.")
include(CPack)
