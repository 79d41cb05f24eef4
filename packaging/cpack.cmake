# Packages made from the install rules: `cpack -G DEB` in the build tree (or
# just `cpack`, which makes every generator listed in CPACK_GENERATOR).
# Another generator is added by appending to CPACK_GENERATOR before
# include(CPack) and setting its own CPACK_<GENERATOR>_* variables.
include(${CMAKE_CURRENT_LIST_DIR}/package_identity.cmake)
set(CPACK_PACKAGE_CONTACT "Zarelloop developers <zarelloop@kelvards.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "roller-coaster ride demonstration and benchmark for OpenGL")
# Debian shows the description as written, one line a line, and wants lines
# of at most 80 columns: each line here ends in \n, well short of that.
set(CPACK_PACKAGE_DESCRIPTION
  "A roller-coaster train rides a closed, banked, looping B-spline track\n"
  "over a small landscape under a pyramid sky, in one window, driven from\n"
  "the keyboard. It shows off and load-tests an OpenGL implementation.\n"
  "zarelloop-bench runs the ride under fixed configurations and reports\n"
  "frame times and a score, and checks the pictures against references.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_PACKAGE_INSTALL_DIRECTORY zarelloop)
set(CPACK_STRIP_FILES ON)
if(NOT CPACK_GENERATOR)
  set(CPACK_GENERATOR DEB)
endif()

# Debian: installed under /usr (the DEB generator's own default prefix, so
# other generators keep theirs), its Depends read from the shared libraries
# the programs link (dpkg-shlibdeps).
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

include(CPack)
