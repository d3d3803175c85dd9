# The one version number, project()'s, as a header for the programs' --version:
# link gearmesh_version and include "Version.h".
configure_file(${CMAKE_CURRENT_LIST_DIR}/Version.h.in ${PROJECT_BINARY_DIR}/generated/Version.h @ONLY)
add_library(gearmesh_version INTERFACE)
target_include_directories(gearmesh_version INTERFACE ${PROJECT_BINARY_DIR}/generated)
