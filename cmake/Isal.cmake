# ISA-L inflates Deflate data several times faster than zlib. Debian ships its
# headers and a shared library; tools/deps.sh builds the static archive into
# .deps/isal, found first.
find_path(LUMICEL_ISAL_INCLUDE isa-l/igzip_lib.h)
find_library(LUMICEL_ISAL_LIBRARY NAMES isal HINTS "${CMAKE_SOURCE_DIR}/.deps/isal/lib")
if(NOT LUMICEL_ISAL_INCLUDE OR NOT LUMICEL_ISAL_LIBRARY)
  message(FATAL_ERROR "ISA-L not found (libisal-dev, .deps/isal): run tools/deps.sh")
endif()
add_library(isal UNKNOWN IMPORTED)
set_target_properties(isal PROPERTIES IMPORTED_LOCATION "${LUMICEL_ISAL_LIBRARY}"
  INTERFACE_INCLUDE_DIRECTORIES "${LUMICEL_ISAL_INCLUDE}")
