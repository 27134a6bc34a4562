# The version: project(VERSION) in CMakeLists.txt is the one number. It reaches the
# programs through a generated header, and the man pages and the package through
# PROJECT_VERSION. NEWS.md must say what this version brought; its heading also gives
# the release date that the man pages and the package's changelog carry.
configure_file(${CMAKE_CURRENT_LIST_DIR}/version.hpp.in ${PROJECT_BINARY_DIR}/generated/vemra_version.hpp @ONLY)
include_directories(${PROJECT_BINARY_DIR}/generated)

file(STRINGS ${PROJECT_SOURCE_DIR}/NEWS.md VEMRA_NEWS_HEADING
  REGEX "^## ${PROJECT_VERSION} \\([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]\\)$")
if(NOT VEMRA_NEWS_HEADING)
  message(FATAL_ERROR "NEWS.md has no heading \"## ${PROJECT_VERSION} (YYYY-MM-DD)\" for this version")
endif()
string(REGEX REPLACE "^.*\\((.*)\\)$" "\\1" VEMRA_RELEASE_DATE "${VEMRA_NEWS_HEADING}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/NEWS.md)
