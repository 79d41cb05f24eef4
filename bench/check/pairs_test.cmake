# A paired run end to end: two pairs of this program against itself give a
# verdict row; a baseline whose side crashes loses its pairs, each reported,
# and the run ends with status 3; a baseline that does not speak the pair
# protocol stops the run with one line and status 2.
# cmake -DBENCH=... -DOUTPUT=... -P pairs_test.cmake
function(paired expected pattern)
  execute_process(COMMAND "${BENCH}" --only default --pairs 2 --max-pairs 2 ${ARGN}
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT result EQUAL expected OR NOT "${out}${err}" MATCHES "${pattern}")
    message(FATAL_ERROR "zarelloop-bench ${ARGN}: status ${result}, expected ${expected} and '${pattern}'\n${out}${err}")
  endif()
endfunction()

paired(0 "\ndefault +cpu +[-+][0-9.]+% +[-+][0-9.]+% [-+][0-9.]+% +2 +0  (same|faster|slower|inconclusive)\n"
  --against-env ZARELLOOP_PAIR_TEST=1 --json "${OUTPUT}")
file(READ "${OUTPUT}" json)
if(NOT json MATCHES "\"pair_cpu_log_ratios\":\\[[-0-9.e]+,[-0-9.e]+\\]")
  message(FATAL_ERROR "the JSON line lacks the two pairs' ratios:\n${json}")
endif()
paired(3 "default .*dropped: pair 1: the baseline crashed or hung while drawing; pair 2: "
  --against-env ZARELLOOP_BENCH_FAULT=default:timing:crash)
paired(2 "zarelloop-bench: the baseline /bin/true does not speak this benchmark's pair protocol"
  --against /bin/true)
