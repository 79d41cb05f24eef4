// The size rules of a Wayland window: what a configure from the compositor
// makes of the drawing area, and when the program is told of a new one.
// Plain values, so the rules hold without a compositor.
#pragma once

#include <cstdint>

// The height of the bar the program draws above the drawing area where the
// compositor draws no frame (platform/wayland/client_frame.cpp).
const int32_t kWaylandBarHeight = 24;

struct WaylandSize {
    int32_t width = 0, height = 0;
};

// An xdg_toplevel configure: the size offered for the window's geometry (0 in
// either: the window chooses), and the states the program acts on.
struct WaylandConfigure {
    WaylandSize size;
    bool fullScreen = false, maximised = false;
};

// True where the program's own bar shows: the program frames the window
// (the compositor draws no frame) and it is not full screen.
bool tkWaylandBarShown(bool ownFrame, bool fullScreen);

// The drawing area a configure gives. The window's geometry includes the
// program's own bar where it shows, so the offered size less the bar; the
// wanted size where the configure leaves the choice to the window.
WaylandSize tkWaylandDrawingArea(const WaylandConfigure& configure, const WaylandSize& wanted, bool ownFrame);

// True when the drawing area differs from the size the program was last told
// (`told`, at first the size it asked for): `told` becomes the area.
bool tkWaylandNewSize(WaylandSize* told, const WaylandSize& area);

// True where a window that must keep one size (the benchmark's) is given
// another by the compositor.
bool tkWaylandSizeRefused(const WaylandSize& fixed, const WaylandSize& area);
