# run_app_to_png(PNG ARGS...): empties OUT_DIR, runs APP with ARGS and
# --screenshot OUT_DIR/PNG, and stops the script unless the game exits with 0
# having written the picture. The run's output and errors are left in
# app_output for the caller's own checks.
function(run_app_to_png png)
  file(REMOVE_RECURSE ${OUT_DIR})
  file(MAKE_DIRECTORY ${OUT_DIR})
  execute_process(
    COMMAND ${APP} ${ARGN} --screenshot ${OUT_DIR}/${png}
    RESULT_VARIABLE status
    OUTPUT_VARIABLE output
    ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "isleguard exited with ${status}: ${errors}")
  endif()
  if(NOT EXISTS ${OUT_DIR}/${png})
    message(FATAL_ERROR "no screenshot written")
  endif()
  set(app_output "${output}\n${errors}" PARENT_SCOPE)
endfunction()
