/*
 * Builds a small stroke font in code: glyphFor gives each character an advance width and its
 * polylines in grid units. textWidth sums those advances, and addTextStrokes places each glyph at
 * a running x scaled from the origin and turns its polylines into open segments through
 * addPolyline. Both use the same advance rule, so a measured width matches where the strokes land,
 * except that textWidth adds no spacing after the last glyph. Glyphs are rebuilt on every lookup.
 */
#include "tools/texgen_font.h"

#include <cstring>

namespace {

// One glyph: its polylines in grid units, built point by point.
struct Glyph {
    float width;
    std::vector<std::vector<Point2>> lines;
};

// first is taken by value, so the caller's vector is not changed.
std::vector<Point2> join(std::vector<Point2> first, const std::vector<Point2>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// Stadium-shaped bowl: two half circles of radius r joined by straight sides,
// spanning x 0..2r and y bottom..top.
std::vector<Point2> stadium(float x, float bottom, float top, float r) {
    // The top arc runs from the right side over the top to the left, and the bottom arc carries on
    // underneath back to the right. The left side is the straight step between the two arcs; the
    // right side closes only if the caller repeats the first point.
    std::vector<Point2> points = arcPoints(Point2{x + r, top - r}, r, r, 0.0f, 180.0f);
    return join(points, arcPoints(Point2{x + r, bottom + r}, r, r, 180.0f, 360.0f));
}

Glyph glyphFor(char c) {
    switch (c) {
        case 'A': return {4.2f, {{{0, 0}, {2.1f, 6}, {4.2f, 0}}, {{0.75f, 2.1f}, {3.45f, 2.1f}}}};
        case 'D':
            // Stem, then the upper arc from the top to (4, 3.6), a straight drop to (4, 2.4), then
            // the lower arc back to (1.6, 0).
            return {4.0f, {join(join({{1.6f, 0}, {0, 0}, {0, 6}, {1.6f, 6}},
                                         arcPoints({1.6f, 3.6f}, 2.4f, 2.4f, 90.0f, 0.0f)),
                                  join({{4.0f, 2.4f}}, arcPoints({1.6f, 2.4f}, 2.4f, 2.4f, 0.0f, -90.0f)))}};
        case 'E': return {3.6f, {{{3.6f, 6}, {0, 6}, {0, 0}, {3.6f, 0}}, {{0, 3.1f}, {2.9f, 3.1f}}}};
        case 'G':
            return {4.0f, {join(join(arcPoints({2, 4}, 2, 2, 30.0f, 180.0f), arcPoints({2, 2}, 2, 2, 180.0f, 360.0f)),
                                  {{4, 2.9f}, {2.3f, 2.9f}})}};
        case 'K': return {4.0f, {{{0, 0}, {0, 6}}, {{4, 6}, {0, 2.2f}}, {{1.45f, 3.6f}, {4, 0}}}};
        // The foot reaches past the advance so a following V or O tucks in.
        case 'L': return {3.0f, {{{0, 6}, {0, 0}, {3.5f, 0}}}};
        case 'N': return {4.0f, {{{0, 0}, {0, 6}, {4, 0}, {4, 6}}}};
        case 'O': {
            std::vector<Point2> bowl = stadium(0, 0, 6, 2);
            // Repeating the first point draws the right-hand side and closes the bowl.
            bowl.push_back(bowl.front());
            return {4.0f, {bowl}};
        }
        case 'P':
            // The arc runs clockwise from the top of the bowl down to (2.3, 2.9), and the last
            // point returns to the stem at the same height.
            return {4.0f, {join(join({{0, 0}, {0, 6}, {2.3f, 6}}, arcPoints({2.3f, 4.45f}, 1.7f, 1.55f, 90.0f, -90.0f)),
                                  {{0, 2.9f}})}};
        case 'R':
            return {4.0f, {join(join({{0, 0}, {0, 6}, {2.3f, 6}}, arcPoints({2.3f, 4.45f}, 1.7f, 1.55f, 90.0f, -90.0f)),
                                  {{0, 2.9f}}),
                           {{2.1f, 2.9f}, {4, 0}}}};
        case 'S':
            return {4.0f, {join(arcPoints({2, 4.5f}, 1.95f, 1.5f, 25.0f, 270.0f),
                                  arcPoints({2, 1.5f}, 2.0f, 1.5f, 90.0f, -155.0f))}};
        case 'V': return {4.2f, {{{0, 6}, {2.1f, 0}, {4.2f, 6}}}};
        case 'Z': return {4.0f, {{{0.1f, 6}, {4, 6}, {0, 0}, {4, 0}}}};
        case 'e': {
            return {4.0f, {join({{0, 2}}, arcPoints({2, 2}, 2, 2, 0.0f, 320.0f))}};
        }
        // Sweeping from 180 to 0 gives the arch over the top, left to right, before the right leg
        // drops to the baseline.
        case 'n': return {4.0f, {{{0, 0}, {0, 4}}, join(arcPoints({2, 2}, 2, 2, 180.0f, 0.0f), {{4, 0}})}};
        case 'p': {
            std::vector<Point2> bowl = stadium(0, 0, 4, 2);
            bowl.push_back(bowl.front());
            return {4.0f, {{{0, 4}, {0, -2}}, bowl}};
        }
        // Unknown characters, including lowercase letters not listed and the space, have no lines
        // and advance 3 grid units.
        default: return {3.0f, {}};
    }
}

} // namespace

float textWidth(const char* text, float scale, float spacing) {
    float width = 0.0f;
    const size_t n = std::strlen(text);
    // Spacing is counted only between neighbours: "AE" at scale 1 with spacing 1 measures 4.2 + 1
    // + 3.6 = 8.8.
    for (size_t i = 0; i < n; ++i) width += glyphFor(text[i]).width * scale + (i + 1 < n ? spacing : 0.0f);
    return width;
}

void addTextStrokes(std::vector<Segment2>* segments, const char* text, Point2 origin, float scale, float spacing) {
    float x = origin.x;
    for (const char* c = text; *c != '\0'; ++c) {
        const Glyph glyph = glyphFor(*c);
        for (const std::vector<Point2>& line : glyph.lines) {
            std::vector<Point2> placed;
            for (const Point2& p : line) placed.push_back(Point2{x + p.x * scale, origin.y + p.y * scale});
            addPolyline(segments, placed, 0);
        }
        // Spacing is added after every glyph here, but nothing is drawn after the last one, so the
        // painted extent still matches textWidth.
        x += glyph.width * scale + spacing;
    }
}
