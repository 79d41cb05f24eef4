# The benchmark's answers that need no display: usage errors give status 2
# with the usage text, --help and --list status 0, and a missing display
# status 1 with a message saying so.
# cmake -DBENCH=... -P exit_status_test.cmake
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
expect(2 "--validate compares pictures" --validate --size 640x400)
expect(0 "^Usage: zarelloop-bench" --help)
expect(0 "default .*wireframe .*carriages20 .*default-1280x720 " --list)
expect(1 "there is no X display \\(DISPLAY is not set\\)" --only default)
