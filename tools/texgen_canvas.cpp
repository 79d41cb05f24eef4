/*
 * Rasterises shapes described in design space onto a byte canvas by point sampling. Each shape
 * painter builds an inside test and hands it to paintWhere, which walks every texel, maps its
 * centre into design coordinates through the view's scales, and colours each hit from the paint's
 * gradient. Texels sit in one row-major vector, and in this file they are written only through
 * setTexel, which clips out-of-range coordinates and writes alpha only on four-channel canvases.
 * The polyline, arc and segment-distance helpers build the geometry the painters test against, and
 * writeCanvas dumps the bytes unchanged.
 */
#include "tools/texgen_canvas.h"

#include <algorithm>
#include <cmath>

namespace {

// Straight-line mix per channel; an f outside 0..1 extrapolates, so the clamp keeps the value in
// 0..255 before rounding. Example: a 100, b 200, f 0.25 gives 125.
unsigned char mixByte(unsigned char a, unsigned char b, float f) {
    const float v = static_cast<float>(a) + (static_cast<float>(b) - static_cast<float>(a)) * f;
    return static_cast<unsigned char>(std::lround(std::clamp(v, 0.0f, 255.0f)));
}

Colour paintColour(const Paint* paint, float y) {
    // Equal heights would divide by zero, so such a paint is just its from colour; flatPaint
    // relies on this by setting both heights to 0.
    if (paint->yTo == paint->yFrom) return paint->from;
    // The clamp holds the end colours beyond either height, and the ratio works whichever way
    // round the heights are: yFrom 70, yTo 14, y 42 gives f 0.5.
    const float f = std::clamp((y - paint->yFrom) / (paint->yTo - paint->yFrom), 0.0f, 1.0f);
    return mixColours(paint->from, paint->to, f);
}

// Rows are flipped so that row 0 lands near the top. With height 128 and 1 texel per unit, row 127
// maps to y 0.5 and row 0 maps to y 127.5.
Point2 texelCentre(const Canvas* canvas, const CanvasView* view, int column, int row) {
    return Point2{(static_cast<float>(column) + 0.5f) / view->texelsPerUnitX,
                  (static_cast<float>(canvas->height - row) - 0.5f) / view->texelsPerUnitY};
}

// Calls inside(p) for the texel centre and, on a tiled view, for its copies
// one tile away in every direction; paints the texel when any is inside.
template <typename Inside>
void paintWhere(Canvas* canvas, const CanvasView* view, const Paint* paint, Inside inside) {
    const float w = viewWidth(canvas, view);
    const float h = viewHeight(canvas, view);
    // A tiled view tests nine positions (the centre and its eight neighbours one tile away); an
    // untiled view tests the centre alone.
    const int reach = view->tiled ? 1 : 0;
    for (int row = 0; row < canvas->height; ++row) {
        for (int column = 0; column < canvas->width; ++column) {
            const Point2 centre = texelCentre(canvas, view, column, row);
            bool hit = false;
            // Both loops stop at the first hit, so the remaining copies are not tested.
            for (int dy = -reach; dy <= reach && !hit; ++dy) {
                for (int dx = -reach; dx <= reach && !hit; ++dx) {
                    hit = inside(Point2{centre.x + static_cast<float>(dx) * w, centre.y + static_cast<float>(dy) * h});
                }
            }
            // The colour comes from the texel's own centre, not from the shifted copy that hit, so
            // a gradient does not jump across tile edges.
            if (hit) setTexel(canvas, column, row, paintColour(paint, centre.y));
        }
    }
}

} // namespace

Colour mixColours(Colour a, Colour b, float f) {
    return Colour{mixByte(a.red, b.red, f), mixByte(a.green, b.green, f), mixByte(a.blue, b.blue, f),
                  mixByte(a.alpha, b.alpha, f)};
}

Paint flatPaint(Colour colour) { return Paint{colour, colour, 0.0f, 0.0f}; }

Paint gradientPaint(Colour from, float yFrom, Colour to, float yTo) { return Paint{from, to, yFrom, yTo}; }

// The size is multiplied in size_t so that a large width × height × channels does not overflow
// int.
Canvas makeCanvas(int width, int height, int channels, Colour ground) {
    Canvas canvas{width, height, channels,
                  std::vector<unsigned char>(static_cast<size_t>(width) * static_cast<size_t>(height) *
                                             static_cast<size_t>(channels))};
    // Every texel is written once, so the ground colour, including alpha on four-channel canvases,
    // fills the whole picture before any shape is painted.
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) setTexel(&canvas, column, row, ground);
    }
    return canvas;
}

void setTexel(Canvas* canvas, int column, int row, Colour colour) {
    // Coordinates off the canvas are ignored silently, so callers may hand in texels that fall
    // outside it.
    if (column < 0 || row < 0 || column >= canvas->width || row >= canvas->height) return;
    unsigned char* texel =
        canvas->texels.data() + (static_cast<size_t>(row) * static_cast<size_t>(canvas->width) +
                                 static_cast<size_t>(column)) *
                                    static_cast<size_t>(canvas->channels);
    texel[0] = colour.red;
    texel[1] = colour.green;
    texel[2] = colour.blue;
    if (canvas->channels == 4) texel[3] = colour.alpha;
}

// Unlike setTexel, this does no bounds check, so the column and row must already be on the canvas;
// three-channel canvases report alpha 255.
Colour getTexel(const Canvas* canvas, int column, int row) {
    const unsigned char* texel =
        canvas->texels.data() + (static_cast<size_t>(row) * static_cast<size_t>(canvas->width) +
                                 static_cast<size_t>(column)) *
                                    static_cast<size_t>(canvas->channels);
    return Colour{texel[0], texel[1], texel[2], canvas->channels == 4 ? texel[3] : static_cast<unsigned char>(255)};
}

float viewWidth(const Canvas* canvas, const CanvasView* view) {
    return static_cast<float>(canvas->width) / view->texelsPerUnitX;
}

float viewHeight(const Canvas* canvas, const CanvasView* view) {
    return static_cast<float>(canvas->height) / view->texelsPerUnitY;
}

float segmentDistance(Point2 p, Segment2 segment) {
    const float dx = segment.b.x - segment.a.x;
    const float dy = segment.b.y - segment.a.y;
    const float lengthSquared = dx * dx + dy * dy;
    // f is where the nearest point lies along the segment, clamped to its ends; a zero-length
    // segment keeps f 0 and measures to a. Example: a (0,0), b (4,0), p (6,3) gives raw f 1.5,
    // clamped to 1, so the distance is hypot(2,3).
    float f = 0.0f;
    if (lengthSquared > 0.0f) {
        f = std::clamp(((p.x - segment.a.x) * dx + (p.y - segment.a.y) * dy) / lengthSquared, 0.0f, 1.0f);
    }
    return std::hypot(p.x - (segment.a.x + f * dx), p.y - (segment.a.y + f * dy));
}

namespace {

// Where p projects onto the segment's line: 0 at a, 1 at b.
float segmentProjection(Point2 p, Segment2 segment) {
    const float dx = segment.b.x - segment.a.x;
    const float dy = segment.b.y - segment.a.y;
    const float lengthSquared = dx * dx + dy * dy;
    // A zero-length segment answers 0.5, which passes neither butt test (below 0 or above 1).
    return lengthSquared > 0.0f ? ((p.x - segment.a.x) * dx + (p.y - segment.a.y) * dy) / lengthSquared : 0.5f;
}

} // namespace

void paintPolylineStroke(Canvas* canvas, const CanvasView* view, const std::vector<Point2>& points, float radius,
                           const Paint* paint, int buttStart, int buttEnd) {
    std::vector<Segment2> segments;
    // Fewer than two points give no segments, and then nothing is painted.
    addPolyline(&segments, points, 0);
    if (segments.empty()) return;
    // Length along the polyline from its start to each segment's start, and
    // from each segment's end to the polyline's end.
    std::vector<float> fromStart(segments.size());
    std::vector<float> toEnd(segments.size());
    float along = 0.0f;
    // Running sums forward: segment lengths 3, 4, 5 give fromStart values 0, 3, 7.
    for (size_t i = 0; i < segments.size(); ++i) {
        fromStart[i] = along;
        along += std::hypot(segments[i].b.x - segments[i].a.x, segments[i].b.y - segments[i].a.y);
    }
    float back = 0.0f;
    // The index counts down without wrapping below zero; the same lengths 3, 4, 5 give toEnd
    // values 9, 5, 0.
    for (size_t i = segments.size(); i-- > 0;) {
        toEnd[i] = back;
        back += std::hypot(segments[i].b.x - segments[i].a.x, segments[i].b.y - segments[i].a.y);
    }
    paintWhere(canvas, view, paint, [&](Point2 p) {
        // A butt end cuts along the line square to the end segment; the
        // rounded joints of the segments near that end stop there too.
        const bool behindStart = buttStart && segmentProjection(p, segments.front()) < 0.0f;
        const bool beyondEnd = buttEnd && segmentProjection(p, segments.back()) > 1.0f;
        for (size_t i = 0; i < segments.size(); ++i) {
            // Behind the start line, every segment that begins within two radii of the start is
            // dropped, so neither its rounded end nor its joint cap leaks past the butt. The first
            // segment is always dropped there.
            if (behindStart && fromStart[i] < 2.0f * radius) continue;
            if (beyondEnd && toEnd[i] < 2.0f * radius) continue;
            if (segmentDistance(p, segments[i]) <= radius) return true;
        }
        return false;
    });
}

void paintStrokes(Canvas* canvas, const CanvasView* view, const std::vector<Segment2>& segments, float radius,
                    const Paint* paint) {
    paintWhere(canvas, view, paint, [&](Point2 p) {
        for (const Segment2& segment : segments) {
            if (segmentDistance(p, segment) <= radius) return true;
        }
        return false;
    });
}

void paintPolygon(Canvas* canvas, const CanvasView* view, const std::vector<Point2>& polygon, const Paint* paint) {
    paintWhere(canvas, view, paint, [&](Point2 p) {
        bool inside = false;
        const size_t n = polygon.size();
        // Even-odd crossing test in which j trails i, so the first edge tested runs from the last
        // vertex to the first. Horizontal edges fail the first comparison, so the division never
        // sees zero; an empty polygon paints nothing.
        for (size_t i = 0, j = n - 1; i < n; j = i++) {
            const Point2 a = polygon[i];
            const Point2 b = polygon[j];
            if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
        }
        return inside;
    });
}

void paintRect(Canvas* canvas, const CanvasView* view, float x0, float y0, float x1, float y1, const Paint* paint) {
    // The bounds are half-open, so two rectangles that share an edge never both claim a texel
    // centre on it.
    paintWhere(canvas, view, paint, [&](Point2 p) { return p.x >= x0 && p.x < x1 && p.y >= y0 && p.y < y1; });
}

void addPolyline(std::vector<Segment2>* segments, const std::vector<Point2>& points, int closed) {
    for (size_t i = 1; i < points.size(); ++i) segments->push_back(Segment2{points[i - 1], points[i]});
    // The closing edge is added only for three or more points, so a two-point line is not doubled
    // back on itself.
    if (closed && points.size() > 2) segments->push_back(Segment2{points.back(), points.front()});
}

std::vector<Point2> arcPoints(Point2 centre, float radiusX, float radiusY, float a0, float a1) {
    // At least one step per 6 degrees and never fewer than 2 steps; 0 to 90 gives 15 steps and 16
    // points, both ends included. The sweep follows the sign of a1 − a0, so an a1 smaller than a0
    // runs clockwise.
    const int steps = std::max(2, static_cast<int>(std::ceil(std::fabs(a1 - a0) / 6.0f)));
    std::vector<Point2> points;
    for (int i = 0; i <= steps; ++i) {
        const double angle = (a0 + (a1 - a0) * static_cast<float>(i) / static_cast<float>(steps)) * kPi / 180.0;
        points.push_back(Point2{centre.x + radiusX * static_cast<float>(std::cos(angle)),
                                centre.y + radiusY * static_cast<float>(std::sin(angle))});
    }
    return points;
}

int writeCanvas(const Canvas* canvas, const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return 0;
    const size_t written = std::fwrite(canvas->texels.data(), 1, canvas->texels.size(), file);
    // The file is closed even after a short write; the result is 1 only when every byte was
    // written and the close succeeded.
    const int closed = std::fclose(file) == 0;
    return written == canvas->texels.size() && closed ? 1 : 0;
}
