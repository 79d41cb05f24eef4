/*
 * Size rules of a Wayland window as plain functions: whether the program's bar shows, the drawing
 * area a configure leaves, and whether a new or refused size is reported.
 */
#include "platform/wayland/configure.h"

bool tkWaylandBarShown(bool ownFrame, bool fullScreen) { return ownFrame && !fullScreen; }

WaylandSize tkWaylandDrawingArea(const WaylandConfigure& configure, const WaylandSize& wanted, bool ownFrame) {
    if (configure.size.width <= 0 || configure.size.height <= 0) return wanted;
    WaylandSize area = configure.size;
    // For example, an offer of 800x600 with the bar shown gives 800x576, while full screen keeps
    // 800x600.
    if (tkWaylandBarShown(ownFrame, configure.fullScreen)) area.height -= kWaylandBarHeight;
    // An offer no taller than the bar still leaves a row to draw in.
    if (area.height < 1) area.height = 1;
    return area;
}

bool tkWaylandNewSize(WaylandSize* told, const WaylandSize& area) {
    if (area.width <= 0 || area.height <= 0) return false;
    if (area.width == told->width && area.height == told->height) return false;
    *told = area;
    return true;
}

bool tkWaylandSizeRefused(const WaylandSize& fixed, const WaylandSize& area) {
    return area.width != fixed.width || area.height != fixed.height;
}
