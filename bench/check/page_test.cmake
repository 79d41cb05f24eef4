# The results page and the run history end to end: two short runs of the
# benchmark write one history and the page; headless Chromium then opens the
# page and checks it (bench-page-check). The page, its pictures, the history
# and a screenshot stay in OUTPUT for a look.
# cmake -DBENCH=... -DCHECK=... -DBROWSER=... -DOUTPUT=DIR -P page_test.cmake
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
