# The installed layout under the prefix:
#   bin/                      the demo and the benchmark
#   share/zarelloop/          the six pictures; reference/ the benchmark's references
#   share/applications/, share/icons/hicolor/128x128/apps/   desktop entry and icon
#   share/man/man1/           the manual pages, compressed
#   share/doc/zarelloop/      the README, the benchmark's manual, the changelog
#                             (compressed) and the copyright file (Debian's
#                             format: the MIT licence of the project and of uPlot)
# The programs look for their data in ../share/zarelloop from their own folder.
set(ZARELLOOP_DATA_DESTINATION ${CMAKE_INSTALL_DATADIR}/zarelloop)
# Installing and packaging take what the build made and build nothing
# themselves (cpack would otherwise bring every test and benchmark up to
# date first): build, then install.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

# The icon, drawn by the picture generator.
if(TARGET zarelloop-texgen)
  set(ZARELLOOP_ICON ${CMAKE_BINARY_DIR}/zarelloop.png)
  add_custom_command(OUTPUT ${ZARELLOOP_ICON}
    COMMAND zarelloop-texgen --icon ${ZARELLOOP_ICON}
    DEPENDS zarelloop-texgen
    COMMENT "Drawing the icon")
  add_custom_target(icon ALL DEPENDS ${ZARELLOOP_ICON})
endif()

# The manual pages carry the version; Debian keeps them compressed.
set(ZARELLOOP_MAN_PAGES)
foreach(page zarelloop.1 zarelloop-bench.1)
  configure_file(${CMAKE_SOURCE_DIR}/docs/man/${page} ${CMAKE_BINARY_DIR}/man/${page} @ONLY)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/man/${page}.gz
    COMMAND gzip -9 -n -f -k ${CMAKE_BINARY_DIR}/man/${page}
    DEPENDS ${CMAKE_BINARY_DIR}/man/${page}
    COMMENT "Compressing the manual page ${page}")
  list(APPEND ZARELLOOP_MAN_PAGES ${CMAKE_BINARY_DIR}/man/${page}.gz)
endforeach()
add_custom_target(man_pages ALL DEPENDS ${ZARELLOOP_MAN_PAGES})

# The changelog, in Debian's changelog format: the package's version has no
# Debian revision, so Debian reads it as a native package, whose one changelog
# is changelog.gz in that format. Compressed as Debian wants: -9, and -n for
# no file name or time in the header, so the same changelog gives the same
# bytes whenever it is built.
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog ${CMAKE_BINARY_DIR}/doc/changelog COPYONLY)
set(ZARELLOOP_CHANGELOG ${CMAKE_BINARY_DIR}/doc/changelog.gz)
add_custom_command(OUTPUT ${ZARELLOOP_CHANGELOG}
  COMMAND gzip -9 -n -f -k ${CMAKE_BINARY_DIR}/doc/changelog
  DEPENDS ${CMAKE_BINARY_DIR}/doc/changelog
  COMMENT "Compressing the changelog")
add_custom_target(changelog ALL DEPENDS ${ZARELLOOP_CHANGELOG})

install(SCRIPT ${CMAKE_CURRENT_LIST_DIR}/check_prefix.cmake)

install(TARGETS zarelloop RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET zarelloop-bench)
  install(TARGETS zarelloop-bench RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(DIRECTORY ${CMAKE_SOURCE_DIR}/bench/reference/ DESTINATION ${ZARELLOOP_DATA_DESTINATION}/reference)
endif()
if(TARGET textures)
  install(FILES ${TEXTURE_OUTPUTS} DESTINATION ${ZARELLOOP_DATA_DESTINATION})
endif()
if(TARGET icon)
  install(FILES ${ZARELLOOP_ICON} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/128x128/apps)
endif()
install(FILES ${CMAKE_CURRENT_LIST_DIR}/zarelloop.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${ZARELLOOP_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/docs/benchmark.md ${CMAKE_CURRENT_LIST_DIR}/copyright
  ${ZARELLOOP_CHANGELOG}
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/zarelloop)
include(${CMAKE_CURRENT_LIST_DIR}/cpack.cmake)

# The package, unpacked into a scratch root and run from elsewhere, on an X
# server of its own: nothing else's windows take its keys there, so it runs
# beside the tests on the shared display.
if(ZARELLOOP_TESTS AND NOT ZARELLOOP_SANITIZE AND TARGET zarelloop-bench)
  add_test(NAME package
    COMMAND ${CMAKE_SOURCE_DIR}/tests/support/own_display
      ${CMAKE_SOURCE_DIR}/tests/package/package_test.sh ${CMAKE_BINARY_DIR} ${PROJECT_VERSION})
  set_tests_properties(package PROPERTIES LABELS e2e TIMEOUT 300 COST 25)
endif()
