# Plays level 0 from an input script with no display and checks the run: exit 0,
# a PNG written, and no log line about a missing picture, animation or font.
file(REMOVE_RECURSE ${OUT_DIR})
file(MAKE_DIRECTORY ${OUT_DIR})
execute_process(
  COMMAND ${APP} --level 0 --input ${INPUT} --frames ${FRAMES} --screenshot ${OUT_DIR}/shot.png
          --store ${OUT_DIR}/store.xml
  RESULT_VARIABLE status
  OUTPUT_VARIABLE output
  ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "isleguard exited with ${status}: ${errors}")
endif()
if(NOT EXISTS ${OUT_DIR}/shot.png)
  message(FATAL_ERROR "no screenshot written")
endif()
string(REGEX MATCHALL "[^\n]*(not found|cannot create animation|cannot use font|cannot read font|cannot load|missing)[^\n]*"
       suspects "${output}\n${errors}")
# The language tables log every text they read; a text may say "missing" too.
set(missing "")
foreach(line IN LISTS suspects)
  if(NOT line MATCHES "string added")
    string(APPEND missing "${line}\n")
  endif()
endforeach()
if(missing)
  message(FATAL_ERROR "missing art during the run:\n${missing}")
endif()
