// The Wayland window's size rules: what each configure makes of the drawing
// area, and which sizes the program's reshape hears, from the 320 x 200 it
// asks for and lays itself out for before the main loop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/wayland/configure.h"

namespace {

// One scenario: the configures fed in order, the drawing area expected after the last of them, and
// the sizes reshape hears as "WxH" joined by single spaces, empty when none is new.
struct ConfigureCase {
    const char* what;
    bool ownFrame;  // the program draws the bar (weston, GNOME)
    std::vector<WaylandConfigure> configures;
    std::string area;      // the drawing area after the last configure
    std::string reported;  // the sizes reshape hears, in order
};

// Formats a size the way both expectations are written, e.g. {320, 200} gives "320x200".
std::string text(const WaylandSize& size) { return std::to_string(size.width) + "x" + std::to_string(size.height); }

// The helpers' names tell the two flags apart: the first bool is set only by fullScreen, the
// second only by maximised.
WaylandConfigure sized(int32_t width, int32_t height) {
    return WaylandConfigure{WaylandSize{width, height}, false, false};
}
WaylandConfigure maximised(int32_t width, int32_t height) {
    return WaylandConfigure{WaylandSize{width, height}, false, true};
}
WaylandConfigure fullScreen(int32_t width, int32_t height) {
    return WaylandConfigure{WaylandSize{width, height}, true, false};
}

}  // namespace

TEST(WaylandConfigure, EachConfigureGivesTheDrawingAreaAndNewSizesAreReported) {
    const ConfigureCase cases[] = {
        {"0x0 first: the size asked for, nothing new to report", false, {sized(0, 0)}, "320x200", ""},
        {"a size in the first configure (tiled, kiosk) is reported", false, {sized(1280, 997)}, "1280x997", "1280x997"},
        {"0x0 first, then a size", false, {sized(0, 0), sized(800, 600)}, "800x600", "800x600"},
        {"the same size again is not reported twice", false, {sized(800, 600), sized(800, 600)}, "800x600", "800x600"},
        {"0x0 keeps the drawing area the size asked for under the program's bar", true, {sized(0, 0)}, "320x200", ""},
        {"maximised with the program's bar: the bar is inside the size offered",
         true, {sized(0, 0), maximised(1280, 1000)}, "1280x976", "1280x976"},
        {"maximised where the compositor frames the window: all of it", false, {maximised(1280, 1000)}, "1280x1000",
         "1280x1000"},
        {"a first configure with a size and the program's bar", true, {sized(1280, 1024)}, "1280x1000", "1280x1000"},
        {"full screen hides the bar", true, {sized(0, 0), fullScreen(1280, 1024)}, "1280x1024", "1280x1024"},
        {"leaving full screen for 0x0: back to the size asked for",
         true, {sized(0, 0), fullScreen(1280, 1024), sized(0, 0)}, "320x200", "1280x1024 320x200"},
        {"an offer no taller than the bar keeps a row", true, {sized(300, 20)}, "300x1", "300x1"},
        {"only a width: the window chooses", false, {sized(640, 0)}, "320x200", ""},
    };
    // The size the program asks for and lays itself out for; told starts from it, so a first 0x0
    // configure that yields 320x200 is not new and reports nothing.
    const WaylandSize wanted{320, 200};
    for (const ConfigureCase& c : cases) {
        WaylandSize told = wanted, area;
        std::string reported;
        for (const WaylandConfigure& configure : c.configures) {
            area = tkWaylandDrawingArea(configure, wanted, c.ownFrame);
            // tkWaylandNewSize moves told to area and returns true only when they differ, so a
            // repeat of the same size stays silent; e.g. full screen then 0x0 with the program's
            // bar gives "1280x1024 320x200".
            if (tkWaylandNewSize(&told, area)) reported += (reported.empty() ? "" : " ") + text(told);
        }
        // Only the last configure's area is checked; each loop pass overwrites it, e.g. maximised
        // 1280x1000 with the program's bar leaves 1280x976, the bar's 24 rows taken off.
        EXPECT_EQ(text(area), c.area) << c.what;
        EXPECT_EQ(reported, c.reported) << c.what;
    }
}
