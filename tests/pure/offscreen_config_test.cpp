// The offscreen surface's configuration: the one whose pictures come out as
// the benchmark's window draws them, whatever order the GL offers them in.
#include <gtest/gtest.h>

#include <vector>

#include "platform/buffer_request.h"
#include "platform/offscreen.h"

namespace {

// red, green, blue, alpha, depth, stencil, samples
const OffscreenConfigBits kTen16{10, 10, 10, 0, 16, 0, 0};
const OffscreenConfigBits kTen32{10, 10, 10, 0, 32, 0, 0};
const OffscreenConfigBits kEight16{8, 8, 8, 0, 16, 0, 0};
const OffscreenConfigBits kEight24{8, 8, 8, 0, 24, 0, 0};
const OffscreenConfigBits kEight24Stencil{8, 8, 8, 0, 24, 8, 0};
const OffscreenConfigBits kEight32{8, 8, 8, 0, 32, 0, 0};
const OffscreenConfigBits kEight32Alpha{8, 8, 8, 8, 32, 0, 0};
const OffscreenConfigBits kEight32Samples{8, 8, 8, 0, 32, 0, 4};
const OffscreenConfigBits kFiveSix{5, 6, 5, 0, 32, 0, 0};
const OffscreenConfigBits kNoDepth{8, 8, 8, 0, 0, 0, 0};
// One bit below the toolkit's minimum, so it must be refused just like no depth at all.
const OffscreenConfigBits kShallow{8, 8, 8, 0, TK_MIN_DEPTH_BITS - 1, 0, 0};

}  // namespace

// tkChooseOffscreenConfig returns an index into the offered list, or -1. The cases require 8-bit
// red, green and blue and no multisampling, and prefer the deepest depth buffer at or above the
// minimum. Among those they prefer no alpha and no stencil, and the earliest among equal entries.
TEST(OffscreenConfig, TakesTheConfigurationThatDrawsLikeTheWindow) {
    struct Case {
        const char* what;
        std::vector<OffscreenConfigBits> offered;
        int chosen;
    };
    // In the llvmpipe case, the 10-bit entries and the multisampled one drop out. Of 16, 24, 24
    // with stencil and 32, the 32-bit depth at index 6 wins.
    const Case cases[] = {
        {"nothing offered", {}, -1},
        // llvmpipe's surfaceless order: the 10-bit ones first, each depth smallest first.
        {"llvmpipe's order", {kTen16, kTen32, kEight32Samples, kEight16, kEight24, kEight24Stencil, kEight32}, 6},
        {"8 bits of colour over more", {kTen32, kTen16, kEight24}, 2},
        {"the deepest of the 8-bit ones", {kEight16, kEight32, kEight24}, 1},
        {"24 bits where 32 are not offered", {kEight16, kEight24}, 1},
        {"16 bits where nothing deeper is offered", {kTen32, kEight16}, 1},
        {"no alpha over alpha", {kEight32Alpha, kEight32}, 1},
        {"alpha where nothing else fits", {kTen32, kEight32Alpha}, 1},
        {"no stencil over stencil", {kEight24Stencil, kEight24}, 1},
        {"one sample over four", {kEight32Samples, kEight16}, 1},
        {"the first of equals", {kEight32, kEight32}, 0},
        {"only other colour sizes", {kTen32, kFiveSix}, -1},
        {"only multisampled", {kEight32Samples}, -1},
        {"depth too shallow or none", {kNoDepth, kShallow}, -1},
    };
    // -1 covers both an empty list and a list where nothing fits.
    for (const Case& c : cases) EXPECT_EQ(tkChooseOffscreenConfig(c.offered), c.chosen) << c.what;
}
