# One static library per layer: the sources of its folders, minus their tests.
# Each folder's *_test.cpp files form the layer's test program, run by CTest.
include(GoogleTest)

set(LUMICEL_WARNINGS -Wall -Wextra -Werror)
# GCC 12 reports string concatenation such as "x" + std::string(...) as
# overlapping memcpy at -O2 (a false positive of its -Wrestrict).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND LUMICEL_WARNINGS -Wno-restrict)
endif()

# The warnings are kept at zero under GCC; clang, used for the sanitized
# builds only, warns about other things, which are shown but do not stop it.
if(LUMICEL_FUZZ OR LUMICEL_TSAN)
  list(REMOVE_ITEM LUMICEL_WARNINGS -Werror)
endif()

# A ThreadSanitizer build keeps, of each layer's tests, those of the code that
# runs on several threads and of what those threads share: the others would
# cost the build its time and check nothing the plain builds do not.
set(LUMICEL_THREADED_TESTS
  core/parallel_tasks_test.cpp
  model/cell_map_test.cpp
  model/style_table_test.cpp
  model/text_test.cpp
  formula/built_once_test.cpp
  io/block_deflater_test.cpp
  io/package/block_ring_test.cpp
  io/package/zip_archive_test.cpp
  io/text/csv_export_test.cpp
  io/text/csv_import_test.cpp
  io/xlsx/write/xlsx_archive_writer_test.cpp
  io/xlsx/read/scan/xlsx_ordered_chunks_test.cpp
  io/xlsx/read/scan/xlsx_shared_strings_scanner_test.cpp
  io/xlsx/read/scan/xlsx_sheet_data_scanner_test.cpp
  io/xlsx/read/xlsx_worksheet_stream_test.cpp
  io/xlsx/write/xlsx_worksheet_writer_test.cpp
  render/pdf/pdf_object_table_test.cpp)
list(TRANSFORM LUMICEL_THREADED_TESTS PREPEND "${CMAKE_SOURCE_DIR}/")

function(lumicel_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 LAYER "" "" "DIRS;DEPS")
  set(sources)
  set(tests)
  foreach(dir IN LISTS LAYER_DIRS)
    file(GLOB dir_sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${dir}/*.cpp")
    file(GLOB dir_tests CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${dir}/*_test.cpp")
    list(FILTER dir_sources EXCLUDE REGEX "(_test|/main)\\.cpp$")
    list(APPEND sources ${dir_sources})
    list(APPEND tests ${dir_tests})
  endforeach()
  if(LUMICEL_TSAN)
    set(threaded)
    foreach(test IN LISTS tests)
      if(test IN_LIST LUMICEL_THREADED_TESTS)
        list(APPEND threaded ${test})
      endif()
    endforeach()
    set(tests ${threaded})
  endif()

  set(target lumicel_${name})
  if(sources)
    add_library(${target} STATIC ${sources})
    target_compile_options(${target} PRIVATE ${LUMICEL_WARNINGS})
    set(scope PUBLIC)
  else()
    add_library(${target} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(${target} ${scope} "${CMAKE_SOURCE_DIR}")
  target_link_libraries(${target} ${scope} ${LAYER_DEPS})

  if(tests AND LUMICEL_TESTS)
    add_executable(${name}_tests ${tests})
    target_compile_options(${name}_tests PRIVATE ${LUMICEL_WARNINGS})
    target_link_libraries(${name}_tests PRIVATE ${target} GTest::gmock GTest::gtest_main)
    target_compile_definitions(${name}_tests PRIVATE
      LUMICEL_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data")
    gtest_discover_tests(${name}_tests DISCOVERY_TIMEOUT 60)
  endif()
endfunction()
