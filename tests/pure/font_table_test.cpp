// The glyph table of the stroke font: which codes it covers, the record
// format, the glyphs whose strokes are fixed and the advances.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "render/stroke_font_table.h"

namespace {

// One decoded slot. operator< orders by op, then x, then y, so command lists can be keys of the
// std::set in the twin test.
struct Command {
    int op, x, y;
    bool operator==(const Command& o) const { return op == o.op && x == o.x && y == o.y; }
    bool operator<(const Command& o) const {
        return op != o.op ? op < o.op : (x != o.x ? x < o.x : y < o.y);
    }
};

// The commands of a record up to and including its first end command.
std::vector<Command> commandsOf(const int16_t* record) {
    std::vector<Command> commands;
    // Reads at most RC_GLYPH_COMMAND_SLOTS slots and keeps the first end or advance command as the
    // last element. If neither occurs, all slots are returned and back() holds an ordinary op,
    // which EveryRecordIsWellFormed reports.
    for (int slot = 0; slot < RC_GLYPH_COMMAND_SLOTS; ++slot) {
        // Slot s takes words 1 + 3s to 3 + 3s, after the code word.
        const int16_t* c = record + 1 + 3 * slot;
        commands.push_back({c[0], c[1], c[2]});
        if (c[0] == RC_STROKE_END || c[0] == RC_STROKE_ADVANCE) break;
    }
    return commands;
}

const int16_t* recordFor(int code) {
    for (int i = 0; i < RC_STROKE_FONT_RECORDS; ++i) {
        if (StrokeFontTable[i][0] == code) return StrokeFontTable[i];
    }
    return nullptr;
}

// Codes 1 to 126 without 9 and 13 are 124 glyphs. With the end record, coded 256, that makes 125
// records of 769 words.
TEST(StrokeFontTable, CoversExactlyTheGlyphCodesInIncreasingOrderThenTheEndRecord) {
    std::vector<int> expected;
    for (int code = 1; code <= 126; ++code) {
        if (code != 9 && code != 13) expected.push_back(code);
    }
    ASSERT_EQ(expected.size(), static_cast<size_t>(RC_STROKE_FONT_GLYPHS));
    std::vector<int> codes;
    for (int i = 0; i < RC_STROKE_FONT_GLYPHS; ++i) codes.push_back(StrokeFontTable[i][0]);
    EXPECT_EQ(codes, expected);
    EXPECT_EQ(StrokeFontTable[RC_STROKE_FONT_RECORDS - 1][0], 256);
    EXPECT_EQ(sizeof StrokeFontTable, sizeof(int16_t) * 125 * 769);
}

// Every glyph: well-formed strokes on the grid, one advance that ends it
// inside its 256 slots, zeros after it.
TEST(StrokeFontTable, EveryRecordIsWellFormed) {
    // Only glyph records are walked; the end record at index RC_STROKE_FONT_GLYPHS is left out.
    for (int i = 0; i < RC_STROKE_FONT_GLYPHS; ++i) {
        const int16_t* record = StrokeFontTable[i];
        SCOPED_TRACE(testing::Message() << "code " << record[0]);
        std::vector<Command> commands = commandsOf(record);
        // ASSERT returns from the whole test body, so one bad record stops the checks of later
        // records.
        ASSERT_EQ(commands.back().op, RC_STROKE_ADVANCE) << "no advance within the slots";
        bool open = false;
        // k + 1 < size leaves out the final advance, whose coordinates may lie off the grid, such
        // as code 10's y of -9.
        for (size_t k = 0; k + 1 < commands.size(); ++k) {
            const Command& c = commands[k];
            // A begin must come exactly when no strip is open, so strips never nest and every
            // strip starts with a begin.
            EXPECT_EQ(c.op == RC_STROKE_BEGIN, !open) << "command " << k;
            EXPECT_TRUE(c.op >= RC_STROKE_BEGIN && c.op <= RC_STROKE_LAST) << "command " << k;
            EXPECT_TRUE(c.x >= 0 && c.x <= 5 && c.y >= 0 && c.y <= 9) << "command " << k << " off the grid";
            // With ops limited to begin through last, a begin or middle vertex leaves the strip
            // open and only the last op closes it. For 'A', the ops 1,2,2,2,2,3,1,3 end closed.
            open = c.op != RC_STROKE_LAST;
        }
        EXPECT_FALSE(open) << "a stroke is left open";
        // The first word after the advance slot is 1 + 3 * commands.size(); for 'A', with 9
        // commands, words 28 to 768 must be zero.
        for (int w = 1 + 3 * static_cast<int>(commands.size()); w < RC_GLYPH_WORDS; ++w) {
            ASSERT_EQ(record[w], 0) << "word " << w;
        }
    }
}

TEST(StrokeFontTable, GivenGlyphsHaveTheirExactCommands) {
    const std::map<int, std::vector<Command>> given = {
        {'A', {{1, 0, 2}, {2, 0, 7}, {2, 1, 8}, {2, 3, 8}, {2, 4, 7}, {3, 4, 2}, {1, 0, 5}, {3, 4, 5}, {4, 6, 0}}},
        {'0', {{1, 0, 3}, {2, 4, 7}, {2, 3, 8}, {2, 1, 8}, {2, 0, 7}, {2, 0, 3}, {2, 1, 2}, {2, 3, 2}, {2, 4, 3},
               {3, 4, 7}, {4, 6, 0}}},
        {'1', {{1, 1, 2}, {3, 3, 2}, {1, 2, 2}, {2, 2, 8}, {3, 1, 7}, {4, 6, 0}}},
        {'2', {{1, 0, 7}, {2, 1, 8}, {2, 3, 8}, {2, 4, 7}, {2, 4, 6}, {2, 0, 2}, {3, 4, 2}, {4, 6, 0}}},
        {'3', {{1, 0, 3}, {2, 1, 2}, {2, 3, 2}, {2, 4, 3}, {2, 4, 4}, {2, 3, 5}, {3, 2, 5}, {1, 3, 5}, {2, 4, 6},
               {2, 4, 7}, {2, 3, 8}, {2, 1, 8}, {3, 0, 7}, {4, 6, 0}}},
        {'4', {{1, 3, 2}, {2, 3, 8}, {2, 0, 5}, {2, 0, 4}, {3, 4, 4}, {4, 6, 0}}},
        {'5', {{1, 0, 3}, {2, 1, 2}, {2, 3, 2}, {2, 4, 3}, {2, 4, 5}, {2, 3, 6}, {2, 0, 6}, {2, 0, 8}, {3, 4, 8},
               {4, 6, 0}}},
        {'6', {{1, 0, 5}, {2, 0, 3}, {2, 1, 2}, {2, 3, 2}, {2, 4, 3}, {2, 4, 4}, {2, 3, 5}, {2, 0, 5}, {2, 0, 6},
               {2, 2, 8}, {3, 3, 8}, {4, 6, 0}}},
        {'7', {{1, 0, 8}, {2, 4, 8}, {2, 2, 4}, {3, 2, 2}, {4, 6, 0}}},
        {'8', {{1, 1, 5}, {2, 0, 4}, {2, 0, 3}, {2, 1, 2}, {2, 3, 2}, {2, 4, 3}, {2, 4, 4}, {2, 3, 5}, {2, 1, 5},
               {2, 0, 6}, {2, 0, 7}, {2, 1, 8}, {2, 3, 8}, {2, 4, 7}, {2, 4, 6}, {3, 3, 5}, {4, 6, 0}}},
        {'9', {{1, 1, 2}, {2, 2, 2}, {2, 4, 4}, {2, 4, 7}, {2, 3, 8}, {2, 1, 8}, {2, 0, 7}, {2, 0, 6}, {2, 1, 5},
               {3, 4, 5}, {4, 6, 0}}},
        {'.', {{1, 1, 2}, {3, 2, 2}, {4, 6, 0}}},
        {' ', {{4, 6, 0}}},
        {'g', {{1, 1, 0}, {2, 3, 0}, {2, 4, 1}, {2, 4, 5}, {2, 3, 6}, {2, 1, 6}, {2, 0, 5}, {2, 0, 3}, {2, 1, 2},
               {3, 4, 2}, {4, 6, 0}}},
        {10, {{4, 0, -9}}},
    };
    // std::map walks the given glyphs in code order. The comparison includes the advance, so a
    // differing advance or an extra command fails too.
    for (const auto& [code, commands] : given) {
        const int16_t* record = recordFor(code);
        ASSERT_NE(record, nullptr) << code;
        EXPECT_EQ(commandsOf(record), commands) << "code " << code;
    }
}

TEST(StrokeFontTable, AdvancesAreSixAcrossExceptTheListedCodes) {
    const std::map<int, std::pair<int, int>> special = {
        {3, {7, 0}}, {10, {0, -9}}, {27, {6, 1}}, {'$', {6, -1}}, {'%', {8, 1}}, {'\'', {6, 1}},
    };
    for (int i = 0; i < RC_STROKE_FONT_GLYPHS; ++i) {
        int code = StrokeFontTable[i][0];
        Command last = commandsOf(StrokeFontTable[i]).back();
        auto it = special.find(code);
        // Any code not in special must end with advance (6, 0).
        std::pair<int, int> expected = it == special.end() ? std::make_pair(6, 0) : it->second;
        EXPECT_EQ(std::make_pair(last.x, last.y), expected) << "code " << code;
    }
}

// Every visible character and symbol draws something, and no two glyphs
// draw the same thing (a copied line in the table would show as a twin).
TEST(StrokeFontTable, EveryVisibleGlyphDrawsAndNoTwoAreAlike) {
    std::set<std::vector<Command>> seen;
    for (int i = 0; i < RC_STROKE_FONT_GLYPHS; ++i) {
        int code = StrokeFontTable[i][0];
        std::vector<Command> commands = commandsOf(StrokeFontTable[i]);
        // pop_back drops the advance, so two glyphs drawing the same strokes count as twins even
        // when their advances differ.
        commands.pop_back();
        // Only space and line feed may draw nothing. Every other glyph, control codes included,
        // must draw at least one command.
        if (code == ' ' || code == 10) {
            EXPECT_TRUE(commands.empty()) << "code " << code;
            continue;
        }
        EXPECT_FALSE(commands.empty()) << "code " << code << " draws nothing";
        // insert returns false in .second when an identical command list was already stored.
        EXPECT_TRUE(seen.insert(commands).second) << "code " << code << " repeats another glyph";
    }
}

}  // namespace
