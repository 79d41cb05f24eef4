# The demo's answers that need no display: --help and --version print and end
# with status 0 wherever they stand among other arguments. Without a display
# to draw on, the demo ends with status 1 and one line that names both window
# systems it can draw on.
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

expect("^Usage: zarelloop .*X display.*Wayland.*RC_DEBUG.*RC_IMG_FILE" --help)
expect("^zarelloop ${VERSION}\n$" --version)
expect("^zarelloop ${VERSION}\n$" --frobnicate --version --help)

# expect_no_display(PATTERN NAME=VALUE...): the demo with DISPLAY,
# WAYLAND_DISPLAY and ZARELLOOP_PLATFORM unset but for the settings given.
function(expect_no_display pattern)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=ZARELLOOP_PLATFORM
      ${ARGN} "${DEMO}"
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT result EQUAL 1 OR NOT err MATCHES "${pattern}" OR NOT out STREQUAL "")
    message(SEND_ERROR "zarelloop with ${ARGN}: status ${result} (expected 1), expected '${pattern}' on standard "
      "error alone\n${out}${err}")
  endif()
endfunction()

expect_no_display("^RC:Cannot open the X display \"\": neither DISPLAY \\(an X display\\) nor WAYLAND_DISPLAY \\(a Wayland compositor\\) is set\n$")
# A display number no server holds.
expect_no_display("^RC:Cannot open the X display \":59999\" \\(to draw on a Wayland compositor instead, set WAYLAND_DISPLAY and unset DISPLAY, or set ZARELLOOP_PLATFORM=wayland\\)\n$"
  DISPLAY=:59999)
