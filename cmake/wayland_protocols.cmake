# The Wayland libraries of the platform layer (platform/wayland/) and the
# client code of the protocols it speaks beyond the core one, generated with
# wayland-scanner from the descriptions Debian's wayland-protocols installs:
# xdg-shell (windows) and xdg-decoration (frames the compositor draws).
# Sets WAYLAND_PROTOCOL_SOURCES and WAYLAND_PROTOCOL_INCLUDE_DIR, and the
# imported target PkgConfig::WAYLAND.
find_package(PkgConfig REQUIRED)
pkg_check_modules(WAYLAND REQUIRED IMPORTED_TARGET wayland-client wayland-egl xkbcommon)
pkg_get_variable(WAYLAND_PROTOCOLS_DIR wayland-protocols pkgdatadir)
pkg_get_variable(WAYLAND_SCANNER wayland-scanner wayland_scanner)
if(NOT WAYLAND_PROTOCOLS_DIR OR NOT WAYLAND_SCANNER)
  message(FATAL_ERROR "The Wayland build needs wayland-protocols and wayland-scanner (Debian: wayland-protocols, libwayland-bin)")
endif()

set(WAYLAND_PROTOCOL_INCLUDE_DIR ${CMAKE_CURRENT_BINARY_DIR}/wayland-protocols)
file(MAKE_DIRECTORY ${WAYLAND_PROTOCOL_INCLUDE_DIR})
set(WAYLAND_PROTOCOL_SOURCES)
foreach(protocol stable/xdg-shell/xdg-shell unstable/xdg-decoration/xdg-decoration-unstable-v1)
  get_filename_component(name ${protocol} NAME)
  set(xml ${WAYLAND_PROTOCOLS_DIR}/${protocol}.xml)
  set(header ${WAYLAND_PROTOCOL_INCLUDE_DIR}/${name}-client-protocol.h)
  set(code ${WAYLAND_PROTOCOL_INCLUDE_DIR}/${name}-protocol.c)
  add_custom_command(OUTPUT ${header} ${code}
    COMMAND ${WAYLAND_SCANNER} client-header ${xml} ${header}
    COMMAND ${WAYLAND_SCANNER} private-code ${xml} ${code}
    DEPENDS ${xml}
    COMMENT "Generating the ${name} protocol's client code" VERBATIM)
  list(APPEND WAYLAND_PROTOCOL_SOURCES ${header} ${code})
endforeach()
