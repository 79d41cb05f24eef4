// The generator's own stroke lettering: each glyph is a few polylines on a
// grid with the baseline at y = 0 and the cap height at y = 6 (x-height 4,
// descenders to -2), painted later as round-ended strokes of any thickness.
#pragma once

#include <vector>

#include "tools/texgen_canvas.h"

// Advance of the text in grid units times scale: glyph widths plus spacing
// between neighbours (none after the last). Stroke thickness comes on top.
float textWidth(const char* text, float scale, float spacing);

// Appends the strokes of text to segments, its baseline starting at origin.
// Characters without a glyph advance like a space.
void addTextStrokes(std::vector<Segment2>* segments, const char* text, Point2 origin, float scale, float spacing);
