# A paired run end to end: two pairs of this program against itself give a
# verdict row, on the X display and on EGL with no display; the sides' drivers
# chosen with --driver and --against-driver are the ones named; a baseline
# whose side crashes loses its pairs, each reported, and the run ends with
# status 3 (its JUnit case failed as lost); a baseline that does not speak
# the pair protocol, or cannot start, stops the run with one line and status
# 2, as does a history that cannot take the run, before any pair.
# cmake -DBENCH=... -DOUTPUT=... -P pairs_test.cmake
function(paired expected pattern)
  execute_process(COMMAND ${launch} "${BENCH}" --only default --pairs 2 --max-pairs 2 ${ARGN}
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT result EQUAL expected OR NOT "${out}${err}" MATCHES "${pattern}")
    message(FATAL_ERROR "zarelloop-bench ${ARGN}: status ${result}, expected ${expected} and '${pattern}'\n${out}${err}")
  endif()
endfunction()

# (Two pairs are too few for an interval: its column says "-".)
paired(0 "\ndefault +cpu +[-+][0-9.]+% +- +2 +0  inconclusive  agree\n"
  --against-env ZARELLOOP_PAIR_TEST=1 --json "${OUTPUT}")
file(READ "${OUTPUT}" json)
if(NOT json MATCHES "\"pair_cpu_log_ratios\":\\[[-0-9.e]+,[-0-9.e]+\\]")
  message(FATAL_ERROR "the JSON line lacks the two pairs' ratios:\n${json}")
endif()
# Under --fail-on-slower, a verdict the pairs could not decide is status
# 125, which git bisect run reads as "skip this commit".
paired(125 "inconclusive" --against-env ZARELLOOP_PAIR_TEST=1 --fail-on-slower 50)
paired(3 "default .*dropped: pair 1: the baseline crashed or hung while drawing; pair 2: "
  --against-env ZARELLOOP_BENCH_FAULT=default:timing:crash --junit "${OUTPUT}.xml")
file(READ "${OUTPUT}.xml" junit)
if(NOT junit MATCHES "<failure message=\"lost: 0 pairs kept, too few for a verdict\" type=\"lost\">")
  message(FATAL_ERROR "the JUnit report does not fail the configuration that kept no pair:\n${junit}")
endif()
paired(2 "zarelloop-bench: the baseline /bin/true does not speak this benchmark's pair protocol"
  --against /bin/true)

# Each side on the driver asked for, both named before the table.
paired(0 "this program: softpipe, driver softpipe; baseline: llvmpipe [^\n]*, driver llvmpipe\n"
  --driver softpipe --against-driver llvmpipe --size 64x40)
paired(2 "^zarelloop-bench: unknown driver 'sofpipe' for --against-driver [^\n]*\n$"
  --against-driver sofpipe)

# With no X display the sides draw on EGL's offscreen surfaces.
set(launch "${CMAKE_COMMAND}" -E env --unset=DISPLAY)
paired(0 "\ndefault +cpu +[-+][0-9.]+% +- +2 +0  inconclusive  agree\n"
  --against-env ZARELLOOP_PAIR_TEST=1 --size 64x40)
# --validate holds both sides' pictures to the references.
paired(0 "\nvalidation of both sides' pictures: 1 configurations passed, 0 failed\n"
  --against-env ZARELLOOP_PAIR_TEST=1 --validate)
# A baseline that cannot start stops after the first two pairs, in one line
# that ends with the last line of its standard error; the rest of what it
# wrote stays off the terminal.
paired(2 "^default xx\nzarelloop-bench: the baseline could not open its offscreen surface in the first two pairs: [^\n]+\n$"
  --against-env GALLIUM_DRIVER=sofpipe --size 64x40)
unset(launch)

# The outputs are checked before the first pair: a history or a report that
# cannot be written stops the run at once, in one line.
get_filename_component(folder "${OUTPUT}" DIRECTORY)
foreach(case "1;--history;${folder}/missing/history.db;cannot write the history"
             "1;--junit;${folder}/missing/report.xml;cannot write the JUnit report")
  list(GET case 0 expected)
  list(GET case 1 option)
  list(GET case 2 file)
  list(GET case 3 said)
  execute_process(COMMAND ${launch} "${BENCH}" --only default --against-env ZARELLOOP_PAIR_TEST=1 ${option} "${file}"
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT result EQUAL expected OR NOT err MATCHES "^zarelloop-bench: ${said}[^\n]*\n$" OR NOT out STREQUAL "")
    message(FATAL_ERROR "${option} ${file}: status ${result}, expected ${expected} and one line '${said}'\n${out}${err}")
  endif()
endforeach()
