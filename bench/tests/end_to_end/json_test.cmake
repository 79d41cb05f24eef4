# Runs a short benchmark of two rounds with --json and checks the file it
# writes, then compares a second run with it.
# cmake -DBENCH=... -DCHECK=... -DOUTPUT=... -P json_test.cmake
file(REMOVE "${OUTPUT}")
execute_process(COMMAND "${BENCH}" --frames 3 --repeat 2 --json "${OUTPUT}" RESULT_VARIABLE benchResult)
if(NOT benchResult EQUAL 0)
  message(FATAL_ERROR "zarelloop-bench --json ended with ${benchResult}")
endif()
execute_process(COMMAND "${CHECK}" "${OUTPUT}" RESULT_VARIABLE checkResult)
if(NOT checkResult EQUAL 0)
  message(FATAL_ERROR "the JSON file failed the check")
endif()
execute_process(COMMAND "${BENCH}" --frames 3 --repeat 1 --compare "${OUTPUT}" RESULT_VARIABLE compareResult
  OUTPUT_VARIABLE compareOut)
if(NOT compareResult EQUAL 0 OR NOT compareOut MATCHES "compared with the saved run.*default-1280x720 ")
  message(FATAL_ERROR "zarelloop-bench --compare ended with ${compareResult}\n${compareOut}")
endif()
