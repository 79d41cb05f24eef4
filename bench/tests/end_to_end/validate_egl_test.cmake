# Validates every configuration with no X display, so on EGL's offscreen
# surface, and holds its pictures to the window's: the references were drawn
# in a window, so every configuration must match its reference exactly
# (worst difference 0), not only within the tolerance. A surface with other
# colour or depth bits than the window's still passes the tolerance but
# shows here. The antialiasing stand-in for the accumulation buffer rounds
# its sums its own way and is held to the validation alone.
# cmake -DBENCH=... -DOUTPUT=... -P validate_egl_test.cmake
file(REMOVE "${OUTPUT}")
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY "${BENCH}" --validate --json "${OUTPUT}"
  RESULT_VARIABLE benchResult OUTPUT_VARIABLE benchOut ERROR_VARIABLE benchOut)
if(NOT benchResult EQUAL 0)
  message(FATAL_ERROR "zarelloop-bench --validate on EGL ended with ${benchResult}\n${benchOut}")
endif()
file(STRINGS "${OUTPUT}" lines)
set(checked 0)
set(faults "")
foreach(line IN LISTS lines)
  string(JSON name GET "${line}" name)
  string(JSON platform GET "${line}" platform)
  string(JSON worst GET "${line}" worst_difference)
  string(JSON accumulation GET "${line}" accumulation)
  if(NOT platform STREQUAL "egl")
    string(APPEND faults "${name}: drawn on ${platform}, not egl\n")
  elseif(NOT accumulation STREQUAL "emulated" AND NOT worst EQUAL 0)
    string(APPEND faults "${name}: worst difference ${worst} from the reference, where the window's is 0\n")
  endif()
  math(EXPR checked "${checked} + 1")
endforeach()
if(checked EQUAL 0)
  message(FATAL_ERROR "no configuration in ${OUTPUT}\n${benchOut}")
endif()
if(NOT faults STREQUAL "")
  message(FATAL_ERROR "the offscreen pictures differ from the window's:\n${faults}")
endif()
