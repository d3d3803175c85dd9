# The program's identity for its code: project()'s version, the one version number,
# and the AppStream id that names the desktop entry. Link gearmesh_version and
# include "Version.h".
set(GEARMESH_APP_ID "org.example.gearmesh" CACHE STRING "The AppStream id (reverse DNS), also the desktop entry's name")
configure_file(${CMAKE_CURRENT_LIST_DIR}/Version.h.in ${PROJECT_BINARY_DIR}/generated/Version.h @ONLY)
add_library(gearmesh_version INTERFACE)
target_include_directories(gearmesh_version INTERFACE ${PROJECT_BINARY_DIR}/generated)
