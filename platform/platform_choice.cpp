/*
 * Decides the window system from three environment values and turns an unmatched platform name
 * into a one-line message. tkChoosePlatform compares the name with tkPlatformName of each known
 * value, so the accepted spellings are defined once. printable escapes the name's control bytes
 * for the message.
 */
#include "platform/platform_choice.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

// Null and empty both count as unset.
bool set(const char* value) { return value != nullptr && value[0] != '\0'; }

// platform/ sits below base/, whose message helpers write outside text the
// same way.
std::string printable(const char* text) {
    std::string written;
    for (const char* c = text; *c != '\0'; ++c) {
        const auto byte = static_cast<unsigned char>(*c);
        if (*c == '\n') {
            written += "\\n";
        } else if (*c == '\r') {
            written += "\\r";
        } else if (*c == '\t') {
            written += "\\t";
        } else if (byte < 0x20 || byte == 0x7f) {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            written += escaped;
        } else {
            written += *c;
        }
    }
    return written;
}

}  // namespace

TkPlatform tkChoosePlatform(const char* platformName, const char* waylandDisplay, const char* display) {
    if (set(platformName)) {
        // The comparison is case-sensitive, so "X11" is TK_PLATFORM_UNKNOWN.
        for (TkPlatform known : {TK_PLATFORM_X11, TK_PLATFORM_WAYLAND})
            if (std::strcmp(platformName, tkPlatformName(known)) == 0) return known;
        return TK_PLATFORM_UNKNOWN;
    }
    // With both WAYLAND_DISPLAY and DISPLAY set, X11 is chosen.
    return set(waylandDisplay) && !set(display) ? TK_PLATFORM_WAYLAND : TK_PLATFORM_X11;
}

TkPlatform tkPlatformFromEnvironment() {
    return tkChoosePlatform(std::getenv("ZARELLOOP_PLATFORM"), std::getenv("WAYLAND_DISPLAY"), std::getenv("DISPLAY"));
}

const char* tkPlatformName(TkPlatform platform) {
    switch (platform) {
        case TK_PLATFORM_X11: return "x11";
        case TK_PLATFORM_WAYLAND: return "wayland";
        case TK_PLATFORM_UNKNOWN: break;
    }
    return nullptr;
}

std::string tkUnknownPlatformMessage(const char* platformName) {
    return "ZARELLOOP_PLATFORM=\"" + printable(platformName != nullptr ? platformName : "") +
           "\" names no window system: it takes x11 or wayland";
}
