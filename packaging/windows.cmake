# The Windows build is one folder, as Windows programs are handed round: the
# program beside its six pictures (it reads them from the folder it is
# started in), a read-me for Windows users and the copyright file with the
# licences. `cpack -G ZIP` in the build directory zips it.
install(TARGETS zarelloop RUNTIME DESTINATION .)
if(TARGET textures)
  install(FILES ${TEXTURE_OUTPUTS} DESTINATION .)
endif()
install(FILES ${CMAKE_CURRENT_LIST_DIR}/README-windows.txt DESTINATION . RENAME README.txt)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright DESTINATION . RENAME copyright.txt)

include(${CMAKE_CURRENT_LIST_DIR}/package_identity.cmake)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "roller-coaster ride demonstration for OpenGL")
set(CPACK_STRIP_FILES ON)
set(CPACK_SYSTEM_NAME windows-x86_64)
set(CPACK_GENERATOR ZIP)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
include(CPack)
