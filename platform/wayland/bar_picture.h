// The picture of the bar the program draws above a window where the
// compositor draws no frame: dark, with the window's title in the program's
// own font at its left and a red close box at its right end. Plain pixels,
// so the picture is made and checked without a compositor.
#pragma once

#include <cstdint>

#include "platform/message_box.h"

const uint32_t kWaylandBarColour = 0xff3a3a3a;
const uint32_t kWaylandCloseColour = 0xffc03030;
const uint32_t kWaylandCrossColour = 0xffffffff;
const uint32_t kWaylandTitleColour = 0xffe0e0e0;

// Paints the bar into width x height XRGB pixels, row by row from the top:
// the close box is the height's square at the right end, and the title
// (when there is one and the painter draws segments) starts a few pixels
// from the left, centred in the height and cut off before the close box.
void tkWaylandPaintBar(uint32_t* pixels, int32_t width, int32_t height, const char* title,
                       const TkTextPainter* painter);
