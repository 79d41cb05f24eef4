#include "tools/texgen_pictures.h"

#include <algorithm>
#include <cmath>

#include "tools/texgen_font.h"

namespace {

// The generator draws in float.
constexpr float kPiFloat = static_cast<float>(kPi);

// One palette for every picture, so the emblems and logos read as a set.
constexpr Colour kKeyWhite{255, 255, 255, 255};
constexpr Colour kClear{0, 0, 0, 0};
constexpr Colour kInk{18, 22, 52, 255};
constexpr Colour kGoldLight{255, 222, 92, 255};
constexpr Colour kGoldDeep{236, 138, 20, 255};
constexpr Colour kRed{204, 32, 38, 255};
constexpr Colour kRedDark{120, 14, 22, 255};
constexpr Colour kCream{250, 242, 218, 255};
constexpr Colour kSteelDark{70, 74, 84, 255};
constexpr Colour kSteel{150, 156, 168, 255};
constexpr Colour kSteelLight{206, 212, 222, 255};

// The carriage side panels are about 2.91 times as wide as they are tall
// (0.06 long, 0.0206 from rim to waist line), so both carriage pictures are
// drawn in a 256 x 88 design space that looks square on the panel.
constexpr float kPanelAspect = 2.9104f;

// ---------------------------------------------------------------------------
// Coaster-track emblem: a straight run that rises into a vertical loop,
// crosses under itself and runs on.

struct LoopPath {
    std::vector<Point2> points; // run in, the loop, run out
    size_t overFrom;            // first point of the part that passes over the run in
};

// The loop is a trochoid: x = xs + c·θ + rx·sin θ, y = y0 + r·(1 − cos θ) for
// θ in [0, 2π]; with c small it closes over itself like a ride's loop, a
// little taller than wide.
LoopPath loopPath(float xStart, float xEnd, float y0, float loopCentreX, float r, float c) {
    LoopPath path;
    const float xs = loopCentreX - kPiFloat * c;
    const float rx = r + c * kPiFloat * 0.25f;
    path.points.push_back(Point2{xStart, y0});
    const int steps = 120;
    for (int i = 0; i <= steps; ++i) {
        const float theta = 2.0f * kPiFloat * static_cast<float>(i) / static_cast<float>(steps);
        if (i == steps * 5 / 8) path.overFrom = path.points.size();
        path.points.push_back(Point2{xs + c * theta + rx * std::sin(theta), y0 + r * (1.0f - std::cos(theta))});
    }
    path.points.push_back(Point2{xEnd, y0});
    return path;
}

float polylineLength(const std::vector<Point2>& points, size_t end) {
    float length = 0.0f;
    for (size_t i = 1; i < end && i < points.size(); ++i) {
        length += std::hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y);
    }
    return length;
}

// The polyline moved sideways by offset (left of the direction of travel).
std::vector<Point2> offsetPolyline(const std::vector<Point2>& points, float offset) {
    std::vector<Point2> moved;
    for (size_t i = 0; i < points.size(); ++i) {
        const Point2 a = points[i == 0 ? 0 : i - 1];
        const Point2 b = points[i + 1 < points.size() ? i + 1 : i];
        const float length = std::hypot(b.x - a.x, b.y - a.y);
        const float nx = length > 0.0f ? -(b.y - a.y) / length : 0.0f;
        const float ny = length > 0.0f ? (b.x - a.x) / length : 0.0f;
        moved.push_back(Point2{points[i].x + nx * offset, points[i].y + ny * offset});
    }
    return moved;
}

// Cross-ties every spacing units along the polyline, the first firstAt from
// its start, each 2·halfLength long.
std::vector<Segment2> ties(const std::vector<Point2>& points, float spacing, float firstAt, float halfLength) {
    std::vector<Segment2> ties;
    float carried = firstAt;
    for (size_t i = 1; i < points.size(); ++i) {
        const Point2 a = points[i - 1];
        const Point2 b = points[i];
        const float length = std::hypot(b.x - a.x, b.y - a.y);
        if (length <= 0.0f) continue;
        const float nx = -(b.y - a.y) / length;
        const float ny = (b.x - a.x) / length;
        float along = carried;
        while (along < length) {
            const Point2 p{a.x + (b.x - a.x) * along / length, a.y + (b.y - a.y) * along / length};
            ties.push_back(Segment2{Point2{p.x - nx * halfLength, p.y - ny * halfLength},
                                    Point2{p.x + nx * halfLength, p.y + ny * halfLength}});
            along += spacing;
        }
        carried = along - length;
    }
    return ties;
}

struct TrackStyle {
    float bedRadius;
    float railOffset;
    float railRadius;
    float tieSpacing; // 0: no ties
    float gap;        // clear margin where the run out passes over the run in
    Paint bed;
    Paint tie;
    Paint rail;
    Paint ground;
};

// Paints a stretch of track along points; tieFrom is how far along the whole
// track the stretch starts, so ties keep their spacing across stretches.
void paintTrackPart(Canvas* canvas, const CanvasView* view, const std::vector<Point2>& points, float tieFrom,
                      int buttStart, int buttEnd, const TrackStyle* style) {
    paintPolylineStroke(canvas, view, points, style->bedRadius, &style->bed, buttStart, buttEnd);
    if (style->tieSpacing > 0.0f) {
        const float firstAt = std::fmod(std::fmod(style->tieSpacing * 0.5f - tieFrom, style->tieSpacing) +
                                            style->tieSpacing, style->tieSpacing);
        paintStrokes(canvas, view, ties(points, style->tieSpacing, firstAt, style->railOffset + style->railRadius),
                       style->railRadius * 0.8f, &style->tie);
    }
    for (float side : {1.0f, -1.0f}) {
        paintPolylineStroke(canvas, view, offsetPolyline(points, side * style->railOffset), style->railRadius,
                              &style->rail, buttStart, buttEnd);
    }
}

void paintLoopTrack(Canvas* canvas, const CanvasView* view, const LoopPath* path, const TrackStyle* style) {
    paintTrackPart(canvas, view, path->points, 0.0f, 0, 0, style);
    // Paint the falling side and the run out again over a clear margin, so the
    // crossing reads as one track passing over the other. The stretch starts
    // square, continuing the track already painted.
    const long from = static_cast<long>(path->overFrom);
    const std::vector<Point2> over(path->points.begin() + from, path->points.end());
    paintPolylineStroke(canvas, view, over, style->bedRadius + style->gap, &style->ground, 1, 0);
    paintTrackPart(canvas, view, over, polylineLength(path->points, path->overFrom + 1), 1, 0, style);
    // On the outside of the bend the margin bites into the track just before
    // the joint; paint that short stretch again, ending square at the joint.
    const long back = 8;
    const std::vector<Point2> mend(path->points.begin() + from - back, path->points.begin() + from + 1);
    paintTrackPart(canvas, view, mend, polylineLength(path->points, path->overFrom - back + 1), 1, 1, style);
}

// ---------------------------------------------------------------------------
// Lettering: an optional drop shadow, an outline, then the gradient fill.

struct LetterStyle {
    float scale;
    float spacing;
    float radius;
    float outline;
    Point2 shadowOffset; // (0, 0): no shadow
    Paint fill;
    Paint edge;
    Paint shadow;
};

// Paints text centred on centreX with its baseline at baseline.
void paintText(Canvas* canvas, const CanvasView* view, const char* text, float centreX, float baseline,
                 const LetterStyle* style) {
    const float width = textWidth(text, style->scale, style->spacing);
    std::vector<Segment2> strokes;
    addTextStrokes(&strokes, text, Point2{centreX - width * 0.5f, baseline}, style->scale, style->spacing);
    if (style->shadowOffset.x != 0.0f || style->shadowOffset.y != 0.0f) {
        std::vector<Segment2> shadow = strokes;
        for (Segment2& s : shadow) {
            s.a.x += style->shadowOffset.x;
            s.a.y += style->shadowOffset.y;
            s.b.x += style->shadowOffset.x;
            s.b.y += style->shadowOffset.y;
        }
        paintStrokes(canvas, view, shadow, style->radius + style->outline, &style->shadow);
    }
    paintStrokes(canvas, view, strokes, style->radius + style->outline, &style->edge);
    paintStrokes(canvas, view, strokes, style->radius, &style->fill);
}

// Rounded rectangle outline points, counter-clockwise.
std::vector<Point2> roundedRect(float x0, float y0, float x1, float y1, float r) {
    std::vector<Point2> points;
    const auto add = [&points](const std::vector<Point2>& arc) { points.insert(points.end(), arc.begin(), arc.end()); };
    add(arcPoints(Point2{x1 - r, y0 + r}, r, r, -90.0f, 0.0f));
    add(arcPoints(Point2{x1 - r, y1 - r}, r, r, 0.0f, 90.0f));
    add(arcPoints(Point2{x0 + r, y1 - r}, r, r, 90.0f, 180.0f));
    add(arcPoints(Point2{x0 + r, y0 + r}, r, r, 180.0f, 270.0f));
    return points;
}

} // namespace

// ---------------------------------------------------------------------------

Canvas makeTrackPicture() {
    // Across the ribbon (columns, s) two tubular rails on a dark deck; along it
    // (rows, t) two sleepers per repeat. The outer columns are deck on both
    // sides and the sleeper period divides the height, so the picture tiles.
    const int size = 128;
    const Colour deck{52, 55, 62, 255};
    const Colour sleeper{118, 70, 44, 255};
    const Colour sleeperTop{160, 104, 66, 255};
    const Colour sleeperShadow{74, 42, 28, 255};
    const Colour plate{40, 42, 48, 255};
    Canvas canvas = makeCanvas(size, size, 3, deck);

    const int period = 64;
    const int sleeperRows = 20;
    const int railCentres[2] = {30, 97};
    const int railHalf = 8;
    for (int row = 0; row < size; ++row) {
        const int phase = (row + period - 22) % period; // first sleeper starts at row 22
        const bool inSleeper = phase < sleeperRows;
        for (int column = 0; column < size; ++column) {
            Colour c = deck;
            if (inSleeper && column >= 8 && column < size - 8) {
                c = phase < 3 ? sleeperTop : (phase >= sleeperRows - 3 ? sleeperShadow : sleeper);
                // Faint grain lines along the sleeper.
                if (phase >= 3 && phase < sleeperRows - 3 && (phase == 8 || phase == 13)) c = mixColours(c, sleeperShadow, 0.45f);
                for (int rail : railCentres) {
                    if (std::abs(column - rail) <= railHalf + 3 && phase >= 4 && phase < sleeperRows - 4) c = plate;
                }
            }
            for (int rail : railCentres) {
                const int offset = column - rail;
                if (offset < -railHalf || offset >= railHalf) continue;
                // A tube lit from the upper left: dark rims, a bright crest.
                const float u = (static_cast<float>(offset) + 0.5f) / static_cast<float>(railHalf); // -1 .. 1
                const float light = std::clamp(1.0f - std::fabs(u + 0.25f) * 1.15f, 0.0f, 1.0f);
                c = light > 0.75f ? mixColours(kSteelLight, Colour{250, 250, 252, 255}, (light - 0.75f) * 4.0f)
                                  : mixColours(kSteelDark, kSteelLight, light / 0.75f);
            }
            setTexel(&canvas, column, row, c);
        }
    }
    return canvas;
}

Canvas makeSupportPicture() {
    // One repeat covers 0.06 across by 0.025 up the panel, so design space is
    // 2.4 x 1. Chords run up both edges, a strut crosses at the repeat seam
    // and an X brace fills each bay; everything else is key white.
    Canvas canvas = makeCanvas(128, 128, 3, kKeyWhite);
    const CanvasView view{128.0f / 2.4f, 128.0f, 1};
    const float chordHalf = 0.17f;
    const float strutHalf = 0.075f;
    const float braceRadius = 0.075f;
    const float rim = 0.035f;

    std::vector<Segment2> braces;
    braces.push_back(Segment2{{0.0f, 0.0f}, {2.4f, 1.0f}});
    braces.push_back(Segment2{{0.0f, 1.0f}, {2.4f, 0.0f}});
    const Paint dark = flatPaint(kSteelDark);
    const Paint body = flatPaint(kSteel);
    const Paint light = flatPaint(kSteelLight);

    // Dark rims first, then the bodies over them, so every member has an edge.
    paintStrokes(&canvas, &view, braces, braceRadius + rim, &dark);
    paintRect(&canvas, &view, -chordHalf - rim, -1.0f, chordHalf + rim, 2.0f, &dark);
    paintRect(&canvas, &view, -1.0f, -strutHalf - rim, 3.4f, strutHalf + rim, &dark);
    paintStrokes(&canvas, &view, braces, braceRadius, &body);
    paintRect(&canvas, &view, -chordHalf, -1.0f, chordHalf, 2.0f, &body);
    paintRect(&canvas, &view, -1.0f, -strutHalf, 3.4f, strutHalf, &body);
    // A highlight down each chord's face and along the strut.
    paintRect(&canvas, &view, -chordHalf * 0.55f, -1.0f, -chordHalf * 0.1f, 2.0f, &light);
    paintRect(&canvas, &view, -1.0f, strutHalf * 0.2f, 3.4f, strutHalf * 0.6f, &light);
    return canvas;
}

Canvas makeKelvardsPicture() {
    Canvas canvas = makeCanvas(256, 256, 3, kKeyWhite);
    const CanvasView view{1.0f, kPanelAspect, 0};
    const float height = viewHeight(&canvas, &view); // about 88

    const LoopPath path = loopPath(7.0f, 249.0f, 13.0f, 40.0f, 27.0f, 8.0f);
    const TrackStyle track{5.2f, 2.6f, 1.2f, 0.0f, 1.8f, flatPaint(kInk), flatPaint(kInk),
                           flatPaint(kGoldLight), flatPaint(kKeyWhite)};
    paintLoopTrack(&canvas, &view, &path, &track);

    const LetterStyle letters{4.6f, 5.2f, 2.7f, 1.9f, {0.0f, 0.0f},
                              gradientPaint(kGoldLight, height * 0.72f, kGoldDeep, height * 0.36f),
                              flatPaint(kInk), flatPaint(kInk)};
    paintText(&canvas, &view, "KELVARDS", 161.0f, 31.0f, &letters);
    return canvas;
}

Canvas makeOpenGLBadgePicture() {
    Canvas canvas = makeCanvas(256, 128, 3, kKeyWhite);
    const CanvasView view{1.0f, kPanelAspect / 2.0f, 0};

    const std::vector<Point2> badge = roundedRect(16.0f, 10.0f, 240.0f, 78.0f, 18.0f);
    const Paint ink = flatPaint(kInk);
    const Paint red = gradientPaint(kRed, 70.0f, kRedDark, 14.0f);
    const Paint gold = flatPaint(kGoldLight);
    std::vector<Segment2> rim;
    addPolyline(&rim, badge, 1);
    paintStrokes(&canvas, &view, rim, 5.0f, &ink);
    paintPolygon(&canvas, &view, badge, &red);
    paintStrokes(&canvas, &view, rim, 2.2f, &gold);

    const LetterStyle letters{5.0f, 6.0f, 2.8f, 1.6f, {0.0f, 0.0f}, flatPaint(kCream), flatPaint(kInk),
                              flatPaint(kInk)};
    paintText(&canvas, &view, "OpenGL", 128.0f, 31.0f, &letters);
    return canvas;
}

Canvas makeLowerBandPicture() {
    // Shown on the band's black ground, about twice as wide as tall.
    Canvas canvas = makeCanvas(256, 128, 4, kClear);
    const CanvasView view{1.0f, 1.0f, 0};

    const LoopPath path = loopPath(10.0f, 246.0f, 58.0f, 128.0f, 27.0f, 7.0f);
    const TrackStyle track{6.8f, 3.9f, 1.4f, 5.0f, 2.6f, flatPaint(kRed), flatPaint(kRedDark),
                           flatPaint(kCream), flatPaint(kClear)};
    paintLoopTrack(&canvas, &view, &path, &track);

    const LetterStyle letters{5.0f, 6.0f, 2.9f, 1.6f, {0.0f, 0.0f},
                              gradientPaint(kGoldLight, 38.0f, kGoldDeep, 12.0f), flatPaint(kRed),
                              flatPaint(kRed)};
    paintText(&canvas, &view, "KELVARDS", 128.0f, 12.0f, &letters);
    return canvas;
}

Canvas makeUpperBandPicture() {
    // Stretched over the middle half of a band that is usually three times
    // as wide as tall, so the lettering is drawn 1.6 times narrower.
    Canvas canvas = makeCanvas(256, 128, 4, kClear);
    const CanvasView view{1.0f / 1.6f, 1.0f, 0};
    const float width = viewWidth(&canvas, &view);

    const LetterStyle letters{8.8f, 9.0f, 4.4f, 2.4f, {4.0f, -4.0f},
                              gradientPaint(kGoldLight, 90.0f, kGoldDeep, 34.0f), flatPaint(kRed),
                              flatPaint(kRedDark)};
    paintText(&canvas, &view, "ZARELLOOP", width * 0.5f, 34.0f, &letters);

    // A run of track underlines the name.
    const std::vector<Point2> run{{22.0f, 14.0f}, {width - 22.0f, 14.0f}};
    const TrackStyle track{5.5f, 3.2f, 1.3f, 11.0f, 0.0f, flatPaint(kRed), flatPaint(kRedDark),
                           flatPaint(kCream), flatPaint(kClear)};
    paintTrackPart(&canvas, &view, run, 0.0f, 0, 0, &track);
    return canvas;
}

Canvas makeIcon() {
    // A rounded tile of evening sky over a green ground, with the looping
    // track of the emblems standing on it.
    const int size = 128;
    Canvas canvas = makeCanvas(size, size, 4, kClear);
    const CanvasView view{1.0f, 1.0f, 0};
    const float edge = 4.0f, tileTop = static_cast<float>(size) - edge, corner = 22.0f, groundTop = 36.0f;

    const std::vector<Point2> tile = roundedRect(edge, edge, tileTop, tileTop, corner);
    const Paint sky = gradientPaint(Colour{38, 62, 140, 255}, tileTop, Colour{150, 196, 236, 255}, groundTop);
    paintPolygon(&canvas, &view, tile, &sky);
    // The ground follows the tile's lower corners and is flat on top.
    std::vector<Point2> ground = tile;
    for (Point2& p : ground) p.y = std::min(p.y, groundTop);
    const Paint grass = gradientPaint(Colour{92, 156, 64, 255}, groundTop, Colour{40, 96, 38, 255}, edge);
    paintPolygon(&canvas, &view, ground, &grass);

    const LoopPath path = loopPath(10.0f, 118.0f, groundTop - 6.0f, 64.0f, 30.0f, 6.0f);
    const TrackStyle track{6.0f, 3.3f, 1.5f, 0.0f, 2.2f, flatPaint(kInk), flatPaint(kInk), flatPaint(kGoldLight),
                           flatPaint(Colour{116, 168, 226, 255})};
    paintLoopTrack(&canvas, &view, &path, &track);

    // A dark rim keeps the tile apart from any background.
    std::vector<Segment2> rim;
    addPolyline(&rim, tile, 1);
    const Paint ink = flatPaint(kInk);
    paintStrokes(&canvas, &view, rim, 1.6f, &ink);
    return canvas;
}
