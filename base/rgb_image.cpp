/*
 * Compares two RGB pictures pixel by pixel and builds a picture of where they differ. A pixel
 * differs when any channel is further apart than the tolerance. The comparison counts such pixels
 * and tests their share against a limit. The difference picture paints them in the differing
 * colour on a dimmed grey copy of the reference, with square rings of the mark colour around each
 * one so that single pixels stand out.
 */
#include "base/rgb_image.h"

#include <algorithm>
#include <cstdlib>

ImageComparison rcCompareImages(const RgbImage* picture, const RgbImage* reference, int tolerance,
                                double maxShare) {
    // Starts as a failure with the worst difference 255 and a share of 1.0, so pictures of
    // different sizes report everything as differing.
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
            // A pixel's difference is its largest channel difference. With tolerance 2, channel
            // differences of 1, 3 and 0 give 3, and the pixel counts as differing.
            int d = std::abs(static_cast<int>(picture->pixels[3 * p + c]) - static_cast<int>(reference->pixels[3 * p + c]));
            worst = std::max(worst, d);
        }
        result.worstDifference = std::max(result.worstDifference, worst);
        if (worst > tolerance) ++result.differingPixels;
    }
    // Empty pictures have a share of 0 and so pass.
    result.differingShare = pixelCount > 0 ? static_cast<double>(result.differingPixels) / pixelCount : 0.0;
    result.pass = result.differingShare <= maxShare;
    return result;
}

void rcFlipRows(RgbImage* image) {
    size_t rowBytes = static_cast<size_t>(image->width) * 3;
    // Swaps rows from the outside in; the middle row of an odd height stays in place.
    for (int top = 0, bottom = image->height - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(image->pixels.begin() + static_cast<long>(top * rowBytes),
                         image->pixels.begin() + static_cast<long>((top + 1) * rowBytes),
                         image->pixels.begin() + static_cast<long>(bottom * rowBytes));
}

namespace {

const uint8_t kDifferingColour[3] = {255, 0, 0};
const uint8_t kMarkColour[3] = {255, 230, 0};

bool pixelDiffers(const RgbImage* picture, const RgbImage* reference, int x, int y, int tolerance) {
    // A position outside a smaller picture counts as differing, so missing area shows in the
    // differing colour.
    if (x >= picture->width || y >= picture->height) return true;
    const uint8_t* ref = &reference->pixels[(static_cast<size_t>(y) * reference->width + x) * 3];
    const uint8_t* got = &picture->pixels[(static_cast<size_t>(y) * picture->width + x) * 3];
    for (int c = 0; c < 3; ++c)
        if (std::abs(got[c] - ref[c]) > tolerance) return true;
    return false;
}

// Sets in marked the square outline around (x, y): the pixels whose larger
// distance from it along x or y lies between radius - thickness + 1 and radius.
void markRing(std::vector<bool>* marked, int width, int height, int x, int y, int radius, int thickness) {
    // With radius 4 and thickness 1, inner is 3, so only the pixels at distance exactly 4 are set.
    const int inner = radius - thickness;
    for (int dy = -radius; dy <= radius; ++dy) {
        const int ry = y + dy;
        if (ry < 0 || ry >= height) continue;
        for (int dx = -radius; dx <= radius; ++dx) {
            const int rx = x + dx;
            if (rx < 0 || rx >= width || std::max(std::abs(dx), std::abs(dy)) <= inner) continue;
            (*marked)[static_cast<size_t>(ry) * width + rx] = true;
        }
    }
}

}  // namespace

// One step of 4 per 320 pixels of width, and at least 4: a width of 640 gives 8, and any width
// below 640 gives 4.
int rcDifferenceMarkRadius(int width) { return 4 * std::max(1, width / 320); }

RgbImage rcDifferenceImage(const RgbImage* picture, const RgbImage* reference, int tolerance, int markRadius) {
    RgbImage out;
    out.width = reference->width;
    out.height = reference->height;
    out.pixels.resize(reference->pixels.size());
    const size_t count = static_cast<size_t>(out.width) * out.height;
    std::vector<bool> differs(count), marked(count);
    // A quarter of the radius, at least 1: radius 8 draws rings 2 pixels thick.
    const int thickness = std::max(1, markRadius / 4);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            if (!pixelDiffers(picture, reference, x, y, tolerance)) continue;
            differs[static_cast<size_t>(y) * out.width + x] = true;
            if (markRadius > 0) markRing(&marked, out.width, out.height, x, y, markRadius, thickness);
        }
    for (size_t p = 0; p < count; ++p) {
        const uint8_t* ref = &reference->pixels[p * 3];
        uint8_t* pixel = &out.pixels[p * 3];
        if (differs[p] || marked[p]) {
            // A differing pixel keeps the differing colour even where a neighbour's ring crosses
            // it.
            const uint8_t* colour = differs[p] ? kDifferingColour : kMarkColour;
            std::copy(colour, colour + 3, pixel);
        } else {
            // A third of the grey level, lifted a little off black.
            int grey = (ref[0] * 30 + ref[1] * 59 + ref[2] * 11) / 100;
            pixel[0] = pixel[1] = pixel[2] = static_cast<uint8_t>(24 + grey / 3);
        }
    }
    return out;
}
