#include "platform/platform_choice.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

bool set(const char* value) { return value != nullptr && value[0] != '\0'; }

}  // namespace

TkPlatform tkChoosePlatform(const char* platformName, const char* waylandDisplay, const char* display) {
    if (set(platformName)) {
        for (TkPlatform known : {TK_PLATFORM_X11, TK_PLATFORM_WAYLAND})
            if (std::strcmp(platformName, tkPlatformName(known)) == 0) return known;
        return TK_PLATFORM_UNKNOWN;
    }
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
