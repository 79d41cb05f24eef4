# The benchmark's answers that need no display: usage errors give status 2
# with one line and a pointer to --help (not the usage text), bad input (an
# unknown driver, a comparison file that cannot be compared with) status 2
# with one line, --help, --version, --list and --list-devices status 0, and a
# missing display status 1 with a message saying so where the run is to draw
# through GLX.
# cmake -DBENCH=... -DWORK=DIR -P exit_status_test.cmake
function(expect status pattern)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY "${BENCH}" ${ARGN}
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT result EQUAL status)
    message(SEND_ERROR "zarelloop-bench ${ARGN}: status ${result}, expected ${status}\n${out}${err}")
  elseif(NOT "${out}${err}" MATCHES "${pattern}")
    message(SEND_ERROR "zarelloop-bench ${ARGN}: output lacks '${pattern}'\n${out}${err}")
  endif()
endfunction()

# A usage error: the message, a pointer to --help, nothing more.
function(expect_usage_error pattern)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY "${BENCH}" ${ARGN}
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(pointer "Try 'zarelloop-bench --help' for more information.\n")
  if(NOT result EQUAL 2)
    message(SEND_ERROR "zarelloop-bench ${ARGN}: status ${result}, expected 2\n${out}${err}")
  elseif(NOT "${err}" MATCHES "^zarelloop-bench: ${pattern}[^\n]*\n${pointer}$" OR NOT "${out}" STREQUAL "")
    message(SEND_ERROR "zarelloop-bench ${ARGN}: expected '${pattern}' and the pointer to --help\n${out}${err}")
  endif()
endfunction()

expect_usage_error("unknown option '--frobnicate'" --frobnicate)
expect_usage_error("--frames needs a whole number" --frames 0)
expect_usage_error("--frames needs a value" --frames)
expect_usage_error("--list takes no value" --list=yes)
expect(2 "--size needs WIDTHxHEIGHT" --size 640)
expect(2 "unknown configuration 'nosuch'" --only nosuch)
expect(2 "--validate runs the [0-9]+ frames" --validate --frames 7)
expect(2 "--repeat needs a whole number" --repeat 0)
expect(2 "--fail-on-slower needs --compare" --fail-on-slower 5)
expect(2 "--validate compares pictures" --validate --size 640x400)
# An option the kind of run does not read is refused, not passed over.
expect_usage_error("--pairs does not apply to a run without --against" --pairs 4)
expect(0 "^Usage: zarelloop-bench" --help)
expect(0 "^zarelloop-bench [0-9a-z.]+\n$" --version)
expect(0 "default .*wireframe .*carriages20 .*default-1280x720 " --list)
expect(1 "there is no X display \\(DISPLAY is not set\\)" --platform glx --only default)
# A JUnit report that cannot be written is found before the run.
expect(1 "^zarelloop-bench: cannot write the JUnit report [^\n]*no-folder/report.xml: No such file or directory\n$"
  --only default --junit "${WORK}/no-folder/report.xml")
expect(1 "cannot write the JUnit report [^\n]*: it is a folder" --only default --junit "${WORK}")
expect(2 "--machine needs a value \\(--machine NAME\\)\nTry 'zarelloop-bench --help'" --machine=)

# An output that cannot be written is found before the first frame (here,
# before the missing display), and the check leaves no file behind.
expect(1 "cannot write ${WORK}/no-such-folder/out.json" --json "${WORK}/no-such-folder/out.json")
expect(1 "cannot write ${WORK}: it is a folder" --json "${WORK}")
file(REMOVE "${WORK}/fresh.json")
expect(1 "there is no X display" --platform glx --json "${WORK}/fresh.json")
if(EXISTS "${WORK}/fresh.json")
  message(SEND_ERROR "checking --json left ${WORK}/fresh.json behind")
endif()
expect(1 "there is no Wayland display" --platform wayland)
expect(2 "--platform needs glx, egl or wayland" --platform mir)
expect(0 "^0: [^\n]+ \\([^\n]+\\)\n" --list-devices)

# Bad input: one line, nothing else, status 2; the JSON file is not touched.
function(expect_input_error pattern)
  file(REMOVE "${WORK}/untouched.json")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY "${BENCH}" --json "${WORK}/untouched.json" ${ARGN}
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT result EQUAL 2)
    message(SEND_ERROR "zarelloop-bench ${ARGN}: status ${result}, expected 2\n${out}${err}")
  elseif(NOT "${err}" MATCHES "^zarelloop-bench: [^\n]*${pattern}[^\n]*\n$" OR NOT "${out}" STREQUAL "")
    message(SEND_ERROR "zarelloop-bench ${ARGN}: expected one line with '${pattern}'\n${out}${err}")
  elseif(EXISTS "${WORK}/untouched.json")
    message(SEND_ERROR "zarelloop-bench ${ARGN}: wrote the JSON file")
  endif()
endfunction()

set(frames "\"frame_ms\":[2.0,2.1],\"round_median_ms\":[2.05],\"format\":2")
file(WRITE "${WORK}/malformed.json" "{\"name\":\"default\",\n")
file(WRITE "${WORK}/old-format.json" "{\"name\":\"default\",\"width\":320,\"height\":200,\"median_ms\":2.0}\n")
file(WRITE "${WORK}/other-set.json"
  "{\"name\":\"default\",\"width\":320,\"height\":200,${frames}}\n{\"name\":\"flat\",\"width\":320,\"height\":200,${frames}}\n")
expect_input_error("unknown driver 'nosuchdriver' \\(installed here: [^)]*llvmpipe" --driver nosuchdriver)
expect_input_error("there is no device 99 " --device 99)
expect_input_error("cannot read .*missing.json" --compare "${WORK}/missing.json")
expect_input_error("is not a JSON object" --compare "${WORK}/malformed.json")
expect_input_error("lacks the frame times" --compare "${WORK}/old-format.json")
expect_input_error("has no configuration nofog" --only default,flat,nofog --compare "${WORK}/other-set.json")
