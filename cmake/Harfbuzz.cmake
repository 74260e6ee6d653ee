# HarfBuzz shapes text and FriBidi orders it. HarfBuzz is compiled from the
# single-file build of Debian's sources, unpacked by tools/deps.sh, as a
# third-party unit: its own flags, its warnings not ours. It reads the font
# files itself; FriBidi comes from Debian's archive.
set(LUMICEL_HARFBUZZ_SOURCES "${CMAKE_SOURCE_DIR}/.deps/harfbuzz/src" CACHE PATH "HarfBuzz sources")
if(NOT EXISTS "${LUMICEL_HARFBUZZ_SOURCES}/harfbuzz.cc")
  message(FATAL_ERROR "HarfBuzz sources not found in ${LUMICEL_HARFBUZZ_SOURCES}: run tools/deps.sh")
endif()
add_library(harfbuzz STATIC "${LUMICEL_HARFBUZZ_SOURCES}/harfbuzz.cc")
target_include_directories(harfbuzz SYSTEM PUBLIC "${LUMICEL_HARFBUZZ_SOURCES}")
# No exceptions or RTTI inside, as HarfBuzz's own build; threads through pthread.
target_compile_definitions(harfbuzz PRIVATE HAVE_PTHREAD=1)
target_compile_options(harfbuzz PRIVATE -w -fno-exceptions -fno-rtti -fno-threadsafe-statics)
# The sanitizers watch our code, not HarfBuzz's: instrumented, its one unit
# takes clang two and a half times as long to compile.
if(LUMICEL_SANITIZE OR LUMICEL_FUZZ)
  target_compile_options(harfbuzz PRIVATE -fno-sanitize=all)
endif()
target_link_libraries(harfbuzz PUBLIC Threads::Threads)

find_path(LUMICEL_FRIBIDI_INCLUDE fribidi/fribidi.h)
find_library(LUMICEL_FRIBIDI_LIBRARY fribidi)
if(NOT LUMICEL_FRIBIDI_INCLUDE OR NOT LUMICEL_FRIBIDI_LIBRARY)
  message(FATAL_ERROR "FriBidi not found (libfribidi-dev): run tools/deps.sh")
endif()
add_library(fribidi UNKNOWN IMPORTED)
set_target_properties(fribidi PROPERTIES IMPORTED_LOCATION "${LUMICEL_FRIBIDI_LIBRARY}"
  INTERFACE_INCLUDE_DIRECTORIES "${LUMICEL_FRIBIDI_INCLUDE}")
