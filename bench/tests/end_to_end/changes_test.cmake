# --changes end to end on a small history, with no display: a history of two
# machines written by bench-history-writer, rig-a's two configurations 12 %
# slower from its 16th run on (with a new driver version), rig-b's noise
# alone. Its output, its JSON lines, the series and runs each option keeps,
# and its exit statuses.
# cmake -DBENCH=... -DWRITER=... -DOUTPUT=DIR -P changes_test.cmake
file(REMOVE_RECURSE "${OUTPUT}")
file(MAKE_DIRECTORY "${OUTPUT}")
set(history "${OUTPUT}/history.db")
execute_process(COMMAND "${WRITER}" --history "${history}" --machine rig-a --runs 30 --rows 2 --level 3
    --step-at 15 --step 0.12 --driver-at 15 RESULT_VARIABLE result OUTPUT_QUIET)
execute_process(COMMAND "${WRITER}" --history "${history}" --machine rig-b --runs 30 --rows 2 --level 5
    RESULT_VARIABLE result2 OUTPUT_QUIET)
if(NOT result EQUAL 0 OR NOT result2 EQUAL 0)
  message(FATAL_ERROR "bench-history-writer could not make the history")
endif()

# Runs the benchmark with no display; checks the status and that the
# output (stdout and stderr) matches every pattern after PATTERNS and none
# after ABSENT.
function(expect status)
  cmake_parse_arguments(E "" "" "ARGS;PATTERNS;ABSENT" ${ARGN})
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY "${BENCH}" ${E_ARGS}
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT result EQUAL status)
    message(SEND_ERROR "zarelloop-bench ${E_ARGS}: status ${result}, expected ${status}\n${out}${err}")
  endif()
  foreach(pattern IN LISTS E_PATTERNS)
    if(NOT "${out}${err}" MATCHES "${pattern}")
      message(SEND_ERROR "zarelloop-bench ${E_ARGS}: output lacks '${pattern}'\n${out}${err}")
    endif()
  endforeach()
  foreach(pattern IN LISTS E_ABSENT)
    if("${out}${err}" MATCHES "${pattern}")
      message(SEND_ERROR "zarelloop-bench ${E_ARGS}: output has '${pattern}'\n${out}${err}")
    endif()
  endforeach()
endfunction()

set(series "default on rig-a \\(llvmpipe, glx, 320x200, 100 frame times\\), time: \\+1[0-9]\\.[0-9]% slower \\(95% CI \\+")
set(edges "before: run 15, 2026-01-01T00:14:00Z, label build-14, GL 4.5 Mesa 24.0: [0-9.]+ ms\n  after:  run 16, 2026-01-01T00:15:00Z, label build-15, GL 4.5 Mesa 24.1: [0-9.]+ ms\n  the driver's version changed")
expect(0 ARGS --changes --history "${history}" --json "${OUTPUT}/changes.json"
  PATTERNS "changes in the history .*history.db: 2 found, newest first" "${series}" "${edges}" "c1 on rig-a"
  ABSENT "rig-b")
# The JSON lines: one per change, with the runs on either side.
file(STRINGS "${OUTPUT}/changes.json" lines)
list(LENGTH lines count)
if(NOT count EQUAL 2)
  message(SEND_ERROR "changes.json holds ${count} lines, not 2")
endif()
foreach(line IN LISTS lines)
  string(JSON direction GET "${line}" direction)
  string(JSON figure GET "${line}" figure)
  string(JSON before GET "${line}" before label)
  string(JSON after GET "${line}" after run)
  string(JSON changed GET "${line}" driver_version_changed)
  string(JSON newest GET "${line}" newest)
  if(NOT "${direction} ${figure} ${before} ${after} ${changed} ${newest}" STREQUAL "slower time build-14 16 ON ON")
    message(SEND_ERROR "changes.json: ${line}")
  endif()
endforeach()

# What each option keeps.
expect(0 ARGS --changes --history "${history}" --only default PATTERNS "1 found" "default on rig-a" ABSENT "c1 on")
expect(0 ARGS --changes --history "${history}" --machine rig-b PATTERNS "0 found" ABSENT "rig-a")
expect(0 ARGS --changes --history "${history}" --since 2026-01-01T00:16 PATTERNS "0 found")
# --fail-on-slower: the newest change past the allowance is status 4,
# within it 0.
expect(4 ARGS --changes --history "${history}" --fail-on-slower 5
  PATTERNS "the newest change is slower than --fail-on-slower 5% allows: c1 on rig-a")
expect(0 ARGS --changes --history "${history}" --fail-on-slower 20
  PATTERNS "the newest 5 runs of a series are too few to confirm a change \\(6 must follow it\\): they suggest none")

# The first night of a large regression: 19 runs at one level, and the
# newest four times slower. Too few runs follow for the finder, but the step
# is suspected at once and fails --fail-on-slower; its JSON line says so.
set(night "${OUTPUT}/night.db")
execute_process(COMMAND "${WRITER}" --history "${night}" --machine rig-n --runs 20 --rows 1 --level 3 --noise 0.03
    --step-at 19 --step 3.0 RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "bench-history-writer could not make the history")
endif()
expect(4 ARGS --changes --history "${night}" --fail-on-slower 3 --json "${OUTPUT}/night.json"
  PATTERNS "0 found" "too few to confirm a change \\(6 must follow it\\): 1 suspected"
  "default on rig-n [^\n]*, time: suspected \\+(2[89]|3[0-9])[0-9]\\.[0-9]% slower in the newest run, against the median [0-9.]+ ms of the 19 runs before"
  "after:  run 20, .*label build-19"
  "allows: default on rig-n [^;]* \\+[0-9.]+% \\(suspected\\)")
file(STRINGS "${OUTPUT}/night.json" lines)
string(JSON suspected GET "${lines}" suspected)
string(JSON newestRuns GET "${lines}" newest_runs)
if(NOT "${suspected} ${newestRuns}" STREQUAL "ON 1")
  message(SEND_ERROR "night.json: ${lines}")
endif()
# A 4x step is no reason to fail a job that allows more.
expect(0 ARGS --changes --history "${night}" --fail-on-slower 400 PATTERNS "1 suspected")
# Refusals: one line, status 2, and nothing made.
expect(2 ARGS --changes --history "${OUTPUT}/missing.db" PATTERNS "there is no history .*missing.db")
if(EXISTS "${OUTPUT}/missing.db")
  message(SEND_ERROR "--changes made the history it was to read")
endif()
expect(2 ARGS --changes PATTERNS "--changes needs --history")
expect(2 ARGS --changes --history "${history}" --frames 10 PATTERNS "--frames does not apply to --changes")
expect(2 ARGS --changes --history "${history}" --since yesterday PATTERNS "--since needs a date")
expect(2 ARGS --history "${history}" --since 2026-01-01 PATTERNS "--since does not apply")
