# Run first by `cmake --install`: makes the prefix, or stops with one plain
# line naming it and the reason when it cannot be made or written, before
# anything is copied.
set(destination "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
execute_process(COMMAND mkdir -p -- "${destination}" RESULT_VARIABLE failed ERROR_VARIABLE reason
  ERROR_STRIP_TRAILING_WHITESPACE)
string(REGEX REPLACE "^mkdir: " "" reason "${reason}")
if(NOT failed)
  execute_process(COMMAND test -w "${destination}" RESULT_VARIABLE failed)
  set(reason "the folder may not be written")
endif()
if(failed)
  message(FATAL_ERROR "Cannot install into ${destination}: ${reason}. "
    "Choose another prefix (cmake --install BUILD --prefix DIR) or install as a user who may write there.")
endif()
