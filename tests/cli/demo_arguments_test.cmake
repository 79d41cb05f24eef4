# The demo's answers that need no display: --help and --version print and end
# with status 0 wherever they stand among other arguments.
# cmake -DDEMO=... -DVERSION=... -P demo_arguments_test.cmake
function(expect pattern)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY "${DEMO}" ${ARGN}
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT result EQUAL 0)
    message(SEND_ERROR "zarelloop ${ARGN}: status ${result}, expected 0\n${out}${err}")
  elseif(NOT out MATCHES "${pattern}" OR NOT err STREQUAL "")
    message(SEND_ERROR "zarelloop ${ARGN}: expected '${pattern}' on standard output alone\n${out}${err}")
  endif()
endfunction()

expect("^Usage: zarelloop .*RC_DEBUG.*RC_IMG_FILE" --help)
expect("^zarelloop ${VERSION}\n$" --version)
expect("^zarelloop ${VERSION}\n$" --frobnicate --version --help)
