// Walking one glyph record into line strips without GL, including records
// the table itself never holds: unknown ops, no end command, broken strokes.
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "render/stroke_font.h"

namespace {

// A record on the heap, exactly 769 words, so a read past it shows under
// AddressSanitizer.
std::vector<int16_t> makeRecord(int code, std::initializer_list<std::initializer_list<int>> commands) {
    // Every word starts at zero, so any slot after the listed commands reads as op 0, which ends
    // the walk (see the "op 0" and empty-record cases).
    std::vector<int16_t> record(RC_GLYPH_WORDS, 0);
    record[0] = static_cast<int16_t>(code);
    // Word 0 holds the code, so commands fill from word 1. Each inner list is copied word for
    // word, so the tests give three values per command to keep each slot at op, x, y.
    size_t w = 1;
    for (const auto& command : commands) {
        for (int value : command) record[w++] = static_cast<int16_t>(value);
    }
    return record;
}

// Linear search over all records, the end record included, returning the first whose code word
// matches, or nullptr. The tests pass the result straight to rcInterpretGlyph, so only codes the
// table holds are looked up.
const int16_t* tableRecord(int code) {
    for (int i = 0; i < RC_STROKE_FONT_RECORDS; ++i) {
        if (StrokeFontTable[i][0] == code) return StrokeFontTable[i];
    }
    return nullptr;
}

TEST(StrokeGlyph, LetterAWalksIntoTwoScaledStripsAndAnAdvance) {
    RcGlyphPath path;
    // The table's 'A' opens at (0,2) and closes at (4,2) after four middle points, giving a
    // 6-vertex strip. It then opens at (0,5) and closes at (4,5), a 2-vertex strip, and ends with
    // advance (6,0).
    rcInterpretGlyph(tableRecord('A'), &path);
    EXPECT_EQ(path.endOp, RC_STROKE_ADVANCE);
    ASSERT_EQ(path.strokeCount, 2);
    EXPECT_EQ(path.strokes[0].first, 0);
    EXPECT_EQ(path.strokes[0].count, 6);
    EXPECT_EQ(path.strokes[1].first, 6);
    EXPECT_EQ(path.strokes[1].count, 2);
    const int grid[8][2] = {{0, 2}, {0, 7}, {1, 8}, {3, 8}, {4, 7}, {4, 2}, {0, 5}, {4, 5}};
    ASSERT_EQ(path.vertexCount, 8);
    for (int v = 0; v < 8; ++v) {
        // Exact equality relies on each grid unit scaling by the same float 1.71f, e.g. x = 3
        // gives 3 * 1.71f.
        EXPECT_EQ(path.vertices[v][0], grid[v][0] * 1.71f) << v;
        EXPECT_EQ(path.vertices[v][1], grid[v][1] * 1.71f) << v;
    }
    EXPECT_EQ(path.advance[0], 6 * 1.71f);
    EXPECT_EQ(path.advance[1], 0.0f);
}

TEST(StrokeGlyph, LineFeedDrawsNothingAndMovesNineDown) {
    RcGlyphPath path;
    // Code 10's record is the single advance {4, 0, -9}, so no strips are made and the scaled
    // advance is (0, -9 * 1.71).
    rcInterpretGlyph(tableRecord(10), &path);
    EXPECT_EQ(path.strokeCount, 0);
    EXPECT_EQ(path.advance[0], 0.0f);
    EXPECT_EQ(path.advance[1], -9 * 1.71f);
}

// Expected walk of one record: strip lengths in order, from which each strip's first vertex is
// derived as a running sum. The y advance is expected to be zero in every case.
struct OddRecordCase {
    const char* name;
    std::vector<int16_t> record;
    int endOp;
    std::vector<int> strokeLengths;
    float advanceX;
};

// Traces: ops 7 and -1 add nothing, leaving begin (0,0) plus last (1,1) as one 2-vertex strip. Ops
// 2 and 3 before any begin are dropped. A begin at (2,2) after (0,0),(1,1) closes a 2-vertex strip
// and opens the next, which (3,3) closes at 2 vertices.
TEST(StrokeGlyph, OddRecordsAreWalkedSafely) {
    std::vector<OddRecordCase> cases = {
        {"op 0 ends without advance", makeRecord(65, {{1, 0, 0}, {3, 1, 1}, {0, 0, 0}, {4, 6, 0}}), 0, {2}, 0.0f},
        {"unknown ops are skipped", makeRecord(65, {{1, 0, 0}, {7, 9, 9}, {-1, 9, 9}, {3, 1, 1}, {4, 6, 0}}), 4, {2},
         6 * 1.71f},
        {"vertices outside a strip are ignored", makeRecord(65, {{2, 5, 5}, {3, 5, 5}, {1, 0, 0}, {3, 1, 1}, {4, 6, 0}}),
         4, {2}, 6 * 1.71f},
        {"a begin inside a strip starts the next", makeRecord(65, {{1, 0, 0}, {2, 1, 1}, {1, 2, 2}, {3, 3, 3}, {4, 6, 0}}),
         4, {2, 2}, 6 * 1.71f},
        {"a strip open at the end is closed there", makeRecord(65, {{1, 0, 0}, {2, 1, 1}, {4, 6, 0}}), 4, {2}, 6 * 1.71f},
        {"an empty record ends at once", makeRecord(65, {}), 0, {}, 0.0f},
    };
    // No end command at all: every slot holds a vertex, and reading stops at
    // the last slot.
    std::vector<int16_t> endless(RC_GLYPH_WORDS, 2);
    // Every other word is 2, so slot 0 reads (1,2,2) and slots 1 to 255 read (2,2,2): one open
    // strip of 256 vertices, with endOp -1 meaning no end command was met.
    endless[0] = 65;
    endless[1] = 1;
    cases.push_back({"no end command stops at the slot limit", endless, -1, {256}, 0.0f});

    for (const OddRecordCase& c : cases) {
        SCOPED_TRACE(c.name);
        RcGlyphPath path;
        rcInterpretGlyph(c.record.data(), &path);
        EXPECT_EQ(path.endOp, c.endOp);
        ASSERT_EQ(path.strokeCount, static_cast<int>(c.strokeLengths.size()));
        int total = 0;
        for (int s = 0; s < path.strokeCount; ++s) {
            // Strips must lie back to back: each first equals the sum of the earlier counts, and
            // with the vertexCount check below, no vertex is stored outside a strip.
            EXPECT_EQ(path.strokes[s].first, total);
            EXPECT_EQ(path.strokes[s].count, c.strokeLengths[s]);
            total += path.strokes[s].count;
        }
        EXPECT_EQ(path.vertexCount, total);
        EXPECT_EQ(path.advance[0], c.advanceX);
        EXPECT_EQ(path.advance[1], 0.0f);
    }
}

}  // namespace
