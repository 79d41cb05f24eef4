# A history that cannot take the run stops the benchmark before it runs,
# with one line and status 2, and leaves the file as it was. Needs no display.
# cmake -DBENCH=... -DOUTPUT=DIR -P history_exit_test.cmake
file(REMOVE_RECURSE "${OUTPUT}")
file(MAKE_DIRECTORY "${OUTPUT}/a-folder")
file(WRITE "${OUTPUT}/notes.db" "these notes are not a database, and stay as they are\n")
file(SHA256 "${OUTPUT}/notes.db" before)

function(expect history pattern)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY "${BENCH}" --only default --history "${history}"
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT result EQUAL 2)
    message(SEND_ERROR "--history ${history}: status ${result}, expected 2\n${out}${err}")
  elseif(NOT err MATCHES "^zarelloop-bench: [^\n]*${pattern}[^\n]*\n$")
    message(SEND_ERROR "--history ${history}: not one line saying '${pattern}'\n${err}")
  endif()
endfunction()

expect("${OUTPUT}/a-folder" "cannot write the history")
expect("${OUTPUT}/missing/history.db" "cannot write the history")
expect("${OUTPUT}/notes.db" "is not a benchmark history or is damaged")
file(SHA256 "${OUTPUT}/notes.db" after)
if(NOT before STREQUAL after)
  message(SEND_ERROR "the refused history was changed")
endif()
