/*
 * Tests of the figures derived from a BenchResult, its one-line JSON form, string escaping, the
 * width of table rows, and how rcBenchCopyText cuts text. One sample result with known numbers
 * feeds most of the tests.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "bench/program/bench_json.h"
#include "bench/program/bench_report.h"

namespace {

// The renderer name holds a quote and a backslash to exercise escaping. The frame times {2, 4, 3}
// give a median of 3 ms and a worst of 4 ms.
BenchResult sampleResult() {
    BenchResult r;
    std::memset(&r, 0, sizeof r);
    rcBenchCopyText(r.name, sizeof r.name, "default");
    rcBenchCopyText(r.renderer, sizeof r.renderer, "llvmpipe \"test\" \\ renderer");
    rcBenchCopyText(r.version, sizeof r.version, "4.5 Mesa");
    r.width = 320;
    r.height = 200;
    r.frames = 300;
    r.stepMs = 20;
    r.startupMs = 40.5;
    r.stats = rcFrameStats({2.0, 4.0, 3.0});
    r.triangles = 1200;
    r.area = 128000.0f;
    r.ownWorkMs = 0.03;
    return r;
}

// A missing member or one that is not a number fails the test and returns -1. That makes the
// comparison after it fail too, instead of dereferencing null.
double number(const JsonValue& object, const char* key) {
    const JsonValue* member = rcJsonMember(&object, key);
    EXPECT_NE(member, nullptr) << key;
    if (member == nullptr) return -1.0;
    EXPECT_EQ(member->kind, JsonValue::Number) << key;
    return member->number;
}

}  // namespace

TEST(BenchReport, DerivedFigures) {
    BenchResult r = sampleResult();
    // 128000 over 320×200 gives 2.0. 128000 over a million gives 0.128. 0.03 over the 3 ms median
    // gives 0.01.
    EXPECT_DOUBLE_EQ(rcBenchDepthComplexity(&r), 2.0);
    EXPECT_DOUBLE_EQ(rcBenchMegapixels(&r), 0.128);
    EXPECT_DOUBLE_EQ(rcBenchOwnShare(&r), 0.01);
    r.width = 0;
    r.stats.medianMs = 0.0;
    // A zero width and a zero median give 0 rather than a division by zero.
    EXPECT_EQ(rcBenchDepthComplexity(&r), 0.0);
    EXPECT_EQ(rcBenchOwnShare(&r), 0.0);
}

TEST(BenchReport, JsonLineParsesAndHoldsTheFigures) {
    BenchResult r = sampleResult();
    std::string line = rcBenchJsonLine(&r);
    // The JSON form must contain no newline, so that each result takes exactly one line.
    EXPECT_EQ(line.find('\n'), std::string::npos);
    JsonValue value;
    std::string error;
    ASSERT_TRUE(rcParseJson(line, &value, &error)) << error << "\n" << line;
    ASSERT_NE(rcJsonMember(&value, "name"), nullptr);
    EXPECT_EQ(rcJsonMember(&value, "name")->text, "default");
    EXPECT_EQ(rcJsonMember(&value, "renderer")->text, "llvmpipe \"test\" \\ renderer");
    EXPECT_EQ(number(value, "width"), 320);
    EXPECT_EQ(number(value, "frames"), 300);
    EXPECT_EQ(number(value, "step_ms"), 20);
    EXPECT_DOUBLE_EQ(number(value, "median_ms"), 3.0);
    EXPECT_DOUBLE_EQ(number(value, "worst_ms"), 4.0);
    EXPECT_DOUBLE_EQ(number(value, "startup_ms"), 40.5);
    EXPECT_EQ(number(value, "triangles"), 1200);
    EXPECT_DOUBLE_EQ(number(value, "mpixels"), 0.128);
    EXPECT_DOUBLE_EQ(number(value, "depth_complexity"), 2.0);
    // The score is that of the 3 ms median.
    EXPECT_EQ(number(value, "score"), rcBenchScore(3.0));
    ASSERT_NE(rcJsonMember(&value, "validation"), nullptr);
    // Without validation, the field is JSON null, not absent.
    EXPECT_EQ(rcJsonMember(&value, "validation")->kind, JsonValue::Null);
}

TEST(BenchReport, JsonLineCarriesTheValidation) {
    BenchResult r = sampleResult();
    r.validation = RC_BENCH_FAIL;
    r.worstDifference = 200;
    r.overShare = 0.25;
    rcBenchCopyText(r.validationNote, sizeof r.validationNote, "cannot open x/default.png");
    JsonValue value;
    std::string error;
    ASSERT_TRUE(rcParseJson(rcBenchJsonLine(&r), &value, &error)) << error;
    EXPECT_EQ(rcJsonMember(&value, "validation")->text, "fail");
    EXPECT_EQ(number(value, "worst_difference"), 200);
    EXPECT_DOUBLE_EQ(number(value, "over_tolerance_share"), 0.25);
    EXPECT_EQ(rcJsonMember(&value, "validation_note")->text, "cannot open x/default.png");
}

TEST(BenchReport, JsonStringEscapesControlCharacters) {
    EXPECT_EQ(rcJsonString("a\"b\\c\nd\te\x01"), "\"a\\\"b\\\\c\\nd\\te\\u0001\"");
}

TEST(BenchReport, RowsLineUpWithTheHeader) {
    BenchResult r = sampleResult();
    // Without the validation column, a row is exactly as wide as the header. With it, the row
    // still starts with the name.
    EXPECT_EQ(rcBenchTableRow(&r, false).size(), rcBenchTableHeader(false).size());
    r.validation = RC_BENCH_PASS;
    std::string row = rcBenchTableRow(&r, true);
    EXPECT_EQ(row.compare(0, 7, "default"), 0);
    EXPECT_NE(row.find("pass"), std::string::npos);
}

TEST(BenchReport, CopyTextCutsToTheField) {
    char field[4];
    // A 4-byte field holds three characters and the terminator, and a null source gives an empty
    // string.
    rcBenchCopyText(field, sizeof field, "abcdef");
    EXPECT_STREQ(field, "abc");
    rcBenchCopyText(field, sizeof field, nullptr);
    EXPECT_STREQ(field, "");
}
