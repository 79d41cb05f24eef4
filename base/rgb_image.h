// RGB pictures as the tests and the benchmark handle them: the picture
// record, the turn from GL's bottom-up rows, the comparison with a reference
// within the one tolerance every picture check uses, and the difference
// picture that shows where a comparison failed. No GL and no file format
// here (PNG files: base/png_file.h).
#pragma once

#include <cstdint>
#include <vector>

// A pixel differs when one of its channels differs by more than this (of 255).
enum { RC_IMAGE_CHANNEL_TOLERANCE = 16 };
// A picture passes while at most this share of its pixels differ (0.1 %).
constexpr double RC_IMAGE_MAX_DIFFERING_SHARE = 0.001;

// 8-bit RGB, top row first, rows without padding.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height * 3
};

struct ImageComparison {
    bool sameSize;
    int worstDifference;   // largest channel difference, 0 .. 255 (255 when the sizes differ)
    long differingPixels;  // pixels with a channel difference above the tolerance
    double differingShare; // differingPixels / all pixels (1 when the sizes differ)
    bool pass;             // same size and differingShare <= maxShare
};

// Every caller passes RC_IMAGE_CHANNEL_TOLERANCE and
// RC_IMAGE_MAX_DIFFERING_SHARE; the tests also try other values.
ImageComparison rcCompareImages(const RgbImage* picture, const RgbImage* reference, int tolerance,
                                double maxShare);

// Turns a picture read bottom row first (as glReadPixels gives it) upside down.
void rcFlipRows(RgbImage* image);

// A picture of the reference's size: every pixel with a colour channel more
// than tolerance away from the reference is pure red; every other pixel is
// the reference in grey, dimmed, so the red stands out and the scene still
// shows where it is. Where the two pictures differ in size, the pixels
// outside the picture count as differing. With markRadius above 0, each
// differing pixel is also ringed in yellow: a square outline markRadius
// pixels out from it, max(1, markRadius / 4) thick, painted over grey only,
// so that a single red pixel can be found in a picture shown smaller than
// its size.
RgbImage rcDifferenceImage(const RgbImage* picture, const RgbImage* reference, int tolerance, int markRadius = 0);

// The ring's radius for a picture of that width: 4 pixels at 320, growing
// with the width so that the ring keeps its size on the page.
int rcDifferenceMarkRadius(int width);
