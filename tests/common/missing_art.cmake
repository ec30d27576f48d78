# check_no_missing_art(WHAT TEXT): stops the script when TEXT (a run's output and
# errors) holds a log line about a picture, animation or font that did not load.
function(check_no_missing_art what text)
  string(REGEX MATCHALL
         "[^\n]*(not found|cannot create animation|cannot use font|cannot read font|cannot load|cannot decode|missing)[^\n]*"
         suspects "${text}")
  set(missing "")
  foreach(line IN LISTS suspects)
    # The language tables log every text they read; a text may say "missing" too.
    if(NOT line MATCHES "string added")
      string(APPEND missing "${line}\n")
    endif()
  endforeach()
  if(missing)
    message(FATAL_ERROR "${what}: missing art during the run:\n${missing}")
  endif()
endfunction()
