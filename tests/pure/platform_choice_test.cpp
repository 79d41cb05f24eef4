// The demo's choice of window system from ZARELLOOP_PLATFORM,
// WAYLAND_DISPLAY and DISPLAY.
#include <gtest/gtest.h>

#include <string>

#include "platform/platform_choice.h"

// The table settles the rule. A non-empty ZARELLOOP_PLATFORM decides alone, matched exactly and
// case-sensitively against "x11" or "wayland", so "Wayland" and "glx" give UNKNOWN. An empty name
// counts as unset. Without a name, Wayland is chosen only when WAYLAND_DISPLAY is non-empty and
// DISPLAY is unset or empty. Every other mix gives X11.
TEST(PlatformChoice, ANameChoosesElseWaylandOnlyWithoutAnXDisplay) {
    const struct {
        const char* named;    // ZARELLOOP_PLATFORM
        const char* wayland;  // WAYLAND_DISPLAY
        const char* display;  // DISPLAY
        TkPlatform chosen;
    } cases[] = {
        {nullptr, nullptr, ":0", TK_PLATFORM_X11},
        {nullptr, "wayland-0", nullptr, TK_PLATFORM_WAYLAND},
        {nullptr, "wayland-0", "", TK_PLATFORM_WAYLAND},
        {nullptr, "wayland-0", ":0", TK_PLATFORM_X11},  // XWayland's desktop: X11 stays the default
        {nullptr, "", nullptr, TK_PLATFORM_X11},
        // Neither: X11, whose message names the missing display.
        {nullptr, nullptr, nullptr, TK_PLATFORM_X11},
        {"", "wayland-0", nullptr, TK_PLATFORM_WAYLAND},
        {"wayland", nullptr, ":0", TK_PLATFORM_WAYLAND},
        {"x11", "wayland-0", nullptr, TK_PLATFORM_X11},
        {"Wayland", "wayland-0", nullptr, TK_PLATFORM_UNKNOWN},
        {"glx", nullptr, ":0", TK_PLATFORM_UNKNOWN},
    };
    for (const auto& c : cases) {
        // An unset variable prints as "-" and an empty one as nothing between the spaces, so a
        // failing row shows which of the two it was.
        SCOPED_TRACE(std::string(c.named != nullptr ? c.named : "-") + " " + (c.wayland != nullptr ? c.wayland : "-") +
                     " " + (c.display != nullptr ? c.display : "-"));
        EXPECT_EQ(tkChoosePlatform(c.named, c.wayland, c.display), c.chosen);
    }
    EXPECT_STREQ(tkPlatformName(TK_PLATFORM_X11), "x11");
    EXPECT_STREQ(tkPlatformName(TK_PLATFORM_WAYLAND), "wayland");
    // UNKNOWN has no name at all, so a caller must check for nullptr before printing it.
    EXPECT_EQ(tkPlatformName(TK_PLATFORM_UNKNOWN), nullptr);
}

TEST(PlatformChoice, AnUnknownNameIsWrittenWithItsControlCharactersEscaped) {
    const struct {
        const char* named;
        const char* written;
    } cases[] = {
        {"glx", "glx"},
        {"x11\n", "x11\\n"},
        {"a\tb\rc", "a\\tb\\rc"},
        {"\x1b[2J", "\\x1b[2J"},
        {"del\x7f", "del\\x7f"},
        {"Wayland \xc3\xa9", "Wayland \xc3\xa9"},  // UTF-8 stays as it is
    };
    // Newline, tab and carriage return become backslash letters. Other control bytes such as ESC
    // (0x1b) and DEL (0x7f) become \x plus two lowercase hex digits. Bytes from 0x80 up pass
    // through, so the message cannot move the terminal cursor yet keeps non-ASCII names readable.
    for (const auto& c : cases)
        EXPECT_EQ(tkUnknownPlatformMessage(c.named),
                  std::string("ZARELLOOP_PLATFORM=\"") + c.written + "\" names no window system: it takes x11 or wayland");
}
