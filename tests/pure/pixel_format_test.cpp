// The Windows toolkit's own choice among the listed pixel formats: a format
// without a buffer the program asks for is never taken, whatever else it
// offers, and among the fitting ones the driver's best is.
#include <gtest/gtest.h>

#include <vector>

#include "platform/toolkit.h"
#include "platform/win32/pixel_format.h"

namespace {

const unsigned programMode = TK_RGB | TK_DOUBLE | TK_ACCUM | TK_DEPTH16;

// A double-buffered 24-bit RGBA window format of the driver with a 24-bit
// depth buffer and 64 accumulation bits, without alpha, stencil or
// auxiliary buffers.
PixelFormatInfo full(int index) {
    return PixelFormatInfo{index, true, true, true, true, false, 24, 0, 24, 0, 64, 0, 0};
}

template <typename Change>
PixelFormatInfo changed(int index, Change change) {
    PixelFormatInfo format = full(index);
    change(&format);
    return format;
}

struct RejectionCase {
    const char* what;
    PixelFormatInfo format;
};

}  // namespace

TEST(PixelFormatChoice, TakesNoFormatThatLacksAnAskedForBuffer) {
    const RejectionCase cases[] = {
        {"no accumulation bits", changed(1, [](PixelFormatInfo* f) { f->accumBits = 0; })},
        {"23 accumulation bits", changed(1, [](PixelFormatInfo* f) { f->accumBits = 23; })},
        {"a 15-bit depth buffer", changed(1, [](PixelFormatInfo* f) { f->depthBits = 15; })},
        {"single buffered", changed(1, [](PixelFormatInfo* f) { f->doubleBuffer = false; })},
        {"colour index", changed(1, [](PixelFormatInfo* f) { f->rgba = false; })},
        {"no OpenGL", changed(1, [](PixelFormatInfo* f) { f->openGL = false; })},
        {"bitmaps only", changed(1, [](PixelFormatInfo* f) { f->window = false; })},
    };
    for (const RejectionCase& c : cases) {
        EXPECT_EQ(tkChoosePixelFormat(&c.format, 1, programMode), 0) << c.what;
        // Beside a fitting format, the fitting one is taken.
        const PixelFormatInfo pair[] = {c.format, full(2)};
        EXPECT_EQ(tkChoosePixelFormat(pair, 2, programMode), 2) << c.what;
    }
    EXPECT_EQ(tkChoosePixelFormat(nullptr, 0, programMode), 0);
}

TEST(PixelFormatChoice, TheLeastDepthAndAccumulationBitsAreEnough) {
    const PixelFormatInfo least = changed(1, [](PixelFormatInfo* f) {
        f->depthBits = 16;
        f->accumBits = 24;
    });
    EXPECT_EQ(tkChoosePixelFormat(&least, 1, programMode), 1);
}

TEST(PixelFormatChoice, AskedForAlphaAndStencilMustBeThere) {
    const PixelFormatInfo plain = full(1);
    EXPECT_EQ(tkChoosePixelFormat(&plain, 1, programMode | TK_ALPHA), 0);
    EXPECT_EQ(tkChoosePixelFormat(&plain, 1, programMode | TK_STENCIL), 0);
    const PixelFormatInfo both = changed(2, [](PixelFormatInfo* f) {
        f->alphaBits = 8;
        f->stencilBits = 8;
    });
    EXPECT_EQ(tkChoosePixelFormat(&both, 1, programMode | TK_ALPHA | TK_STENCIL), 2);
}

TEST(PixelFormatChoice, SingleBufferedModeTakesASingleBufferedFormat) {
    const PixelFormatInfo formats[] = {full(1), changed(2, [](PixelFormatInfo* f) { f->doubleBuffer = false; })};
    EXPECT_EQ(tkChoosePixelFormat(formats, 2, programMode & ~TK_DOUBLE), 2);
    EXPECT_EQ(tkChoosePixelFormat(formats, 2, programMode), 1);
}

TEST(PixelFormatChoice, PrefersTheDriverThenColourThenFewestUnaskedBits) {
    struct Case {
        const char* what;
        std::vector<PixelFormatInfo> formats;
        int chosen;
    };
    const Case cases[] = {
        {"the driver's format before the generic one",
         {changed(1, [](PixelFormatInfo* f) { f->generic = true; }), full(2)}, 2},
        {"more colour bits", {changed(1, [](PixelFormatInfo* f) { f->colourBits = 16; }), full(2)}, 2},
        {"no stencil nobody asked for",
         {changed(1, [](PixelFormatInfo* f) { f->stencilBits = 8; }), full(2)}, 2},
        {"the lower number among equals", {full(3), full(2)}, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tkChoosePixelFormat(c.formats.data(), static_cast<int>(c.formats.size()), programMode), c.chosen)
            << c.what;
}

TEST(PixelFormatChoice, TakesTheLeanerOfFormatsThatDifferOnlyInABufferNobodyAskedFor) {
    // Each pair: a format and the same with one buffer more, which the mode
    // leaves out. The fuller one is listed first, so the lower number alone
    // would take it.
    const unsigned bare = TK_RGB | TK_DOUBLE;
    struct Case {
        const char* what;
        unsigned mode;
        void (*base)(PixelFormatInfo*);  // the leaner format, made from full()
        void (*more)(PixelFormatInfo*);  // the buffer it lacks
    };
    const auto program = [](PixelFormatInfo*) {};
    const auto noDepthNorAccum = [](PixelFormatInfo* f) {
        f->depthBits = 0;
        f->accumBits = 0;
    };
    const auto alphaOnly = [](PixelFormatInfo* f) {
        f->depthBits = 0;
        f->accumBits = 0;
        f->alphaBits = 8;
    };
    const Case cases[] = {
        {"accumulation", bare, noDepthNorAccum, [](PixelFormatInfo* f) { f->accumBits = 64; }},
        {"depth", bare, noDepthNorAccum, [](PixelFormatInfo* f) { f->depthBits = 24; }},
        {"alpha", programMode, program, [](PixelFormatInfo* f) { f->alphaBits = 8; }},
        {"auxiliary buffers", programMode, program, [](PixelFormatInfo* f) { f->auxBuffers = 2; }},
        {"accumulation alpha without alpha", programMode, program,
         [](PixelFormatInfo* f) { f->accumAlphaBits = 16; }},
        {"accumulation alpha without accumulation", bare | TK_ALPHA, alphaOnly,
         [](PixelFormatInfo* f) { f->accumAlphaBits = 16; }},
    };
    for (const Case& c : cases) {
        PixelFormatInfo pair[2] = {changed(1, c.base), changed(2, c.base)};
        c.more(&pair[0]);
        EXPECT_EQ(tkChoosePixelFormat(pair, 2, c.mode), 2) << c.what;
    }
    // Asked for, the same buffer is no reason to pass a format over.
    const PixelFormatInfo withAccumAlpha[] = {changed(1, [](PixelFormatInfo* f) {
                                                  f->alphaBits = 8;
                                                  f->accumAlphaBits = 16;
                                              }),
                                              changed(2, [](PixelFormatInfo* f) { f->alphaBits = 8; })};
    EXPECT_EQ(tkChoosePixelFormat(withAccumAlpha, 2, programMode | TK_ALPHA), 1);
}
