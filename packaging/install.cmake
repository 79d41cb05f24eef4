# The installed layout under the prefix:
#   bin/                      the demo and the benchmark
#   share/zarelloop/          the six pictures; reference/ the benchmark's references
#   share/applications/, share/icons/hicolor/128x128/apps/   desktop entry and icon
#   share/man/man1/           the manual pages
#   share/doc/zarelloop/      the README
# The programs look for their data in ../share/zarelloop from their own folder.
set(ZARELLOOP_DATA_DESTINATION ${CMAKE_INSTALL_DATADIR}/zarelloop)

install(SCRIPT ${CMAKE_CURRENT_LIST_DIR}/check_prefix.cmake)

install(TARGETS zarelloop RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET zarelloop-bench)
  install(TARGETS zarelloop-bench RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(DIRECTORY ${CMAKE_SOURCE_DIR}/bench/reference/ DESTINATION ${ZARELLOOP_DATA_DESTINATION}/reference)
endif()
if(TARGET textures)
  install(FILES ${TEXTURE_OUTPUTS} DESTINATION ${ZARELLOOP_DATA_DESTINATION})
endif()
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/zarelloop)
