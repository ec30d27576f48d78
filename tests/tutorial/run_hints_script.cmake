# Plays level 0 from its hints' input script with no display and checks that the
# run won the level: exit 0, the last frame written, the level stored as
# completed, and no log line about a missing picture, animation or font.
include(${CMAKE_CURRENT_LIST_DIR}/../common/app_run.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../common/missing_art.cmake)
run_app_to_png(card.png --level 0 --input ${INPUT} --frames ${FRAMES} --store ${OUT_DIR}/store.txt)
file(READ ${OUT_DIR}/store.txt store)
if(NOT store MATCHES "level_0complite[ \t]+compliteyes")
  message(FATAL_ERROR "the script did not win level 0; the store holds:\n${store}")
endif()
if(NOT store MATCHES "level_0score[ \t]+3")
  message(FATAL_ERROR "the script's victory did not keep every health point:\n${store}")
endif()
check_no_missing_art("isleguard" "${app_output}")
