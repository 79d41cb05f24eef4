# The benchmark's answers that need no display: usage errors give status 2
# with the usage text, bad input (an unknown driver, a comparison file that
# cannot be compared with) status 2 with one line, --help, --version,
# --list and --list-devices status 0, and a missing display status 1 with a
# message saying so where the run is to draw through GLX.
# cmake -DBENCH=... -DWORK=DIR -P exit_status_test.cmake
function(expect status pattern)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY "${BENCH}" ${ARGN}
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT result EQUAL status)
    message(SEND_ERROR "zarelloop-bench ${ARGN}: status ${result}, expected ${status}\n${out}${err}")
  elseif(NOT "${out}${err}" MATCHES "${pattern}")
    message(SEND_ERROR "zarelloop-bench ${ARGN}: output lacks '${pattern}'\n${out}${err}")
  endif()
endfunction()

expect(2 "unknown argument '--frobnicate'.*Usage:" --frobnicate)
expect(2 "--frames needs a whole number.*Usage:" --frames 0)
expect(2 "--size needs WIDTHxHEIGHT" --size 640)
expect(2 "unknown configuration 'nosuch'" --only nosuch)
expect(2 "--validate runs the [0-9]+ frames" --validate --frames 7)
expect(2 "--repeat needs a whole number" --repeat 0)
expect(2 "--fail-on-slower needs --compare" --fail-on-slower 5)
expect(2 "--validate compares pictures" --validate --size 640x400)
expect(0 "^Usage: zarelloop-bench" --help)
expect(0 "^zarelloop-bench [0-9a-z.]+\n$" --version)
expect(0 "default .*wireframe .*carriages20 .*default-1280x720 " --list)
expect(1 "there is no X display \\(DISPLAY is not set\\)" --platform glx --only default)
expect(2 "--platform needs glx or egl" --platform wayland)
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

set(frames "\"frame_ms\":[2.0,2.1],\"format\":2")
file(WRITE "${WORK}/malformed.json" "{\"name\":\"default\",\n")
file(WRITE "${WORK}/old-format.json" "{\"name\":\"default\",\"width\":320,\"height\":200,\"median_ms\":2.0}\n")
file(WRITE "${WORK}/other-set.json"
  "{\"name\":\"default\",\"width\":320,\"height\":200,${frames}}\n{\"name\":\"flat\",\"width\":320,\"height\":200,${frames}}\n")
expect_input_error("unknown driver 'nosuchdriver'" --driver nosuchdriver)
expect_input_error("there is no device 99 " --device 99)
expect_input_error("cannot read .*missing.json" --compare "${WORK}/missing.json")
expect_input_error("is not a JSON object" --compare "${WORK}/malformed.json")
expect_input_error("lacks the frame times" --compare "${WORK}/old-format.json")
expect_input_error("leaves out" --only default --compare "${WORK}/other-set.json")
expect_input_error("has no configuration nofog" --only default,flat,nofog --compare "${WORK}/other-set.json")
