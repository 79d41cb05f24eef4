# Run first by `cmake --install`: stops with one plain line naming the place
# when the prefix cannot be written, before anything is copied.
set(destination "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
# The nearest part of the prefix that exists decides whether the rest can be made.
set(existing "${destination}")
while(NOT existing STREQUAL "" AND NOT EXISTS "${existing}")
  get_filename_component(existing "${existing}" DIRECTORY)
endwhile()
if(existing STREQUAL "")
  set(existing ".")
endif()
if(NOT IS_DIRECTORY "${existing}")
  message(FATAL_ERROR "Cannot install into ${destination}: ${existing} is not a folder.")
endif()
execute_process(COMMAND test -w "${existing}" RESULT_VARIABLE unwritable)
if(unwritable)
  message(FATAL_ERROR "Cannot install into ${destination}: ${existing} is not writable. "
    "Choose another prefix (cmake --install BUILD --prefix DIR) or install as a user who may write there.")
endif()
