# The mingw-w64 run-time that every executable links statically (its start-up
# code, C library and system import libraries) carries line information of its
# own, but only the programs' own code may have any. Copies without it, made in
# the build tree, come first in the compiler's search for start files and
# libraries.
set(runtime_dir ${CMAKE_BINARY_DIR}/mingw-runtime)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=crt2.o
  OUTPUT_VARIABLE start_file OUTPUT_STRIP_TRAILING_WHITESPACE)
get_filename_component(library_dir ${start_file} DIRECTORY)
file(MAKE_DIRECTORY ${runtime_dir})
foreach(name crt2.o libmingw32.a libmingwex.a libmsvcrt.a libmoldname.a libkernel32.a libadvapi32.a libshell32.a
    libuser32.a libpthread.a)
  if(NOT EXISTS ${runtime_dir}/${name} OR ${library_dir}/${name} IS_NEWER_THAN ${runtime_dir}/${name})
    execute_process(COMMAND ${CMAKE_OBJCOPY} --strip-debug ${library_dir}/${name} ${runtime_dir}/${name}
      RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "cannot strip ${library_dir}/${name}")
    endif()
  endif()
endforeach()
add_link_options(-B${runtime_dir}/)
