// Which window system the program draws on where it could draw on more than
// one: X11 wherever DISPLAY names a display, Wayland where only
// WAYLAND_DISPLAY does, and either by name through ZARELLOOP_PLATFORM.
#pragma once

#include <string>

enum TkPlatform {
    TK_PLATFORM_X11,
    TK_PLATFORM_WAYLAND,
    TK_PLATFORM_UNKNOWN,  // ZARELLOOP_PLATFORM names neither
};

// The choice for these values of ZARELLOOP_PLATFORM, WAYLAND_DISPLAY and
// DISPLAY (nullptr or empty: unset). "x11" and "wayland" choose by name;
// any other non-empty name is TK_PLATFORM_UNKNOWN. Without a name: Wayland
// when WAYLAND_DISPLAY is set and DISPLAY is not, X11 otherwise (also when
// neither is set, so that the X11 message about the missing display is the
// one a user sees).
TkPlatform tkChoosePlatform(const char* platformName, const char* waylandDisplay, const char* display);

// The choice for the process's environment.
TkPlatform tkPlatformFromEnvironment();

// "x11" or "wayland" (nullptr for TK_PLATFORM_UNKNOWN): the names
// ZARELLOOP_PLATFORM takes.
const char* tkPlatformName(TkPlatform platform);

// The message for a ZARELLOOP_PLATFORM that names neither, without its
// line end: the name as it came, with every control character in it written
// as \n, \r, \t or \xNN, as the program's other messages write outside
// text, so that the message stays one line and sends no terminal codes.
std::string tkUnknownPlatformMessage(const char* platformName);

// The platform the toolkit's calls go to (Unix builds, platform/unix/): the
// environment's choice, read at the first call, unless tkUsePlatform named
// another before. The benchmark names the one its --platform chose.
TkPlatform tkChosenPlatform();
void tkUsePlatform(TkPlatform platform);
