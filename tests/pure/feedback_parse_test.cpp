// The feedback parser and report on hand-made GL_3D buffers.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "base/diagnostics.h"
#include "render/feedback_stats.h"

namespace {

using Values = std::vector<GLfloat>;

Values operator+(Values a, const Values& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Values token(GLenum kind) { return {static_cast<GLfloat>(kind)}; }

// A polygon of the given vertices (x, y pairs, depth 0.5).
Values polygon(const std::vector<std::pair<float, float>>& vertices) {
    Values values = token(GL_POLYGON_TOKEN) + Values{static_cast<GLfloat>(vertices.size())};
    for (auto v : vertices) values = values + Values{v.first, v.second, 0.5f};
    return values;
}

// Area 6 square pixels.
const Values triangle = polygon({{10, 10}, {14, 10}, {10, 13}});

FeedbackTally parse(const Values& values) {
    return rcParseFeedback(values.data(), static_cast<int32_t>(values.size()), static_cast<int32_t>(values.size()));
}

struct DebugOff {
    DebugOff() { rcSetDebugMessages(0); }
    ~DebugOff() { rcSetDebugMessages(0); }
};

}  // namespace

TEST(FeedbackParse, TriangleAreaInSquarePixels) {
    FeedbackVertex a{0, 0, 0}, b{4, 0, 0}, c{0, 3, 0};
    EXPECT_FLOAT_EQ(rcTriangleArea(&a, &b, &c), 6.0f);
    EXPECT_FLOAT_EQ(rcTriangleArea(&c, &b, &a), 6.0f);
    FeedbackVertex d{8, 0, 0};  // on the line through a and b
    EXPECT_EQ(rcTriangleArea(&a, &b, &d), 0.0f);
    // Depth takes part: a right triangle standing in z.
    FeedbackVertex e{0, 0, 1};
    EXPECT_FLOAT_EQ(rcTriangleArea(&a, &b, &e), 2.0f);
}

// Every kind of primitive is skipped by its own length, so a triangle after
// it is still found whole.
TEST(FeedbackParse, EachTokenKindIsSkippedByItsLength) {
    DebugOff quiet;
    struct Case {
        const char* name;
        Values prefix;
    } cases[] = {
        {"point", token(GL_POINT_TOKEN) + Values{1, 2, 0.5f}},
        {"line", token(GL_LINE_TOKEN) + Values{1, 2, 0.5f, 3, 4, 0.5f}},
        {"line reset", token(GL_LINE_RESET_TOKEN) + Values{1, 2, 0.5f, 3, 4, 0.5f}},
        {"pass-through", token(GL_PASS_THROUGH_TOKEN) + Values{42}},
        {"draw pixel", token(GL_DRAW_PIXEL_TOKEN) + Values{1, 2, 0.5f}},
        {"copy pixel", token(GL_COPY_PIXEL_TOKEN) + Values{1, 2, 0.5f}},
        {"unknown value, nothing skipped", Values{12345.0f}},
        {"not a number, nothing skipped", Values{std::numeric_limits<float>::quiet_NaN()}},
        {"polygon of two vertices", polygon({{0, 0}, {100, 100}})},
        {"polygon of no vertex", polygon({})},
    };
    for (const Case& c : cases) {
        FeedbackTally tally = parse(c.prefix + triangle);
        EXPECT_EQ(tally.triangles, 1) << c.name;
        EXPECT_FLOAT_EQ(tally.area, 6.0f) << c.name;
        EXPECT_EQ(tally.overflowed, 0) << c.name;
        EXPECT_EQ(tally.truncated, 0) << c.name;
    }
}

TEST(FeedbackParse, PolygonOfMoreVerticesCountsAsItsFan) {
    struct Case {
        std::vector<std::pair<float, float>> vertices;
        int triangles;
        float area;
    } cases[] = {
        {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 2, 100.0f},                   // clipped square
        {{{0, 0}, {10, 0}, {15, 5}, {10, 10}, {0, 10}}, 3, 125.0f},          // pentagon
        {{{0, 0}, {4, 0}, {4, 3}, {2, 6}, {0, 3}, {0, 1}}, 4, 18.0f},        // hexagon
    };
    for (const Case& c : cases) {
        FeedbackTally tally = parse(polygon(c.vertices) + triangle);
        EXPECT_EQ(tally.triangles, c.triangles + 1) << c.vertices.size();
        EXPECT_NEAR(tally.area, c.area + 6.0f, 1e-3f) << c.vertices.size();
    }
}

TEST(FeedbackParse, PointsAndLinesOnlyOrNothingGiveZeros) {
    FeedbackTally tally = parse(token(GL_LINE_TOKEN) + Values{1, 2, 0, 3, 4, 0} + token(GL_POINT_TOKEN) + Values{1, 1, 0});
    EXPECT_EQ(tally.triangles, 0);
    EXPECT_EQ(tally.area, 0.0f);
    tally = rcParseFeedback(triangle.data(), 0, static_cast<int32_t>(triangle.size()));
    EXPECT_EQ(tally.triangles, 0);
}

// An overflowing buffer is parsed whole; the primitive cut off at its end is
// left out.
TEST(FeedbackParse, OverflowParsesWhatFittedAndSaysSo) {
    Values full = triangle + triangle + triangle;
    full.resize(full.size() - 4);
    FeedbackTally tally = rcParseFeedback(full.data(), -1, static_cast<int32_t>(full.size()));
    EXPECT_EQ(tally.overflowed, 1);
    EXPECT_EQ(tally.truncated, 1);
    EXPECT_EQ(tally.triangles, 2);
    EXPECT_FLOAT_EQ(tally.area, 12.0f);
}

// Cut anywhere, the parser stays inside the values it was given (each cut
// lives in a vector of exactly that size, so a sanitizer sees any overread)
// and counts only whole triangles.
TEST(FeedbackParse, BufferCutAnywhereIsReadSafely) {
    DebugOff quiet;
    Values mixed = triangle + token(GL_LINE_TOKEN) + Values{1, 2, 0, 3, 4, 0} +
                   polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}) + token(GL_PASS_THROUGH_TOKEN) + Values{7} +
                   triangle;
    int previous = 0;
    for (size_t cut = 0; cut <= mixed.size(); ++cut) {
        Values part(mixed.begin(), mixed.begin() + static_cast<long>(cut));
        FeedbackTally overflowed = rcParseFeedback(part.data(), -1, static_cast<int32_t>(part.size()));
        FeedbackTally counted = rcParseFeedback(part.data(), static_cast<int32_t>(part.size()) + 50,
                                                static_cast<int32_t>(part.size()));
        EXPECT_EQ(overflowed.triangles, counted.triangles) << cut;
        EXPECT_GE(counted.triangles, previous) << cut;
        EXPECT_LE(counted.triangles, 4) << cut;
        previous = counted.triangles;
    }
    EXPECT_EQ(previous, 4);
    // A vertex count far beyond the buffer stops the parse.
    Values huge = token(GL_POLYGON_TOKEN) + Values{1e9f, 1, 2, 3};
    FeedbackTally tally = parse(huge);
    EXPECT_EQ(tally.truncated, 1);
    EXPECT_EQ(tally.triangles, 0);
}

TEST(FeedbackParse, DebugLinesForPassThroughAndUnknownTokens) {
    DebugOff restore;
    Values values = token(GL_PASS_THROUGH_TOKEN) + Values{1} + Values{99999.0f} + triangle;
    for (int debug : {0, 1}) {
        rcSetDebugMessages(debug);
        testing::internal::CaptureStderr();
        FeedbackTally tally = parse(values);
        std::string written = testing::internal::GetCapturedStderr();
        EXPECT_EQ(tally.triangles, 1);
        EXPECT_EQ(written, debug ? "rc:Feedback (PASS_THROUGH)\nrc:Feedback (ERROR)\n" : "");
    }
}

TEST(FeedbackReport, LineFormatAndFigures) {
    struct Case {
        FeedbackTally tally;
        int width, height;
        float rate;
        const char* line;
    } cases[] = {
        {{3, 96000.0f, 0, 0}, 320, 200, 7.5f,
         "Depth=1.50 (0003 T) (22.50 T/s) (0.10 MP) (0.72 MP/s) (F=07.500)\n"},
        {{1234, 1280000.0f, 0, 0}, 640, 400, 25.0f,
         "Depth=5.00 (1234 T) (30850.00 T/s) (1.28 MP) (32.00 MP/s) (F=25.000)\n"},
        {{0, 0.0f, 0, 0}, 320, 200, 0.0f, "Depth=0.00 (0000 T) (0.00 T/s) (0.00 MP) (0.00 MP/s) (F=00.000)\n"},
        // A window without area: depth 0, not inf or nan.
        {{2, 50.0f, 0, 0}, 320, 0, 10.0f, "Depth=0.00 (0002 T) (20.00 T/s) (0.00 MP) (0.00 MP/s) (F=10.000)\n"},
        // An overflowed frame says so after the same figures.
        {{10909, 64000.0f, 1, 1}, 320, 200, 2.0f,
         "Depth=1.00 (10909 T) (21818.00 T/s) (0.06 MP) (0.13 MP/s) (F=02.000) (overflow)\n"},
    };
    for (const Case& c : cases) {
        char line[256];
        int length = rcFormatFeedbackReport(line, sizeof line, &c.tally, c.width, c.height, c.rate);
        EXPECT_STREQ(line, c.line);
        EXPECT_EQ(length, static_cast<int>(std::string(c.line).size()));
    }
}
