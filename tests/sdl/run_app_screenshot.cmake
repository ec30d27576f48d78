# Runs the game for ten fixed frames with no display and checks that it wrote a
# PNG of the full design size and kept its store where it was told to.
include(${CMAKE_CURRENT_LIST_DIR}/../common/app_run.cmake)
run_app_to_png(out.png --frames 10 --store ${OUT_DIR}/store.xml)
file(READ ${OUT_DIR}/out.png header LIMIT 24 HEX)
# PNG signature, then the IHDR chunk: width 1366 (0x556), height 768 (0x300).
if(NOT header MATCHES "^89504e470d0a1a0a0000000d494844520000055600000300")
  message(FATAL_ERROR "not a 1366x768 PNG: ${header}")
endif()
if(NOT EXISTS ${OUT_DIR}/store.xml)
  message(FATAL_ERROR "the store is not where --store put it")
endif()
execute_process(COMMAND ${APP} --frames 0 RESULT_VARIABLE bad OUTPUT_QUIET ERROR_QUIET)
if(NOT bad EQUAL 2)
  message(FATAL_ERROR "a bad argument should exit with 2, got ${bad}")
endif()
