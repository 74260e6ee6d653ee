# JUCE's core, events and graphics modules as one static library, built from
# the module sources unpacked by tools/deps.sh and linked against the system
# zlib, libpng, libjpeg and FreeType (Debian strips JUCE's bundled copies).
set(LUMICEL_JUCE_MODULES "${CMAKE_SOURCE_DIR}/.deps/juce/modules" CACHE PATH "JUCE module sources")
if(NOT EXISTS "${LUMICEL_JUCE_MODULES}/juce_graphics/juce_graphics.h")
  message(FATAL_ERROR "JUCE modules not found in ${LUMICEL_JUCE_MODULES}: run tools/deps.sh")
endif()

find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(Freetype REQUIRED)
find_package(Fontconfig REQUIRED)
find_package(Threads REQUIRED)
# Archives name no dependencies of their own: FreeType reads PNG, zlib and
# Brotli compressed fonts, fontconfig parses its configuration with expat.
if(CMAKE_FIND_LIBRARY_SUFFIXES STREQUAL ".a")
  find_library(LUMICEL_BROTLIDEC brotlidec REQUIRED)
  find_library(LUMICEL_BROTLICOMMON brotlicommon REQUIRED)
  set_property(TARGET Freetype::Freetype APPEND PROPERTY INTERFACE_LINK_LIBRARIES
    PNG::PNG ZLIB::ZLIB ${LUMICEL_BROTLIDEC} ${LUMICEL_BROTLICOMMON})
  set_property(TARGET Fontconfig::Fontconfig APPEND PROPERTY INTERFACE_LINK_LIBRARIES
    Freetype::Freetype EXPAT::EXPAT)
endif()

add_library(juce STATIC
  cmake/juce/juce_core.cpp
  cmake/juce/juce_events.cpp
  cmake/juce/juce_graphics.cpp)
target_include_directories(juce SYSTEM PUBLIC "${LUMICEL_JUCE_MODULES}")
target_compile_definitions(juce PUBLIC
  JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
  JUCE_STANDALONE_APPLICATION=1
  JUCE_MODULE_AVAILABLE_juce_core=1
  JUCE_MODULE_AVAILABLE_juce_events=1
  JUCE_MODULE_AVAILABLE_juce_graphics=1
  JUCE_USE_CURL=0
  JUCE_WEB_BROWSER=0
  JUCE_INCLUDE_ZLIB_CODE=0
  JUCE_INCLUDE_PNGLIB_CODE=0
  JUCE_INCLUDE_JPEGLIB_CODE=0
  JUCE_DISPLAY_SPLASH_SCREEN=0
  $<$<NOT:$<CONFIG:Debug>>:NDEBUG>)
target_compile_options(juce PRIVATE -w)
target_link_libraries(juce PUBLIC
  ZLIB::ZLIB PNG::PNG JPEG::JPEG Freetype::Freetype Fontconfig::Fontconfig
  Threads::Threads ${CMAKE_DL_LIBS} rt)
