/*
 * Builds the difference picture by walking the reference pixel by pixel. A pixel turns red when it
 * lies outside the picture or when any channel differs by more than tolerance; otherwise it
 * becomes a dimmed grey of the reference. The result always has the reference's size.
 */
#include "bench/program/bench_difference.h"

#include <cstdlib>

RgbImage rcDifferenceImage(const RgbImage* picture, const RgbImage* reference, int tolerance) {
    RgbImage out;
    out.width = reference->width;
    out.height = reference->height;
    out.pixels.resize(reference->pixels.size());
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            size_t at = (static_cast<size_t>(y) * out.width + x) * 3;
            const uint8_t* ref = &reference->pixels[at];
            // A smaller picture shows as red bands along the right and bottom. Any extra pixels of
            // a larger picture are never looked at.
            bool differs = x >= picture->width || y >= picture->height;
            if (!differs) {
                const uint8_t* got = &picture->pixels[(static_cast<size_t>(y) * picture->width + x) * 3];
                for (int c = 0; c < 3; ++c)
                    if (std::abs(got[c] - ref[c]) > tolerance) differs = true;
            }
            uint8_t* pixel = &out.pixels[at];
            if (differs) {
                pixel[0] = 255;
                pixel[1] = 0;
                pixel[2] = 0;
            } else {
                // A third of the grey level, lifted a little off black.
                int grey = (ref[0] * 30 + ref[1] * 59 + ref[2] * 11) / 100;
                // White gives grey 255 and a pixel of 24 + 85 = 109; black gives 24.
                pixel[0] = pixel[1] = pixel[2] = static_cast<uint8_t>(24 + grey / 3);
            }
        }
    }
    return out;
}
