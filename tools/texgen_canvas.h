// A small raster canvas for the picture generator: shapes are described in a
// design space (x right, y up, in units that look square where the picture
// is finally shown) and painted by testing each texel centre, so a picture
// stretched onto a non-square panel can be drawn pre-squeezed.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

constexpr double kPi = 3.14159265358979323846;

struct Colour {
    unsigned char red, green, blue, alpha;
};

// The colour a fraction f of the way from a to b, each channel rounded.
Colour mixColours(Colour a, Colour b, float f);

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

Paint flatPaint(Colour colour);
Paint gradientPaint(Colour from, float yFrom, Colour to, float yTo);

Canvas makeCanvas(int width, int height, int channels, Colour ground);
void setTexel(Canvas* canvas, int column, int row, Colour colour);
Colour getTexel(const Canvas* canvas, int column, int row);

// Design-space extent of the canvas.
float viewWidth(const Canvas* canvas, const CanvasView* view);
float viewHeight(const Canvas* canvas, const CanvasView* view);

// Distance from p to the segment.
float segmentDistance(Point2 p, Segment2 segment);

// Paints every texel whose centre lies within radius of any segment.
void paintStrokes(Canvas* canvas, const CanvasView* view, const std::vector<Segment2>& segments, float radius,
                    const Paint* paint);

// Paints one open polyline of the given half-width; a butt end stops square
// at that end point instead of rounding past it, so a stroke can continue
// another one without a seam.
void paintPolylineStroke(Canvas* canvas, const CanvasView* view, const std::vector<Point2>& points, float radius,
                           const Paint* paint, int buttStart, int buttEnd);

// Paints every texel whose centre lies inside the closed polygon (even-odd).
void paintPolygon(Canvas* canvas, const CanvasView* view, const std::vector<Point2>& polygon, const Paint* paint);

// Axis-aligned rectangle in design space.
void paintRect(Canvas* canvas, const CanvasView* view, float x0, float y0, float x1, float y1, const Paint* paint);

// Appends to segments a polyline through points (open unless closed).
void addPolyline(std::vector<Segment2>* segments, const std::vector<Point2>& points, int closed);

// Points of an elliptical arc from angle a0 to a1 (degrees, counter-clockwise
// positive) around centre, one point every few degrees.
std::vector<Point2> arcPoints(Point2 centre, float radiusX, float radiusY, float a0, float a1);

// Writes the texels to path as a headerless raw file; returns 1 on success.
int writeCanvas(const Canvas* canvas, const std::string& path);
