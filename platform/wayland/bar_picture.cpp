#include "platform/wayland/bar_picture.h"

#include <algorithm>
#include <cmath>

namespace {

// Where the title's pixels go: the bar, less the close box and a gap
// before it.
struct TitleTarget {
    uint32_t* pixels;
    int32_t width, height;
    int32_t right;          // first column the title may not reach
    float left, baseline;   // the cell's lower left corner, y down
};

void plot(TitleTarget* t, float x, float y) {
    const int32_t column = static_cast<int32_t>(std::lround(x)), row = static_cast<int32_t>(std::lround(y));
    if (column < 0 || column >= t->right || row < 0 || row >= t->height) return;
    t->pixels[row * t->width + column] = kWaylandTitleColour;
}

// A one-pixel line from one end to the other, in steps of at most a pixel.
void segment(void* target, float x0, float y0, float x1, float y1) {
    auto* t = static_cast<TitleTarget*>(target);
    const float ax = t->left + x0, ay = t->baseline - y0, bx = t->left + x1, by = t->baseline - y1;
    const int steps = std::max(1, static_cast<int>(std::ceil(std::max(std::fabs(bx - ax), std::fabs(by - ay)))));
    for (int i = 0; i <= steps; ++i) {
        const float f = static_cast<float>(i) / static_cast<float>(steps);
        plot(t, ax + (bx - ax) * f, ay + (by - ay) * f);
    }
}

}  // namespace

void tkWaylandPaintBar(uint32_t* pixels, int32_t width, int32_t height, const char* title,
                       const TkTextPainter* painter) {
    const int32_t boxLeft = width - height;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            uint32_t colour = kWaylandBarColour;
            if (x >= boxLeft + 2 && x < width - 2 && y >= 2 && y < height - 2) {
                const int32_t bx = x - boxLeft, by = y;
                const bool cross = bx >= 7 && bx < height - 7 &&
                                   (bx - by == 0 || bx + by == height - 1 || bx - by == 1 || bx + by == height);
                colour = cross ? kWaylandCrossColour : kWaylandCloseColour;
            }
            pixels[y * width + x] = colour;
        }
    }
    if (title == nullptr || title[0] == '\0' || painter == nullptr || painter->strokes == nullptr) return;
    TitleTarget target{pixels, width, height, boxLeft - 4, 8.0f,
                       (static_cast<float>(height) + painter->cellHeight) / 2.0f};
    const TkSegmentSink sink{segment, &target};
    painter->strokes(painter->data, title, &sink);
}
