// Pictures of the benchmark: RGB images, their comparison with a reference
// within a tolerance, and PNG files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A pixel differs when one of its channels differs by more than this.
enum { RC_BENCH_CHANNEL_TOLERANCE = 16 };
// A picture passes while at most this share of its pixels differ.
constexpr double RC_BENCH_MAX_DIFFERING_SHARE = 0.001;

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

ImageComparison rcCompareImages(const RgbImage* picture, const RgbImage* reference, int tolerance,
                                double maxShare);

// Turns a picture read bottom row first (as glReadPixels gives it) upside down.
void rcFlipRows(RgbImage* image);

// Both return false with a reason in *error.
bool rcWritePng(const std::string& path, const RgbImage* image, std::string* error);
// Reads 8-bit RGB or RGBA PNG files (alpha dropped); other formats are refused.
bool rcReadPng(const std::string& path, RgbImage* image, std::string* error);
