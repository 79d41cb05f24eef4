# --count-work end to end: one configuration at a small size on softpipe
# (whose start-up under valgrind compiles no LLVM shaders), with few frames
# drawn and counted, gives a positive instructions-per-frame in the JSON
# line and the terminal's column, and the same again compared with it is the
# same work; counted over fewer frames it is the same per frame, and
# antialiasing counts as far more; a PATH without valgrind stops the run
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
# The counted work's verdict leads: the terminal ends with it, and the
# time's after it as the noisier figure.
if(NOT out MATCHES "\nwork against the saved run: 1 same\ntime against the saved run, the noisier figure: 1 [a-z]+\n$")
  message(FATAL_ERROR "--compare with --count-work does not end with the work's verdict and then the time's:\n${out}")
endif()

# Which frames a count covers. The wire frame counted over two frames
# instead of four, after the same two of warm-up, gives the same
# instructions per frame; a count that took in the warm-up would not, nor one
# that counted a frame more or fewer than it divides by: at these numbers
# they are 20 % apart or more (frames 0 to 4 over two, 2 frames' work a
# frame, against 0 to 6 over four, 1.5; or 3 over 2 against 5 over 4).
# Counted rightly, they agree closely: from one to six counted frames after
# two, the figure moved by 0.4 % at most (0.01 % between two and four), so
# the gate is 2 %. Antialiasing at the same size, eight passes a frame,
# counts as more than four times the wire frame (nineteen times, measured):
# a count that drew another configuration would not.
function(instructions_per_frame json name result)
  if(NOT json MATCHES "\"name\":\"${name}\"[^\n]*\"instructions_per_frame\":([0-9]+)")
    message(FATAL_ERROR "the JSON line of ${name} has no instruction count:\n${json}")
  endif()
  set(${result} ${CMAKE_MATCH_1} PARENT_SCOPE)
endfunction()
set(two_frames_json "${OUTPUT}.two_frames.json")
execute_process(COMMAND ${CMAKE_COMMAND} -E env ZARELLOOP_BENCH_COUNT_FRAMES=2,4
    "${BENCH}" --only wireframe,antialias --driver softpipe --frames 5 --repeat 1 --size 64x40 --count-work
    --json "${two_frames_json}"
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(REGEX REPLACE "lost: load figures: driver crashed, SIGSEGV" "" others "${out}")
if(NOT (result EQUAL 0 OR result EQUAL 3) OR others MATCHES "lost: ")
  message(FATAL_ERROR "zarelloop-bench --count-work over two frames: status ${result}\n${out}${err}")
endif()
file(READ "${two_frames_json}" two)
instructions_per_frame("${json}" wireframe over_four)
instructions_per_frame("${two}" wireframe over_two)
instructions_per_frame("${two}" antialias antialias)
math(EXPR gap "${over_two} - ${over_four}")
if(gap LESS 0)
  math(EXPR gap "0 - (${gap})")
endif()
math(EXPR allowed "${over_four} / 50")
if(gap GREATER allowed)
  message(FATAL_ERROR "the wire frame's instructions per frame: ${over_four} counted over four frames, "
    "${over_two} over two, more than 2 % apart")
endif()
math(EXPR four_wire_frames "4 * ${over_two}")
if(NOT antialias GREATER four_wire_frames)
  message(FATAL_ERROR "antialiasing counts ${antialias} instructions per frame, "
    "not more than four times the wire frame's ${over_two}")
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
# with status 3 and the reason. Further arguments go to the run.
function(expect_lost_count what script reason)
  set(fake "${folder}/work_count_${what}")
  file(MAKE_DIRECTORY "${fake}")
  file(WRITE "${fake}/valgrind" "#!/bin/sh\n${script}\n")
  file(CHMOD "${fake}/valgrind" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env "PATH=${fake}:$ENV{PATH}" "${BENCH}" --only wireframe --driver softpipe
      --frames 5 --repeat 1 --size 64x40 --count-work ${ARGN}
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
# A count that outlasts its time limit: the reason names the limit and the
# option that raises it.
expect_lost_count(hanging "exec sleep 600"
  "hung: over the time limit of 5 s under valgrind \\(--time-limit S gives a count more\\)" --time-limit 5)
