# Writes the manual page of PROGRAM from its template TEMPLATE into OUTPUT,
# gzipped (OUTPUT.gz) too: the version VERSION and the shared sections of
# SECTIONS_DIR put in, and in the examples of reports the lines of the
# program's source SOURCE that they name.

# The line of SOURCE that holds `text` first.
function(source_line variable text)
  file(READ ${SOURCE} source)
  string(FIND "${source}" "${text}" at)
  if(at LESS 0)
    message(FATAL_ERROR "${SOURCE} holds no \"${text}\"")
  endif()
  string(SUBSTRING "${source}" 0 ${at} before)
  string(REGEX MATCHALL "\n" line_ends "${before}")
  list(LENGTH line_ends count)
  math(EXPR line "${count} + 1")
  set(${variable} ${line} PARENT_SCOPE)
endfunction()

set(PROJECT_VERSION ${VERSION})
cmake_path(GET SOURCE STEM PROGRAM)
file(READ ${TEMPLATE} template)
source_line(READ_LINE "read_integer(")
string(FIND "${template}" "@OVERFLOW_LINE@" names_overflow)
if(names_overflow GREATER_EQUAL 0)
  source_line(OVERFLOW_LINE "overflows at 171")
endif()
foreach(section NUMBERS PAUSE STATUS REPORTS)
  string(TOLOWER ${section} name)
  file(READ ${SECTIONS_DIR}/${name}.man text)
  string(STRIP "${text}" text)
  string(CONFIGURE "${text}" ${section} @ONLY)
endforeach()
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
execute_process(COMMAND gzip -9 -n -c ${OUTPUT} OUTPUT_FILE ${OUTPUT}.gz RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "gzip failed on ${OUTPUT}: ${result}")
endif()
