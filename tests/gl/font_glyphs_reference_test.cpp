// The vector font's whole character set as a picture: codes 1 to 127 drawn
// one by one with rcDrawString in a 16 x 8 sheet (row r, column c holds code
// 16 r + c; code 0 cannot be in a string and stays empty), five pixels to a
// grid unit and lines three pixels wide, compared with the stored picture.
//
// Each glyph's cell is compared on its own within the tolerance every
// picture check uses (base/rgb_image.h): held to the whole sheet, the share
// of differing pixels would let a short stroke move by a grid unit unseen.
//
// Setting ZARELLOOP_UPDATE_REFERENCE writes the picture as the new reference
// instead (run this test alone then: the scene's reference reads the same
// variable):
//   ZARELLOOP_UPDATE_REFERENCE=1 ctest --test-dir build -R FontGlyphsReference
#include "tests/support/gl_test_support.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "base/png_file.h"
#include "base/rgb_image.h"
#include "render/stroke_font.h"

namespace {

enum {
    kColumns = 16,
    kRows = 8,
    kUnit = 5,  // pixels per grid unit
    kCellWidth = 8 * kUnit,
    kCellHeight = 11 * kUnit,
    kSheetWidth = kColumns * kCellWidth,
    kSheetHeight = kRows * kCellHeight,
};

// Draws the sheet in window-sized tiles and puts them together, top row
// first.
RgbImage drawGlyphSheet(uint32_t base) {
    RgbImage sheet{kSheetWidth, kSheetHeight, std::vector<uint8_t>(kSheetWidth * kSheetHeight * 3)};
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    for (GLenum capability : {GL_DEPTH_TEST, GL_LIGHTING, GL_TEXTURE_2D, GL_BLEND, GL_FOG, GL_LINE_SMOOTH,
                              GL_LINE_STIPPLE, GL_ALPHA_TEST, GL_STENCIL_TEST, GL_CULL_FACE, GL_DITHER})
        glDisable(capability);
    glLineWidth(3.0f);
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    for (int tileY = 0; tileY < kSheetHeight; tileY += GL_TEST_HEIGHT) {
        for (int tileX = 0; tileX < kSheetWidth; tileX += GL_TEST_WIDTH) {
            glClear(GL_COLOR_BUFFER_BIT);
            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
            glOrtho(tileX, tileX + GL_TEST_WIDTH, tileY, tileY + GL_TEST_HEIGHT, -1, 1);
            glMatrixMode(GL_MODELVIEW);
            glColor3f(0.0f, 0.0f, 0.0f);
            for (int code = 1; code < kColumns * kRows; ++code) {
                const int column = code % kColumns, row = code / kColumns;
                // The glyph's origin a unit and a half in from the cell's left
                // and a unit up from its bottom, on pixel centres.
                glLoadIdentity();
                glTranslatef(column * kCellWidth + 1.5f * kUnit + 0.5f,
                             kSheetHeight - (row + 1) * kCellHeight + kUnit + 0.5f, 0.0f);
                glScalef(kUnit / RC_STROKE_FONT_SCALE, kUnit / RC_STROKE_FONT_SCALE, 1.0f);
                const char text[2] = {static_cast<char>(code), '\0'};
                rcDrawString(base, text);
            }
            const std::vector<unsigned char> tile = glTestReadPixels();
            // The tile's rows are bottom first; the sheet's top first.
            for (int y = 0; y < GL_TEST_HEIGHT && tileY + y < kSheetHeight; ++y) {
                const int sheetRow = kSheetHeight - 1 - (tileY + y);
                for (int x = 0; x < GL_TEST_WIDTH && tileX + x < kSheetWidth; ++x)
                    for (int c = 0; c < 3; ++c)
                        sheet.pixels[(static_cast<size_t>(sheetRow) * kSheetWidth + tileX + x) * 3 + c] =
                            tile[(static_cast<size_t>(y) * GL_TEST_WIDTH + x) * 3 + c];
            }
        }
    }
    glPopAttrib();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    return sheet;
}

RgbImage cell(const RgbImage& sheet, int code) {
    const int left = (code % kColumns) * kCellWidth, top = (code / kColumns) * kCellHeight;
    RgbImage part{kCellWidth, kCellHeight, std::vector<uint8_t>(kCellWidth * kCellHeight * 3)};
    for (int y = 0; y < kCellHeight; ++y)
        for (int x = 0; x < kCellWidth * 3; ++x)
            part.pixels[(static_cast<size_t>(y) * kCellWidth) * 3 + x] =
                sheet.pixels[(static_cast<size_t>(top + y) * sheet.width + left) * 3 + x];
    return part;
}

class FontGlyphsReference : public GLTest {};

TEST_F(FontGlyphsReference, EveryGlyphMatchesTheReferencePicture) {
    const uint32_t base = rcMakeCharacterFont();
    ASSERT_NE(base, 0u);
    const RgbImage actual = drawGlyphSheet(base);
    glDeleteLists(base, 256);

    const std::string path = std::string(ZARELLOOP_SOURCE_DIR) + "/tests/reference/stroke_font_glyphs_640x440.png";
    std::string error;
    if (std::getenv("ZARELLOOP_UPDATE_REFERENCE") != nullptr) {
        ASSERT_TRUE(rcWritePng(path, &actual, &error)) << error;
        GTEST_SKIP() << "reference written to " << path;
    }
    RgbImage expected;
    ASSERT_TRUE(rcReadPng(path, &expected, &error)) << error;
    ASSERT_EQ(expected.width, kSheetWidth);
    ASSERT_EQ(expected.height, kSheetHeight);

    std::ostringstream differing;
    for (int code = 0; code < kColumns * kRows; ++code) {
        const RgbImage drawn = cell(actual, code), stored = cell(expected, code);
        const ImageComparison comparison =
            rcCompareImages(&drawn, &stored, RC_IMAGE_CHANNEL_TOLERANCE, RC_IMAGE_MAX_DIFFERING_SHARE);
        if (!comparison.pass)
            differing << " " << code << " (row " << code / kColumns << ", column " << code % kColumns << ": "
                      << comparison.differingPixels << " pixels)";
    }
    std::string saved;
    if (!differing.str().empty()) {
        const std::string directory = std::filesystem::temp_directory_path().string();
        const RgbImage difference = rcDifferenceImage(&actual, &expected, RC_IMAGE_CHANNEL_TOLERANCE);
        if (rcWritePng(directory + "/font_glyphs_actual.png", &actual, &error) &&
            rcWritePng(directory + "/font_glyphs_difference.png", &difference, &error))
            saved = "; the picture and the difference are in " + directory + "/font_glyphs_*.png";
    }
    EXPECT_TRUE(differing.str().empty()) << "glyphs unlike the reference, by code:" << differing.str() << saved;
}

}  // namespace
