# Runs a short benchmark with --json and checks the file it writes.
# cmake -DBENCH=... -DCHECK=... -DOUTPUT=... -P json_test.cmake
file(REMOVE "${OUTPUT}")
execute_process(COMMAND "${BENCH}" --frames 3 --json "${OUTPUT}" RESULT_VARIABLE benchResult)
if(NOT benchResult EQUAL 0)
  message(FATAL_ERROR "zarelloop-bench --json ended with ${benchResult}")
endif()
execute_process(COMMAND "${CHECK}" "${OUTPUT}" RESULT_VARIABLE checkResult)
if(NOT checkResult EQUAL 0)
  message(FATAL_ERROR "the JSON file failed the check")
endif()
