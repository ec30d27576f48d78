# Plays level 0 from an input script with no display and checks the run: exit 0,
# a PNG written, and no log line about a missing picture, animation or font.
include(${CMAKE_CURRENT_LIST_DIR}/../common/app_run.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../common/missing_art.cmake)
run_app_to_png(shot.png --level 0 --input ${INPUT} --frames ${FRAMES} --store ${OUT_DIR}/store.xml)
check_no_missing_art("isleguard" "${app_output}")
