# What every package of the program calls itself, whichever generator makes it.
set(CPACK_PACKAGE_NAME zarelloop)
set(CPACK_PACKAGE_VENDOR "Kelvards")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
