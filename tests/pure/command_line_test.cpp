// The demo's command line: --help and --version answer; anything else is
// ignored and the ride starts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line.h"
#include "base/version.h"

TEST(DemoCommandLine, HelpAndVersionAnswerAndAnythingElseRuns) {
    struct Case {
        std::vector<const char*> arguments;
        DemoRequest request;
    };
    const Case cases[] = {
        {{}, RC_DEMO_RUN},
        {{"--help"}, RC_DEMO_HELP},
        {{"--version"}, RC_DEMO_VERSION},
        {{"--frobnicate", "640x480", "-h"}, RC_DEMO_RUN},
        {{"--frobnicate", "--version"}, RC_DEMO_VERSION},
        // The first of the two wins.
        {{"--version", "--help"}, RC_DEMO_VERSION},
        {{"--help", "--version"}, RC_DEMO_HELP},
        // Only the whole word counts.
        {{"--help=yes", "--versions", "help"}, RC_DEMO_RUN},
    };
    for (const Case& c : cases) {
        // argv[0] is the program name and the test's arguments follow it, so argc counts that name
        // too; the empty case passes argc 1.
        std::vector<const char*> argv{"zarelloop"};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        std::string shown;
        // The arguments are joined with spaces for SCOPED_TRACE, so a failing case shows which
        // command line it was.
        for (const char* argument : c.arguments) shown += std::string(argument) + " ";
        SCOPED_TRACE(shown);
        // The cases show that the first of --help or --version wins, that unknown words before it
        // are skipped, and that only an exact match counts.
        EXPECT_EQ(rcReadDemoArguments(static_cast<int>(argv.size()), argv.data()), c.request);
    }
}

TEST(DemoCommandLine, TextsNameTheOptionsTheWindowSystemsTheEnvironmentAndTheVersion) {
    const std::string help = rcDemoHelpText();
    // These are substring searches, so each word only has to appear somewhere in the help text.
    for (const char* word : {"Usage: zarelloop", "--help", "--version", "X display", "Wayland", "WAYLAND_DISPLAY",
                             "ZARELLOOP_PLATFORM", "RC_DEBUG", "RC_IMG_FILE", "zarelloop(1)"})
        EXPECT_NE(help.find(word), std::string::npos) << word;
    EXPECT_EQ(help.back(), '\n');
    // The version text is exactly "zarelloop ", the program version and a newline.
    EXPECT_EQ(rcDemoVersionText(), std::string("zarelloop ") + rcProgramVersion() + "\n");
    EXPECT_STRNE(rcProgramVersion(), "unknown");
}
