// The bar the program draws above its windows where the compositor draws no
// frame (weston, GNOME): the title in the program's own font at its left,
// kept clear of the close box, and a plain bar where there is no title or
// no font to draw it with.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "app/app_context.h"
#include "app/message_text.h"
#include "platform/message_box.h"
#include "platform/wayland/bar_picture.h"

namespace {

const int32_t kWidth = 200, kHeight = 24;

std::vector<uint32_t> bar(const char* title, const TkTextPainter* painter) {
    std::vector<uint32_t> pixels(kWidth * kHeight, 0);
    tkWaylandPaintBar(pixels.data(), kWidth, kHeight, title, painter);
    return pixels;
}

// The columns [first, last] holding title pixels, and their rows; -1 when none.
struct Ink {
    int first = -1, last = -1, top = -1, bottom = -1;
};

Ink titleInk(const std::vector<uint32_t>& pixels) {
    Ink ink;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            if (pixels[y * kWidth + x] != kWaylandTitleColour) continue;
            if (ink.first < 0 || x < ink.first) ink.first = x;
            if (x > ink.last) ink.last = x;
            if (ink.top < 0) ink.top = y;
            ink.bottom = y;
        }
    return ink;
}

// A stand-in font: each character a stroke from the bottom to the top of a
// 10-unit cell, 8 units apart.
float stubWidth(void*, const char* line) { return 8.0f * static_cast<float>(std::string(line).size()); }
void stubDraw(void*, const char*) {}
void stubStrokes(void*, const char* line, const TkSegmentSink* sink) {
    for (size_t i = 0; line[i] != '\0'; ++i) {
        const float x = 8.0f * static_cast<float>(i);
        sink->segment(sink->target, x, 0.0f, x, 10.0f);
    }
}

}  // namespace

TEST(WaylandBar, TheTitleIsDrawnAtTheLeftInTheMiddleOfTheBarAndStopsBeforeTheCloseBox) {
    const TkTextPainter stub{stubWidth, stubDraw, 10.0f, nullptr, stubStrokes};
    const TkTextPainter noStrokes{stubWidth, stubDraw, 10.0f, nullptr};
    const std::vector<uint32_t> plain = bar("", &stub);
    struct Case {
        const char* what;
        const char* title;
        const TkTextPainter* painter;
        int first, last;  // the title's columns; -1: none
    };
    const Case cases[] = {
        {"a title: its strokes from the left", "AB", &stub, 8, 16},
        {"a long title stops before the close box", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", &stub, 8, 168},
        {"no title: a plain bar", "", &stub, -1, -1},
        {"no font: a plain bar", "AB", nullptr, -1, -1},
        {"a font that cannot draw without GL: a plain bar", "AB", &noStrokes, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<uint32_t> pixels = bar(c.title, c.painter);
        const Ink ink = titleInk(pixels);
        EXPECT_EQ(ink.first, c.first);
        EXPECT_EQ(ink.last, c.last);
        if (c.first >= 0) {
            // The 10-pixel cell in the middle of the 24-pixel bar.
            EXPECT_EQ(ink.top, 7);
            EXPECT_EQ(ink.bottom, 17);
            EXPECT_LT(ink.last, kWidth - kHeight - 2) << "clear of the close box";
        }
        // Everything but the title is the plain bar, the close box whole.
        int other = 0;
        for (size_t i = 0; i < pixels.size(); ++i)
            other += pixels[i] != kWaylandTitleColour && pixels[i] != plain[i];
        EXPECT_EQ(other, 0);
        EXPECT_EQ(pixels[12 * kWidth + kWidth - 4], kWaylandCloseColour) << "the close box";
    }
}

// The program's own font: "Resource Error", the box's title, drawn as wide
// as the font lays the line out, in the bar's height.
TEST(WaylandBar, TheBoxTitleInTheProgramsFontIsAsWideAsTheFontSays) {
    AppContext app{};
    rcPaintMessageBoxText(&app);
    const TkTextPainter* painter = tkTextPainter();
    ASSERT_NE(painter, nullptr);
    std::vector<uint32_t> pixels(400 * kHeight, 0);
    tkWaylandPaintBar(pixels.data(), 400, kHeight, "Resource Error", painter);
    int first = -1, last = -1, top = -1, bottom = -1;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < 400; ++x) {
            if (pixels[y * 400 + x] != kWaylandTitleColour) continue;
            if (first < 0 || x < first) first = x;
            last = std::max(last, x);
            if (top < 0) top = y;
            bottom = y;
        }
    const float advance = painter->width(painter->data, "Resource Error");
    tkSetTextPainter(nullptr);
    ASSERT_GE(first, 0) << "no title drawn";
    EXPECT_NEAR(first, 8, 2);
    // The line's advance holds the last glyph's spacing after its ink.
    EXPECT_LE(last - first, advance);
    EXPECT_GT(last - first, advance - 16);
    EXPECT_GT(top, 0);
    EXPECT_LT(bottom, kHeight - 1);
}
