// A picture for the image tests: every pixel different, so a row or a
// channel out of place shows.
#pragma once

#include <cstdint>

#include "base/rgb_image.h"

inline RgbImage rcTestGradient(int width, int height) {
    RgbImage image;
    image.width = width;
    image.height = height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            image.pixels.push_back(static_cast<uint8_t>(x * 7));
            image.pixels.push_back(static_cast<uint8_t>(y * 11));
            image.pixels.push_back(static_cast<uint8_t>((x + y) * 3));
        }
    return image;
}
