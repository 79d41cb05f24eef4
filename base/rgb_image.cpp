#include "base/rgb_image.h"

#include <algorithm>
#include <cstdlib>

ImageComparison rcCompareImages(const RgbImage* picture, const RgbImage* reference, int tolerance,
                                double maxShare) {
    ImageComparison result{false, 255, 0, 1.0, false};
    if (picture->width != reference->width || picture->height != reference->height ||
        picture->pixels.size() != reference->pixels.size())
        return result;
    result.sameSize = true;
    result.worstDifference = 0;
    size_t pixelCount = picture->pixels.size() / 3;
    for (size_t p = 0; p < pixelCount; ++p) {
        int worst = 0;
        for (size_t c = 0; c < 3; ++c) {
            int d = std::abs(static_cast<int>(picture->pixels[3 * p + c]) - static_cast<int>(reference->pixels[3 * p + c]));
            worst = std::max(worst, d);
        }
        result.worstDifference = std::max(result.worstDifference, worst);
        if (worst > tolerance) ++result.differingPixels;
    }
    result.differingShare = pixelCount > 0 ? static_cast<double>(result.differingPixels) / pixelCount : 0.0;
    result.pass = result.differingShare <= maxShare;
    return result;
}

void rcFlipRows(RgbImage* image) {
    size_t rowBytes = static_cast<size_t>(image->width) * 3;
    for (int top = 0, bottom = image->height - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(image->pixels.begin() + static_cast<long>(top * rowBytes),
                         image->pixels.begin() + static_cast<long>((top + 1) * rowBytes),
                         image->pixels.begin() + static_cast<long>(bottom * rowBytes));
}

RgbImage rcDifferenceImage(const RgbImage* picture, const RgbImage* reference, int tolerance) {
    RgbImage out;
    out.width = reference->width;
    out.height = reference->height;
    out.pixels.resize(reference->pixels.size());
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            size_t at = (static_cast<size_t>(y) * out.width + x) * 3;
            const uint8_t* ref = &reference->pixels[at];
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
                pixel[0] = pixel[1] = pixel[2] = static_cast<uint8_t>(24 + grey / 3);
            }
        }
    }
    return out;
}
