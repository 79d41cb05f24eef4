# --count-work end to end: one configuration at a small size on softpipe
# (whose start-up under valgrind compiles no LLVM shaders), with few frames
# drawn and counted, gives a positive instructions-per-frame in the JSON
# line and the terminal's column, and the same again compared with it is the
# same work; a PATH without valgrind stops the run
# before it measures, with one line and status 2; a counted process that
# fails, or ends without marking the counted frames, loses the count, with its
# reason, and the run ends with status 3.
# cmake -DBENCH=... -DOUTPUT=... -P work_count_test.cmake
set(ENV{ZARELLOOP_BENCH_COUNT_FRAMES} "2,6")
execute_process(COMMAND "${BENCH}" --only wireframe --driver softpipe --frames 5 --repeat 1 --size 64x40 --count-work --json "${OUTPUT}"
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
# softpipe crashes in feedback mode, so the load figures are lost (status 3);
# nothing else may be.
string(REGEX REPLACE "lost: load figures: driver crashed, SIGSEGV" "" others "${out}")
if(NOT (result EQUAL 0 OR result EQUAL 3) OR others MATCHES "lost: ")
  message(FATAL_ERROR "zarelloop-bench --count-work: status ${result}\n${out}${err}")
endif()
file(READ "${OUTPUT}" json)
if(NOT json MATCHES "\"instructions_per_frame\":[1-9][0-9.]*")
  message(FATAL_ERROR "the JSON line has no positive instruction count:\n${json}")
endif()
if(NOT out MATCHES "instr/frame" OR NOT out MATCHES "\nwireframe [^\n]* [0-9.]+ [kMG]?\n")
  message(FATAL_ERROR "the terminal does not show the count:\n${out}")
endif()

# The same again, compared with the first: the counts agree within the gate.
execute_process(COMMAND "${BENCH}" --only wireframe --driver softpipe --frames 5 --repeat 1 --size 64x40 --count-work
    --compare "${OUTPUT}"
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT out MATCHES "\nwireframe +[0-9.]+ [kM] +[0-9.]+ [kM] +[-+]0[.][0-9][0-9]%  same")
  message(FATAL_ERROR "--compare with --count-work: status ${result}, expected the work to be the same\n${out}${err}")
endif()

# A PATH that holds no valgrind.
get_filename_component(folder "${OUTPUT}" DIRECTORY)
set(empty "${folder}/work_count_no_valgrind")
file(MAKE_DIRECTORY "${empty}")
execute_process(COMMAND ${CMAKE_COMMAND} -E env "PATH=${empty}" "${BENCH}" --only wireframe --count-work
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result EQUAL 2 OR NOT err MATCHES "--count-work .*valgrind.*Debian package valgrind" OR out MATCHES "wireframe")
  message(FATAL_ERROR "without valgrind: status ${result}, expected 2 and one line before measuring\n${out}${err}")
endif()

# A stand-in for valgrind whose count is lost: the run goes on, and ends
# with status 3 and the reason.
function(expect_lost_count what script reason)
  set(fake "${folder}/work_count_${what}")
  file(MAKE_DIRECTORY "${fake}")
  file(WRITE "${fake}/valgrind" "#!/bin/sh\n${script}\n")
  file(CHMOD "${fake}/valgrind" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env "PATH=${fake}:$ENV{PATH}" "${BENCH}" --only wireframe --driver softpipe
      --frames 5 --repeat 1 --size 64x40 --count-work
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT result EQUAL 3 OR NOT out MATCHES "instruction count: ${reason}")
    message(FATAL_ERROR "a count ${what}: status ${result}, expected 3 and the reason\n${out}${err}")
  endif()
endfunction()

# A valgrind that fails.
expect_lost_count(failing "echo 'valgrind: cannot count here' >&2\nexit 1"
  "the counted process failed \\(exit status 1\\): valgrind: cannot count here")
# A counted process that ends well but never marks its counted frames (an
# older build counts without the marks).
expect_lost_count(unmarked "exit 0" "the counted process ended without marking its counted frames")
