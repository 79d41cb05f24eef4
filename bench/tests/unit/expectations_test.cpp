// The expectations file (--expect) is read before the run: every line that
// is not one stops the run with its line number; a good file gives each
// expectation with its fields and reason.
#include <gtest/gtest.h>

#include <string>

#include "bench/program/setup/expectations.h"

TEST(BenchExpectations, EachLineIsReadOrRefusedWithItsNumber) {
    const struct {
        const char* text;
        const char* error;  // empty: read
        int lines;          // expectations read
    } cases[] = {
        {"", "", 0},
        {"# only a comment\n\n   \n  # indented comment\n", "", 0},
        {"wireframe softpipe picture  # softpipe draws wide lines one pixel narrower\n", "", 1},
        {"* softpipe load # softpipe crashes in feedback mode\n* * time flaky # a shared runner\n", "", 2},
        {"default llvmpipe timings\t#\ttabs between\r\n", "", 1},
        {"# a comment\nwireframe softpipe picture\n", "known.txt:2: needs a reason after '#'", 0},
        {"wireframe softpipe picture #   \n", "known.txt:1: needs a reason after '#'", 0},
        {"\n\nnosuch softpipe picture # x\n", "known.txt:3: unknown configuration 'nosuch'", 0},
        {"wireframe softpipe colour # x\n",
         "known.txt:1: unknown failure 'colour' (one of picture, load, time, timings, own-work, work)", 0},
        {"wireframe softpipe # x\n", "known.txt:1: needs CONFIGURATION DRIVER WHAT [flaky] # REASON", 0},
        {"wireframe softpipe picture flaky extra # x\n", "known.txt:1: needs CONFIGURATION", 0},
        {"wireframe softpipe picture sometimes # x\n", "known.txt:1: 'sometimes' after the failure", 0},
        {"* softpipe load # ok\nwireframe\n", "known.txt:2: needs CONFIGURATION", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        BenchExpectations expectations;
        std::string error;
        const bool read = rcBenchParseExpectations(c.text, "known.txt", &expectations, &error);
        EXPECT_EQ(read, *c.error == '\0') << error;
        if (*c.error != '\0') {
            EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        } else {
            EXPECT_EQ(static_cast<int>(expectations.lines.size()), c.lines);
        }
    }
}

TEST(BenchExpectations, ALineGivesItsFieldsReasonAndNumber) {
    BenchExpectations expectations;
    std::string error;
    ASSERT_TRUE(rcBenchParseExpectations("# known\n\n* softpipe load  # softpipe crashes # in feedback mode\n"
                                         "wireframe llvmpipe picture flaky # rounding\n",
                                         "ci/known.txt", &expectations, &error))
        << error;
    ASSERT_EQ(expectations.lines.size(), 2u);
    EXPECT_EQ(expectations.file, "ci/known.txt");
    const BenchExpectation& load = expectations.lines[0];
    EXPECT_EQ(load.line, 3);
    EXPECT_EQ(load.config, "*");
    EXPECT_EQ(load.driver, "softpipe");
    EXPECT_EQ(load.what, "load");
    EXPECT_FALSE(load.flaky);
    EXPECT_EQ(load.reason, "softpipe crashes # in feedback mode");
    EXPECT_EQ(expectations.lines[1].line, 4);
    EXPECT_TRUE(expectations.lines[1].flaky);
}

TEST(BenchExpectations, AFileThatCannotBeReadIsRefused) {
    BenchExpectations expectations;
    std::string error;
    EXPECT_FALSE(rcBenchReadExpectations("/nonexistent/known.txt", &expectations, &error));
    EXPECT_EQ(error.rfind("cannot read the expectations /nonexistent/known.txt: ", 0), 0u) << error;
}
