# Runs a short benchmark of two rounds with --json and checks the file it
# writes, then compares a second run with it.
# cmake -DBENCH=... -DCHECK=... -DOUTPUT=... -P json_test.cmake
file(REMOVE "${OUTPUT}")
# Standard output and error in one stream, as a log or a terminal takes
# them: the driver's header, printed once the first child reports its
# window, ends before that child's progress line begins, and each header
# line starts a line of its own.
execute_process(COMMAND "${BENCH}" --frames 3 --repeat 2 --json "${OUTPUT}" RESULT_VARIABLE benchResult
  OUTPUT_VARIABLE both ERROR_VARIABLE both)
if(NOT benchResult EQUAL 0)
  message(FATAL_ERROR "zarelloop-bench --json ended with ${benchResult}\n${both}")
endif()
foreach(header "GL renderer: " "platform: ")
  if(NOT both MATCHES "(^|\n)${header}" OR both MATCHES "[^\n]${header}")
    message(FATAL_ERROR "the header line '${header}...' shares a line with another:\n${both}")
  endif()
endforeach()
execute_process(COMMAND "${CHECK}" "${OUTPUT}" RESULT_VARIABLE checkResult)
if(NOT checkResult EQUAL 0)
  message(FATAL_ERROR "the JSON file failed the check")
endif()
execute_process(COMMAND "${BENCH}" --frames 3 --repeat 1 --compare "${OUTPUT}" RESULT_VARIABLE compareResult
  OUTPUT_VARIABLE compareOut)
if(NOT compareResult EQUAL 0 OR NOT compareOut MATCHES "compared with the saved run.*default-1280x720 ")
  message(FATAL_ERROR "zarelloop-bench --compare ended with ${compareResult}\n${compareOut}")
endif()
