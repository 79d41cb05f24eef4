// A small raster canvas for the picture generator: shapes are described in a
// design space (x right, y up, in units that look square where the picture
// is finally shown) and painted by testing each texel centre, so a picture
// stretched onto a non-square panel can be drawn pre-squeezed.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

struct Colour {
    unsigned char red, green, blue, alpha;
};

struct Point2 {
    float x, y;
};

struct Segment2 {
    Point2 a, b;
};

// Raw texels, first row first (row 0 is texture t = 0, the top of the
// picture where it is shown).
struct Canvas {
    int width;
    int height;
    int channels; // 3 (RGB) or 4 (RGBA)
    std::vector<unsigned char> texels;
};

// How design space maps onto the canvas: design x = column / texelsPerUnitX
// and design y = (height - row) / texelsPerUnitY, so the bottom row sits at
// y = 0. A tiled view repeats design space with the canvas: a shape that
// crosses one edge comes back in at the opposite edge, so the picture tiles
// without seams.
struct CanvasView {
    float texelsPerUnitX;
    float texelsPerUnitY;
    int tiled;
};

// A fill that runs from one colour at design height yFrom to another at yTo
// (flat when both colours agree).
struct Paint {
    Colour from;
    Colour to;
    float yFrom;
    float yTo;
};

Paint rcFlatPaint(Colour colour);
Paint rcGradientPaint(Colour from, float yFrom, Colour to, float yTo);

Canvas rcMakeCanvas(int width, int height, int channels, Colour ground);
void rcSetTexel(Canvas* canvas, int column, int row, Colour colour);
Colour rcGetTexel(const Canvas* canvas, int column, int row);

// Design-space extent of the canvas.
float rcViewWidth(const Canvas* canvas, const CanvasView* view);
float rcViewHeight(const Canvas* canvas, const CanvasView* view);

// Distance from p to the segment.
float rcSegmentDistance(Point2 p, Segment2 segment);

// Paints every texel whose centre lies within radius of any segment.
void rcPaintStrokes(Canvas* canvas, const CanvasView* view, const std::vector<Segment2>& segments, float radius,
                    const Paint* paint);

// Paints one open polyline of the given half-width; a butt end stops square
// at that end point instead of rounding past it, so a stroke can continue
// another one without a seam.
void rcPaintPolylineStroke(Canvas* canvas, const CanvasView* view, const std::vector<Point2>& points, float radius,
                           const Paint* paint, int buttStart, int buttEnd);

// Paints every texel whose centre lies inside the closed polygon (even-odd).
void rcPaintPolygon(Canvas* canvas, const CanvasView* view, const std::vector<Point2>& polygon, const Paint* paint);

// Axis-aligned rectangle in design space.
void rcPaintRect(Canvas* canvas, const CanvasView* view, float x0, float y0, float x1, float y1, const Paint* paint);

// Appends to segments a polyline through points (open unless closed).
void rcAddPolyline(std::vector<Segment2>* segments, const std::vector<Point2>& points, int closed);

// Points of an elliptical arc from angle a0 to a1 (degrees, counter-clockwise
// positive) around centre, one point every few degrees.
std::vector<Point2> rcArcPoints(Point2 centre, float radiusX, float radiusY, float a0, float a1);

// Writes the texels to path as a headerless raw file; returns 1 on success.
int rcWriteCanvas(const Canvas* canvas, const std::string& path);
// Writes an RGBA canvas to path as a PNG file; returns 1 on success.
int rcWriteCanvasPng(const Canvas* canvas, const std::string& path);
