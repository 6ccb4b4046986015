# Builds the programs of the source tree SOURCE_DIR a second time, from a copy
# in SCRATCH_DIR with its build tree beside it, and fails unless every program
# file is byte for byte the one in PROGRAMS ("|"-separated paths). The copy is
# configured like the tree under test: GENERATOR, BUILD_TYPE, and either
# TOOLCHAIN_FILE or C_COMPILER and CXX_COMPILER.
set(copy ${SCRATCH_DIR}/source)
set(build ${SCRATCH_DIR}/build)
file(REMOVE_RECURSE ${SCRATCH_DIR})
file(MAKE_DIRECTORY ${copy})

# Everything but the repository's own files and the build trees.
file(GLOB entries LIST_DIRECTORIES true RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*)
foreach(entry IN LISTS entries)
  set(path ${SOURCE_DIR}/${entry})
  cmake_path(IS_PREFIX path ${SCRATCH_DIR} holds_scratch)
  if(entry STREQUAL ".git" OR EXISTS ${path}/CMakeCache.txt OR holds_scratch)
    continue()
  endif()
  file(COPY ${SOURCE_DIR}/${entry} DESTINATION ${copy})
endforeach()

set(options -G ${GENERATOR} -DCMAKE_BUILD_TYPE=${BUILD_TYPE})
if(TOOLCHAIN_FILE)
  list(APPEND options -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN_FILE})
else()
  list(APPEND options -DCMAKE_C_COMPILER=${C_COMPILER} -DCMAKE_CXX_COMPILER=${CXX_COMPILER})
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -S ${copy} -B ${build} ${options} OUTPUT_QUIET RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "configuring the copy failed: ${result}")
endif()

string(REPLACE "|" ";" programs "${PROGRAMS}")
set(targets)
foreach(program IN LISTS programs)
  cmake_path(GET program STEM target)
  list(APPEND targets ${target})
endforeach()
cmake_host_system_information(RESULT jobs QUERY NUMBER_OF_LOGICAL_CORES)
execute_process(COMMAND ${CMAKE_COMMAND} --build ${build} --parallel ${jobs} --target ${targets}
  OUTPUT_QUIET RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "building the copy failed: ${result}")
endif()

set(differing)
foreach(program IN LISTS programs)
  cmake_path(GET program FILENAME name)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${program} ${build}/bin/${name} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    list(APPEND differing ${name})
  endif()
endforeach()
if(differing)
  message(FATAL_ERROR "built from ${copy}, these differ: ${differing}")
endif()
file(REMOVE_RECURSE ${SCRATCH_DIR})
