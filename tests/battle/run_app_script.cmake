# Plays level 0 from an input script with no display and checks the run: exit 0,
# a PNG written, and no log line about a missing picture, animation or font.
include(${CMAKE_CURRENT_LIST_DIR}/../common/missing_art.cmake)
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
check_no_missing_art("isleguard" "${output}\n${errors}")
