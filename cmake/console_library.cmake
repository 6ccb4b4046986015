# The layers of the run-time and its programs, and the one definition of a
# library of them.
#
# The layers, bottom to top. The names on one line share a rank and do not
# use each other: a library may depend on the libraries of a lower rank and
# on those of its own layer name (the parts of the platform seam).
set(CONSOLE_LAYERS
  "platform text"      # the platform seam; the pure texts
  "io scans"           # streams and input; the scans of the programs' loops
  "numbers line_info"  # number rendering; line information
  "errors"             # run-time errors, their reports, faults and exceptions
  "runtime"            # start-up, the process entry, the exit sequence
  "programs")

# console_layer_rank(<layer> <variable>): the rank of <layer>, or a
# configure-time error for a name that is no layer.
function(console_layer_rank layer variable)
  set(rank 0)
  foreach(names IN LISTS CONSOLE_LAYERS)
    string(REPLACE " " ";" names "${names}")
    if(layer IN_LIST names)
      set(${variable} ${rank} PARENT_SCOPE)
      return()
    endif()
    math(EXPR rank "${rank} + 1")
  endforeach()
  message(FATAL_ERROR "${layer} is no layer (CONSOLE_LAYERS: ${CONSOLE_LAYERS})")
endfunction()

# console_layer_check(<target> <dependency>...): records the dependencies of
# <target> for the layer check, which runs once the whole project is
# configured (every library, the higher ones included, is then defined) and
# fails when a library depends on one of its own rank under another layer
# name, or of a higher rank. Dependencies outside the layers (the shared
# settings, test libraries) and generator expressions are not checked.
function(console_layer_check target)
  set_property(TARGET ${target} APPEND PROPERTY CONSOLE_LAYER_DEPENDS ${ARGN})
  set_property(GLOBAL APPEND PROPERTY CONSOLE_LAYERED_TARGETS ${target})
endfunction()

function(console_check_layers)
  get_property(targets GLOBAL PROPERTY CONSOLE_LAYERED_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(layer ${target} CONSOLE_LAYER)
    console_layer_rank(${layer} rank)
    get_target_property(dependencies ${target} CONSOLE_LAYER_DEPENDS)
    foreach(dependency IN LISTS dependencies)
      if(dependency MATCHES "\\$<" OR NOT TARGET ${dependency})
        continue()
      endif()
      get_target_property(aliased ${dependency} ALIASED_TARGET)
      if(aliased)
        set(dependency ${aliased})
      endif()
      get_target_property(other ${dependency} CONSOLE_LAYER)
      if(NOT other)
        continue()
      endif()
      console_layer_rank(${other} other_rank)
      if(other_rank GREATER rank OR (other_rank EQUAL rank AND NOT other STREQUAL layer))
        message(FATAL_ERROR "${target} (layer ${layer}) depends on ${dependency} (layer ${other}), which is not below it")
      endif()
    endforeach()
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL console_check_layers)

# console_library(<name> LAYER <layer> [STATIC | OBJECT | INTERFACE]
#                 [SOURCES <file>...] [DEPENDS <library>...]
#                 [PRIVATE_DEPENDS <library>...] [LINE_INFORMATION] [EXCEPTIONS]):
# a library of the layer <layer> (STATIC unless said otherwise), seen from
# the source tree's root, with the shared settings: the warnings, no line
# information unless LINE_INFORMATION is given, and no C++ exceptions unless
# EXCEPTIONS is given: a library that only a program with the C++ exception
# support links, compiled with the clean-up tables that a fault thrown out of
# its handler needs (not under WASI, whose C++ run-time has no exception
# support). DEPENDS are passed on to its users, PRIVATE_DEPENDS are not; both
# are checked against the layers.
function(console_library name)
  cmake_parse_arguments(PARSE_ARGV 1 LIBRARY "STATIC;OBJECT;INTERFACE;LINE_INFORMATION;EXCEPTIONS" "LAYER"
    "SOURCES;DEPENDS;PRIVATE_DEPENDS")
  if(NOT LIBRARY_LAYER)
    message(FATAL_ERROR "console_library(${name}): no LAYER")
  endif()
  console_layer_rank(${LIBRARY_LAYER} rank)
  if(LIBRARY_INTERFACE)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${LIBRARY_DEPENDS})
  else()
    if(LIBRARY_OBJECT)
      add_library(${name} OBJECT ${LIBRARY_SOURCES})
    else()
      add_library(${name} STATIC ${LIBRARY_SOURCES})
    endif()
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${LIBRARY_DEPENDS} PRIVATE ${LIBRARY_PRIVATE_DEPENDS} console_warnings)
    if(NOT LIBRARY_LINE_INFORMATION)
      target_link_libraries(${name} PRIVATE console_no_line_information)
    endif()
    if(LIBRARY_EXCEPTIONS AND NOT CMAKE_SYSTEM_NAME STREQUAL "WASI")
      target_link_libraries(${name} PRIVATE console_fault_unwinding)
    else()
      target_link_libraries(${name} PRIVATE console_no_exceptions)
    endif()
  endif()
  set_target_properties(${name} PROPERTIES CONSOLE_LAYER ${LIBRARY_LAYER})
  console_layer_check(${name} ${LIBRARY_DEPENDS} ${LIBRARY_PRIVATE_DEPENDS})
endfunction()
