// PNG files of RGB pictures, through libpng. Built wherever libpng is: the
// Linux build, its tests and benchmark, and the picture generator (also the
// one a cross build compiles for the build machine); the Windows build of
// the program has no libpng and leaves this file out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/rgb_image.h"

// All three return false with a reason in *error.
bool rcWritePng(const std::string& path, const RgbImage* image, std::string* error);
// Writes 8-bit pixels with 3 (RGB) or 4 (RGBA) channels, top row first, rows
// without padding: the RGBA form keeps transparency, as the desktop icon needs.
bool rcWritePngPixels(const std::string& path, int width, int height, int channels, const uint8_t* pixels,
                      std::string* error);
// Reads 8-bit RGB or RGBA PNG files (alpha dropped); other formats are refused.
bool rcReadPng(const std::string& path, RgbImage* image, std::string* error);
// Reads the same files' pixels as they are stored: 3 (RGB) or 4 (RGBA)
// channels, top row first, rows without padding.
bool rcReadPngPixels(const std::string& path, int* width, int* height, int* channels, std::vector<uint8_t>* pixels,
                     std::string* error);
