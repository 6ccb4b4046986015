# Fails unless the Windows archive's README.txt (README, as the build renders
# it) names every number form of the manual pages' section on numbers
# (MAN_NUMBERS) and the code-page advice for a console.
file(READ ${README} readme)

# The forms are the examples on the line after each ".TP" of the section:
# ".BR 42 \", \" 0012" names 42 and 0012.
file(STRINGS ${MAN_NUMBERS} lines)
set(forms)
set(after_tp FALSE)
foreach(line IN LISTS lines)
  if(after_tp)
    string(REGEX REPLACE "^\\.BR? " "" line "${line}")
    string(REPLACE "\", \"" ";" line "${line}")
    string(REPLACE " " "" line "${line}")
    list(APPEND forms ${line})
  endif()
  string(COMPARE EQUAL "${line}" ".TP" after_tp)
endforeach()
list(LENGTH forms count)
if(count LESS 5)
  message(FATAL_ERROR "${MAN_NUMBERS} gives no list of number forms: ${forms}")
endif()

foreach(text IN LISTS forms ITEMS "chcp 65001")
  string(FIND "${readme}" "${text}" at)
  if(at LESS 0)
    message(FATAL_ERROR "${README} does not name \"${text}\"")
  endif()
endforeach()
