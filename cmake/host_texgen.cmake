# The texture generator of a cross build, compiled for and run on the build
# machine. It is plain C++17 with libpng (base/png_file, for the icon), so
# the build machine's compiler builds it in one step. TEXGEN_COMMAND names
# the program for the pictures' rule.
find_program(ZARELLOOP_HOST_CXX NAMES c++ g++ clang++ REQUIRED)
file(GLOB TEXGEN_HEADERS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tools/*.h)
list(APPEND TEXGEN_HEADERS ${CMAKE_CURRENT_SOURCE_DIR}/base/png_file.h ${CMAKE_CURRENT_SOURCE_DIR}/base/rgb_image.h)
set(TEXGEN_COMMAND ${CMAKE_CURRENT_BINARY_DIR}/host/zarelloop-texgen)
add_custom_command(OUTPUT ${TEXGEN_COMMAND}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/host
  COMMAND ${ZARELLOOP_HOST_CXX} -std=c++17 -O2 -Wall -Wextra -I${CMAKE_CURRENT_SOURCE_DIR}
    ${TEXGEN_SOURCES} -lpng -o ${TEXGEN_COMMAND}
  DEPENDS ${TEXGEN_SOURCES} ${TEXGEN_HEADERS}
  COMMENT "Building the texture generator for the build machine")
