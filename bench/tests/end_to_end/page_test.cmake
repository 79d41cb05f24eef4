# The results page and the run history end to end: two short runs of the
# benchmark write one history and the page; headless Chromium then opens the
# page and checks it (bench-page-check); then a paired run's page, from the
# same history. The pages, their pictures, the history and screenshots stay
# in OUTPUT for a look.
# cmake -DBENCH=... -DCHECK=... -DWRITER=... -DBROWSER=... -DOUTPUT=DIR -P page_test.cmake
file(REMOVE_RECURSE "${OUTPUT}")
file(MAKE_DIRECTORY "${OUTPUT}")
set(history "${OUTPUT}/history.db")
set(page "${OUTPUT}/page")

foreach(run 1 2)
  execute_process(COMMAND "${BENCH}" --validate --only default,wireframe --repeat 1
      --report "${page}" --history "${history}"
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "run ${run} of zarelloop-bench: status ${result}\n${out}${err}")
  endif()
endforeach()
foreach(file index.html pictures/default.png pictures/default-reference.png pictures/default-difference.png)
  if(NOT EXISTS "${page}/${file}")
    message(FATAL_ERROR "the run did not write ${page}/${file}")
  endif()
endforeach()

# Two configurations: the last frame, the reference and the difference each;
# a frame-time and a distribution plot each, and the history's two.
execute_process(COMMAND "${CHECK}" --browser "${BROWSER}" --page "${page}/index.html"
    --profile "${OUTPUT}/browser" --screenshot "${OUTPUT}/page.png" --pictures 6 --plots 6
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the page failed its check in the browser (status ${result})")
endif()

# A paired run of one configuration (two pairs) into the same history: its
# page leads with the verdicts and plots a dot per pair; the history's
# plots, tables and the latest paired verdicts sit beside them.
set(paired "${OUTPUT}/paired")
execute_process(COMMAND "${BENCH}" --only default --pairs 2 --max-pairs 2 --against-env ZARELLOOP_PAIR_TEST=1
    --report "${paired}" --history "${history}" --junit "${OUTPUT}/paired.xml"
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result EQUAL 0 OR NOT out MATCHES "run 3 added to the history")
  message(FATAL_ERROR "the paired run: status ${result}\n${out}${err}")
endif()
file(READ "${paired}/index.html" html)
if(NOT html MATCHES "The latest paired run of every machine")
  message(FATAL_ERROR "the paired run's page lacks the history's paired verdicts")
endif()
file(READ "${OUTPUT}/paired.xml" junit)
if(NOT junit MATCHES "<testcase classname=\"zarelloop-bench.paired\" name=\"default\"[ >]")
  message(FATAL_ERROR "the paired run's JUnit report lacks its case:\n${junit}")
endif()
execute_process(COMMAND "${CHECK}" --browser "${BROWSER}" --page "${paired}/index.html"
    --profile "${OUTPUT}/browser" --screenshot "${OUTPUT}/paired.png" --pictures 0 --plots 2 --pair-dots 2
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the paired run's page failed its check in the browser (status ${result})")
endif()

# A later run of rounds shows the paired verdicts in its history too.
execute_process(COMMAND "${BENCH}" --only default --repeat 1 --frames 20 --report "${page}" --history "${history}"
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(READ "${page}/index.html" html)
if(NOT result EQUAL 0 OR NOT html MATCHES "The latest paired run of every machine")
  message(FATAL_ERROR "a run of rounds after the paired run: status ${result}, or no paired verdicts on its page\n${out}${err}")
endif()

# A fleet's history with changes: rig-a's two configurations 12 % slower
# from its 16th run on, one run a night up to yesterday, rig-b's steady,
# then a run of this program as rig-a: the page lists rig-a's changes at its
# top, newest first, and marks each on the plot of the medians at the run it
# names (build-15); it plots rig-a's series alone, and its table of the
# latest runs has a row for each machine.
set(planted "${OUTPUT}/planted.db")
execute_process(COMMAND "${WRITER}" --history "${planted}" --machine rig-a --runs 30 --rows 2 --level 3
    --step-at 15 --step 0.12 --driver-at 15 --daily RESULT_VARIABLE result OUTPUT_QUIET)
execute_process(COMMAND "${WRITER}" --history "${planted}" --machine rig-b --runs 30 --rows 2 --level 3 --daily
    RESULT_VARIABLE result OUTPUT_QUIET)
execute_process(COMMAND "${BENCH}" --only default --repeat 1 --frames 20 --label this-build --report "${OUTPUT}/changes"
    --history "${planted}" --machine rig-a RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(READ "${OUTPUT}/changes/index.html" html)
if(NOT result EQUAL 0 OR NOT html MATCHES "Changes in the history" OR NOT html MATCHES "this-build")
  message(FATAL_ERROR "the run into a history with changes: status ${result}, or no changes or label on its page\n${out}${err}")
endif()
if(html MATCHES "\"machine\":\"rig-b\"" OR NOT html MATCHES "\"machine\":\"rig-a\"")
  message(FATAL_ERROR "rig-a's page does not plot rig-a's series alone")
endif()
foreach(machine rig-a rig-b)
  if(NOT html MATCHES "<tr><td class=\"text\">${machine}</td><td>[0-9]+</td>")
    message(FATAL_ERROR "rig-a's page has no row of ${machine}'s latest run")
  endif()
endforeach()
execute_process(COMMAND "${CHECK}" --browser "${BROWSER}" --page "${OUTPUT}/changes/index.html"
    --profile "${OUTPUT}/browser" --screenshot "${OUTPUT}/changes.png" --plots 4 --changes 2 --suspected 0
    --axis labels
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the page of a history with changes failed its check in the browser (status ${result})")
endif()

# A step too new to confirm: rig-a's two configurations four times slower in
# the newest two of eleven nightly runs (a change needs six runs on either
# side), then a run of this program as rig-a. The page confirms no change but
# says the newest runs are too few, lists both steps as suspected and marks
# each apart at the first slow run (build-9); its answer, beside the score,
# says what the history suggests; its x axis names the labelled runs.
set(young "${OUTPUT}/young.db")
execute_process(COMMAND "${WRITER}" --history "${young}" --machine rig-a --runs 11 --rows 2 --level 3
    --step-at 9 --step 3 --daily RESULT_VARIABLE result OUTPUT_QUIET)
execute_process(COMMAND "${BENCH}" --only default --repeat 1 --frames 20 --label this-build --report "${OUTPUT}/young"
    --history "${young}" --machine rig-a RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(READ "${OUTPUT}/young/index.html" html)
if(NOT result EQUAL 0 OR NOT html MATCHES "too few to confirm a change, suggest one: suspected: default on rig-a")
  message(FATAL_ERROR "the run into a history with a step too new to confirm: status ${result}, or no suspected change in its answer\n${out}${err}")
endif()
execute_process(COMMAND "${CHECK}" --browser "${BROWSER}" --page "${OUTPUT}/young/index.html"
    --profile "${OUTPUT}/browser" --screenshot "${OUTPUT}/young.png" --plots 4 --changes 0 --suspected 2
    --axis labels
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the page of a history with a step too new to confirm failed its check in the browser (status ${result})")
endif()
