# Places the functions that short commands run (cmake/startup_functions.txt,
# written by tools/startup_order.sh) side by side ahead of the rest of the
# code, so that starting touches a few pages of it instead of dozens.
function(lumicel_order_startup_code target)
  set(list_file "${CMAKE_SOURCE_DIR}/cmake/startup_functions.txt")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${list_file}")
  file(STRINGS "${list_file}" names)
  # GCC puts main and the static constructors in .text.startup.<name>; an
  # archive:member entry places all the code of that member of an archive.
  list(TRANSFORM names REPLACE "^([^:]+)$" "    *(.text.\\1 .text.startup.\\1)")
  list(TRANSFORM names REPLACE "^([^ ][^:]*:.+)$" "    *\\1(.text .text.*)")
  list(JOIN names "\n" patterns)
  set(script "${CMAKE_BINARY_DIR}/startup_order.ld")
  file(CONFIGURE OUTPUT "${script}"
    CONTENT "SECTIONS\n{\n  .text.startup_order :\n  {\n${patterns}\n  }\n}\nINSERT BEFORE .text;\n")
  target_link_options(${target} PRIVATE "LINKER:-T,${script}")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${script}")
endfunction()
