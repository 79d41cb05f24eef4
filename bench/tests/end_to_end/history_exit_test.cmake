# A history that cannot take the run stops the benchmark before it runs,
# with one line, and leaves the file as it was: status 1 for one that cannot
# be written, as for any output, with the true reason; status 2 for one the
# run cannot use. Needs no display.
# cmake -DBENCH=... -DOUTPUT=DIR -P history_exit_test.cmake
file(REMOVE_RECURSE "${OUTPUT}")
file(MAKE_DIRECTORY "${OUTPUT}/a-folder")
file(WRITE "${OUTPUT}/notes.db" "these notes are not a database, and stay as they are\n")
file(SHA256 "${OUTPUT}/notes.db" before)

function(expect history status pattern)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY "${BENCH}" --only default --history "${history}"
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT result EQUAL status)
    message(SEND_ERROR "--history ${history}: status ${result}, expected ${status}\n${out}${err}")
  elseif(NOT err MATCHES "^zarelloop-bench: [^\n]*${pattern}[^\n]*\n$")
    message(SEND_ERROR "--history ${history}: not one line saying '${pattern}'\n${err}")
  endif()
endfunction()

expect("${OUTPUT}/a-folder" 1 "cannot write the history")
expect("${OUTPUT}/missing/history.db" 1 "cannot write the history [^:]*: No such file or directory")
expect("${OUTPUT}/notes.db" 2 "is not a benchmark history or is damaged")
# A file that cannot be made says why, not what SQLite's read-only fallback
# met (the test runs as root, which a mode does not stop: /proc refuses anyone).
expect("/proc/zarelloop-history.db" 1 "cannot write the history [^:]*: (No such file|Permission denied|Read-only)")
file(SHA256 "${OUTPUT}/notes.db" after)
if(NOT before STREQUAL after)
  message(SEND_ERROR "the refused history was changed")
endif()
