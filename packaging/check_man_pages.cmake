# Renders each manual page of PAGES ("|"-separated) with groff for a terminal
# and fails on any warning.
find_program(GROFF groff)
if(NOT GROFF)
  message(FATAL_ERROR "groff is not installed")
endif()
string(REPLACE "|" ";" pages "${PAGES}")
foreach(page IN LISTS pages)
  execute_process(COMMAND ${GROFF} -man -ww -z -Tutf8 ${page} ERROR_VARIABLE warnings RESULT_VARIABLE result)
  if(NOT result EQUAL 0 OR NOT warnings STREQUAL "")
    message(FATAL_ERROR "groff on ${page} (status ${result}):\n${warnings}")
  endif()
endforeach()
