# The compile settings every part of the project shares, as INTERFACE
# targets, and the one definition of a program build.

# Warnings, for every target of the project.
add_library(console_warnings INTERFACE)
target_compile_options(console_warnings INTERFACE -Wall -Wextra $<$<BOOL:${CONSOLE_WERROR}>:-Werror>
  "$<$<BOOL:${CONSOLE_PEDANTIC}>:-Wshadow;-Wconversion;-Wsign-conversion>")

# The run-time carries no line information: report lines for its addresses
# take the address-only form.
add_library(console_no_line_information INTERFACE)
target_compile_options(console_no_line_information INTERFACE -g0)

# Code without C++ exceptions: it throws and catches none and has no clean-up
# action for a raise to run, so it needs no clean-up tables and links nothing
# of the C++ exception support. The unwind tables stay, for the unwind walk of
# a fault and for a raise that unwinds through it. The programs run on one
# thread: a routine's static variable is made without the guard of the C++
# run-time, whose failure path throws.
add_library(console_no_exceptions INTERFACE)
target_compile_options(console_no_exceptions INTERFACE -fno-exceptions -fasynchronous-unwind-tables
  -fno-threadsafe-statics)

# Code of a program with the C++ exception support, where a hardware fault is
# thrown out of its signal handler: code that may fault needs clean-up tables
# that cover every instruction.
add_library(console_fault_unwinding INTERFACE)
target_compile_options(console_fault_unwinding INTERFACE -fnon-call-exceptions -fasynchronous-unwind-tables)

# A program's line information, which records its source under the bare file
# name. The exit report names the return point of the failing check and its
# caller's frame, so every check is called from its own statement: no sibling
# call (the last check would be jumped to from outside main's frame) and no
# merging of identical statement tails (two end calls and their checks would
# share one address). The lookup starts from the address-range index, which
# clang writes only when asked.
add_library(console_line_information INTERFACE)
target_compile_options(console_line_information INTERFACE -g -gdwarf-2 -fno-optimize-sibling-calls
  "$<$<CXX_COMPILER_ID:GNU>:-fno-crossjumping;-fno-tree-tail-merge>" $<$<CXX_COMPILER_ID:Clang>:-gdwarf-aranges>)

# The shipped Linux build is hardened: every C++ object is position-independent
# and guards its stack frames, and the C library's fortified entries check the
# buffer sizes the compiler knows (they need optimisation). The sanitizer
# builds check all of that themselves and keep the compilers' defaults; the C
# reference programs of the benchmarks stay as a plain C build makes them.
set(CONSOLE_HARDENED OFF)
if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND NOT CONSOLE_SANITIZE AND NOT CONSOLE_FUZZ)
  set(CONSOLE_HARDENED ON)
  add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:-fPIE;-fstack-protector-strong>"
    "$<$<AND:$<COMPILE_LANGUAGE:CXX>,$<NOT:$<CONFIG:Debug>>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
endif()

# Linked statically and position-independent: no shared library to load, and
# the kernel places the program at a random address, which the program's
# start-up code then applies to its own relocations before making them
# read-only (RELRO, with every symbol bound at once). Reports name the
# addresses of the run; the line lookup subtracts the displacement.
# The C++ unwinder finds each code address's unwind entry through the
# binary-search table that --eh-frame-hdr makes, as in a dynamically linked
# program, not through a table registered at start-up, which it would sort on
# the heap at its first use: a fault's report then takes no memory, and
# start-up does nothing for it. The start file of position-independent
# programs registers no such table.
# A C library without the start file of static position-independent
# programs (rcrt1.o; Debian 12's riscv64 one has none) has its programs
# linked static at their link address instead, with the same RELRO. The
# compiler then starts them with crtbeginT.o, which registers the unwind
# table; the build tree holds a copy of the ordinary crtbegin.o, which
# registers none, under that name, and -B puts it first in the search.
# CONSOLE_STATIC_PIE says which of the two the programs are.
add_library(console_program_linking INTERFACE)
set(CONSOLE_STATIC_PIE OFF)
if(CONSOLE_HARDENED)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=rcrt1.o
    OUTPUT_VARIABLE position_independent_start OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(IS_ABSOLUTE "${position_independent_start}")
    set(CONSOLE_STATIC_PIE ON)
    target_link_options(console_program_linking INTERFACE -static-pie -Wl,--eh-frame-hdr,-z,relro,-z,now)
  else()
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=crtbegin.o
      OUTPUT_VARIABLE unregistered_start OUTPUT_STRIP_TRAILING_WHITESPACE)
    set(start_files ${CMAKE_BINARY_DIR}/static-start-files)
    configure_file(${unregistered_start} ${start_files}/crtbeginT.o COPYONLY)
    target_link_options(console_program_linking INTERFACE -static -B${start_files}/
      -Wl,--eh-frame-hdr,-z,relro,-z,now)
  endif()
endif()

# A WebAssembly module for WASI: the C++ run-time of its toolchain has no
# exception support, so nothing is compiled for it (a raise goes straight to
# its report, and a fault comes back from the host to the fault entry). The
# shadow stack lies first in memory, with the 8 MiB of a Linux main thread,
# so that an overflow takes its pointer below 0, where the access traps; the
# host reads that pointer (and puts it back after a trap). No optimisation
# at the link: clang would run binaryen's wasm-opt over the module where one
# is on the PATH, and its inlining moves calls between frames, whose depths
# are the frame references.
# A WebAssembly module for WASI: the C++ run-time of its toolchain has no
# exception support, so nothing is compiled for it (a raise goes straight to
# its report, and a fault comes back from the host to the fault entry). The
# module starts in the platform's own start (console/platform/wasi/), not in
# the C library's, which carries line information. The shadow stack lies
# first in memory, with the 8 MiB of a Linux main thread, so that an
# overflow takes its pointer below 0, where the access traps; the host reads
# that pointer (and puts it back after a trap). No optimisation at the link:
# clang would run binaryen's wasm-opt over the module where one is on the
# PATH, and its inlining moves calls between frames, whose depths are the
# frame references.
if(CMAKE_SYSTEM_NAME STREQUAL "WASI")
  add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-fno-exceptions>)
  target_link_options(console_program_linking INTERFACE -nostartfiles
    -Wl,--stack-first,-z,stack-size=8388608,--export=__stack_pointer -O0)
endif()

# console_program(<name> [SOURCE <file>] [LIBRARIES <libraries>...]
#                 [DESCRIPTION <text>] [EXCEPTIONS] [UNLISTED]): the program
# <name>, compiled once into the object library <name>_objects (from
# <name>/<name>.cpp unless SOURCE says otherwise) and linked into the
# executable <name>. The program defines what the process entry declares;
# the executable links the entry's object. EXCEPTIONS says that the
# program's run-time errors and faults become exceptions: its entry is the
# one whose raises unwind to the start-up wrapper, so that the program's
# clean-up actions run (console_unwinding_entry); otherwise raises go
# straight to their report (console_entry) and the program is compiled
# without C++ exceptions, as every program is under WASI, whose C++ run-time
# has no exception support. Each program but an UNLISTED one (a test's own)
# joins the table of programs (CONSOLE_PROGRAMS, and programs.json in the
# build tree) that the tests, the packaging and CI read; DESCRIPTION is its
# line there. console_program_executable links the same objects into another
# executable, such as a fault-injection twin; ENTRY names another entry for
# it.
function(console_program name)
  cmake_parse_arguments(PARSE_ARGV 1 PROGRAM "EXCEPTIONS;UNLISTED" "SOURCE;DESCRIPTION" "LIBRARIES")
  if(NOT PROGRAM_SOURCE)
    set(PROGRAM_SOURCE ${name}/${name}.cpp)
  endif()
  set(entry console_entry)
  set(exceptions console_no_exceptions)
  if(PROGRAM_EXCEPTIONS AND NOT CMAKE_SYSTEM_NAME STREQUAL "WASI")
    set(entry console_unwinding_entry)
    set(exceptions console_fault_unwinding)
  endif()
  cmake_path(GET PROGRAM_SOURCE PARENT_PATH relative_dir)
  cmake_path(ABSOLUTE_PATH relative_dir BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE
    OUTPUT_VARIABLE source_dir)
  add_library(${name}_objects OBJECT ${PROGRAM_SOURCE})
  set_target_properties(${name}_objects PROPERTIES CONSOLE_PROGRAM ${name} CONSOLE_LAYER programs
    CONSOLE_ENTRY ${entry})
  console_layer_check(${name}_objects console_runtime ${PROGRAM_LIBRARIES})
  target_link_libraries(${name}_objects PUBLIC console_runtime ${PROGRAM_LIBRARIES}
    PRIVATE ${entry} console_warnings console_line_information ${exceptions})
  target_compile_options(${name}_objects PRIVATE -ffile-prefix-map=${source_dir}/=)
  console_program_executable(${name} ${name})
  if(NOT PROGRAM_UNLISTED)
    if(NOT PROGRAM_DESCRIPTION)
      message(FATAL_ERROR "console_program(${name}): no DESCRIPTION for the table of programs")
    endif()
    cmake_path(ABSOLUTE_PATH PROGRAM_SOURCE BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE)
    cmake_path(RELATIVE_PATH PROGRAM_SOURCE BASE_DIRECTORY ${PROJECT_SOURCE_DIR})
    set_target_properties(${name} PROPERTIES CONSOLE_SOURCE ${PROGRAM_SOURCE}
      CONSOLE_DESCRIPTION "${PROGRAM_DESCRIPTION}" CONSOLE_EXCEPTIONS $<BOOL:${PROGRAM_EXCEPTIONS}>)
    set_property(GLOBAL APPEND PROPERTY CONSOLE_PROGRAMS ${name})
  endif()
endfunction()

# console_program_table(<file>): writes the table of programs into <file> at
# generation time, one entry per program in the order they were declared:
# its name, its executable's file name, its source (relative to the source
# tree) and its description, and whether its errors become exceptions.
function(console_program_table file)
  get_property(programs GLOBAL PROPERTY CONSOLE_PROGRAMS)
  set(entries)
  foreach(program IN LISTS programs)
    get_target_property(source ${program} CONSOLE_SOURCE)
    get_target_property(description ${program} CONSOLE_DESCRIPTION)
    get_target_property(exceptions ${program} CONSOLE_EXCEPTIONS)
    string(REPLACE "\\" "\\\\" description "${description}")
    string(REPLACE "\"" "\\\"" description "${description}")
    list(APPEND entries "  {\"name\": \"${program}\", \"file\": \"$<TARGET_FILE_NAME:${program}>\", \"source\": \"${source}\",
   \"exceptions\": $<IF:${exceptions},true,false>, \"description\": \"${description}\"}")
  endforeach()
  list(JOIN entries ",\n" entries)
  file(GENERATE OUTPUT ${file} CONTENT "{\"programs\": [\n${entries}\n]}\n")
endfunction()

function(console_program_executable target program)
  cmake_parse_arguments(PARSE_ARGV 2 EXECUTABLE "" "ENTRY" "")
  if(NOT EXECUTABLE_ENTRY)
    get_target_property(EXECUTABLE_ENTRY ${program}_objects CONSOLE_ENTRY)
  endif()
  add_executable(${target})
  target_link_libraries(${target} PRIVATE ${program}_objects ${EXECUTABLE_ENTRY} console_program_linking)
  if(CMAKE_SYSTEM_NAME STREQUAL "WASI")
    target_link_libraries(${target} PRIVATE console_wasi_start)
  endif()
endfunction()
