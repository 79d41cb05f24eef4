#include <gtest/gtest.h>

#include <string>

#include "bench/program/setup/errors.h"
#include "bench/program/setup/options.h"

// A message carries names and values from outside (arguments, file names);
// whatever bytes they hold, the message is printed as one line.
TEST(ErrorLine, WritesControlCharactersSoTheMessageStaysOneLine) {
    const struct {
        std::string message;
        std::string line;
    } cases[] = {
        {"cannot write out.json", "zarelloop-bench: cannot write out.json"},
        {"unknown argument '-\n\n'", "zarelloop-bench: unknown argument '-\\n\\n'"},
        {"cannot read a\r\tb", "zarelloop-bench: cannot read a\\r\\tb"},
        {std::string("x\x01y\x7f", 4), "zarelloop-bench: x\\x01y\\x7f"},
        {std::string("a\0b", 3), "zarelloop-bench: a\\x00b"},
        {"caf\xc3\xa9 r\xc3\xa9sum\xc3\xa9", "zarelloop-bench: caf\xc3\xa9 r\xc3\xa9sum\xc3\xa9"},
    };
    for (const auto& c : cases) EXPECT_EQ(rcBenchErrorLine(c.message), c.line);
}

TEST(ErrorLine, KeepsAnUnknownArgumentWithLineBreaksOnOneLine) {
    const char* argv[] = {"zarelloop-bench", "-\n\n\n"};
    BenchOptions options;
    std::string error;
    ASSERT_FALSE(rcBenchParseOptions(2, argv, &options, &error));
    EXPECT_EQ(rcBenchErrorLine(error).find('\n'), std::string::npos) << rcBenchErrorLine(error);
}
