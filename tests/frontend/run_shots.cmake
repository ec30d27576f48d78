# The front end's screenshots in one language: each run starts the real program
# on the main menu with a prepared store and an input script, and must exit 0,
# write its picture and never log a missing picture, animation or font.
#   APP, PYTHON, INPUTS (folder), OUT_DIR, LOCALE (e.g. en_US.UTF-8)
include(${CMAKE_CURRENT_LIST_DIR}/../common/missing_art.cmake)
file(REMOVE_RECURSE ${OUT_DIR})
file(MAKE_DIRECTORY ${OUT_DIR})
# name | frames | levels passed | crystals | tower levels
set(shots
  "main_menu|5|0|0|"
  "loader|10|0|0|"
  "map_page0|80|12|23|"
  "map_page1|70|12|23|"
  "map_page2|80|12|23|"
  "garage_info|100|12|23|ackack=2 tesla=4")
foreach(shot IN LISTS shots)
  string(REPLACE "|" ";" fields "${shot}")
  list(GET fields 0 name)
  list(GET fields 1 frames)
  list(GET fields 2 passed)
  list(GET fields 3 crystals)
  list(LENGTH fields count)
  set(towers "")
  if(count GREATER 4)
    list(GET fields 4 towers)
    separate_arguments(towers)
  endif()
  set(store ${OUT_DIR}/${name}_store.xml)
  execute_process(COMMAND ${PYTHON} ${CMAKE_CURRENT_LIST_DIR}/make_store.py ${store} ${passed} ${crystals} ${towers}
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${name}: no store written")
  endif()
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env LANG=${LOCALE} LC_ALL=${LOCALE} LANGUAGE=
            ${APP} --input ${INPUTS}/${name}.txt --frames ${frames} --screenshot ${OUT_DIR}/${name}.png
            --store ${store}
    RESULT_VARIABLE status
    OUTPUT_VARIABLE output
    ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${name}: isleguard exited with ${status}: ${errors}")
  endif()
  if(NOT EXISTS ${OUT_DIR}/${name}.png)
    message(FATAL_ERROR "${name}: no screenshot written")
  endif()
  check_no_missing_art("${name}" "${output}\n${errors}")
endforeach()
