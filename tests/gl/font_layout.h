// What a string should draw, worked out from the glyph table without GL, for
// comparison with what GL feedback mode reports.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "render/stroke_font.h"
#include "tests/support/gl_test_support.h"

struct FontSegment {
    float x0, y0, x1, y1;
};

// The line segments of text drawn with the pen starting at (*penX, *penY) in
// font units, mapped to window coordinates by window = (unit * scale). The
// pen is left after the last advance.
inline std::vector<FontSegment> fontLayout(const char* text, float* penX, float* penY, float scaleX = 1.0f,
                                           float scaleY = 1.0f) {
    std::vector<FontSegment> segments;
    RcGlyphPath path;
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c != 0; ++c) {
        const int16_t* record = nullptr;
        for (int i = 0; i < RC_STROKE_FONT_RECORDS && record == nullptr; ++i) {
            if (StrokeFontTable[i][0] == *c) record = StrokeFontTable[i];
        }
        if (record == nullptr) continue;
        rcInterpretGlyph(record, &path);
        for (int s = 0; s < path.strokeCount; ++s) {
            for (int v = path.strokes[s].first; v + 1 < path.strokes[s].first + path.strokes[s].count; ++v) {
                segments.push_back({(*penX + path.vertices[v][0]) * scaleX, (*penY + path.vertices[v][1]) * scaleY,
                                    (*penX + path.vertices[v + 1][0]) * scaleX,
                                    (*penY + path.vertices[v + 1][1]) * scaleY});
            }
        }
        *penX += path.advance[0];
        *penY += path.advance[1];
    }
    return segments;
}

// The line segments in a GL_2D feedback buffer, in drawing order.
inline std::vector<FontSegment> feedbackSegments(const std::vector<GLfloat>& buffer) {
    std::vector<FontSegment> segments;
    for (const FeedbackPrimitive& p : glTestParseFeedback(buffer, 2)) {
        EXPECT_TRUE(p.token == GL_LINE_TOKEN || p.token == GL_LINE_RESET_TOKEN) << "token " << p.token;
        if (p.vertices.size() == 4) segments.push_back({p.vertices[0], p.vertices[1], p.vertices[2], p.vertices[3]});
    }
    return segments;
}

// Compares the first count segments of both lists within tolerance.
inline void expectSameSegments(const std::vector<FontSegment>& actual, const std::vector<FontSegment>& expected,
                               size_t count, float tolerance = 0.01f) {
    ASSERT_GE(actual.size(), count);
    ASSERT_GE(expected.size(), count);
    for (size_t i = 0; i < count; ++i) {
        const FontSegment& a = actual[i];
        const FontSegment& e = expected[i];
        bool same = std::fabs(a.x0 - e.x0) <= tolerance && std::fabs(a.y0 - e.y0) <= tolerance &&
                    std::fabs(a.x1 - e.x1) <= tolerance && std::fabs(a.y1 - e.y1) <= tolerance;
        ASSERT_TRUE(same) << "segment " << i << ": drawn (" << a.x0 << "," << a.y0 << ")-(" << a.x1 << "," << a.y1
                          << "), expected (" << e.x0 << "," << e.y0 << ")-(" << e.x1 << "," << e.y1 << ")";
    }
}
