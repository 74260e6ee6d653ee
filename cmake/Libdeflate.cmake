# libdeflate compresses whole buffers several times faster than zlib, and
# smaller. Debian ships its static archive (libdeflate-dev).
find_path(LUMICEL_LIBDEFLATE_INCLUDE libdeflate.h)
find_library(LUMICEL_LIBDEFLATE_LIBRARY NAMES deflate)
if(NOT LUMICEL_LIBDEFLATE_INCLUDE OR NOT LUMICEL_LIBDEFLATE_LIBRARY)
  message(FATAL_ERROR "libdeflate not found (libdeflate-dev): run tools/deps.sh")
endif()
add_library(libdeflate UNKNOWN IMPORTED)
set_target_properties(libdeflate PROPERTIES IMPORTED_LOCATION "${LUMICEL_LIBDEFLATE_LIBRARY}"
  INTERFACE_INCLUDE_DIRECTORIES "${LUMICEL_LIBDEFLATE_INCLUDE}")
