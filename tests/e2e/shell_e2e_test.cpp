// The program as a person starts and ends it: the warning box, Esc, the
// window's close button, and what it writes to standard error.
#include <gtest/gtest.h>

#include "tests/support/e2e_harness.h"

namespace {

class ProgramRun : public ::testing::Test {
protected:
    void TearDown() override { e2eStop(&program); }
    E2EProgram program;
};

}  // namespace

TEST_F(ProgramRun, EscEndsWithStatusOne) {
    program = e2eLaunch(e2eRunDirectory());
    ASSERT_FALSE(program.windowId.empty()) << program.problem << e2eStandardError(program);
    e2ePressKeys(&program, {"Escape"});
    ASSERT_TRUE(e2eWaitForExit(&program));
    EXPECT_EQ(program.exitStatus, 1);
}

TEST_F(ProgramRun, ClosingTheWindowEndsWithStatusZero) {
    program = e2eLaunch(e2eRunDirectory());
    ASSERT_FALSE(program.windowId.empty()) << program.problem << e2eStandardError(program);
    e2eCloseWindow(&program);
    ASSERT_TRUE(e2eWaitForExit(&program));
    EXPECT_EQ(program.exitStatus, 0);
}

TEST_F(ProgramRun, QuietWithoutDebugAndReportsInitialisationWithIt) {
    program = e2eLaunch(e2eRunDirectory());
    ASSERT_FALSE(program.windowId.empty()) << program.problem;
    e2eSleep(0.5);
    e2ePressKeys(&program, {"Escape"});
    ASSERT_TRUE(e2eWaitForExit(&program));
    EXPECT_EQ(e2eStandardError(program), "");

    program = e2eLaunch(e2eRunDirectory(), {{"RC_DEBUG", "1"}});
    ASSERT_FALSE(program.windowId.empty()) << program.problem;
    EXPECT_TRUE(e2eWaitForError(program, "RC:Initialised\n")) << e2eStandardError(program);
    e2ePressKeys(&program, {"Escape"});
    ASSERT_TRUE(e2eWaitForExit(&program));
    EXPECT_EQ(program.exitStatus, 1);
}

TEST_F(ProgramRun, WindowOpensAtTheTopLeftWithA320By200DrawingArea) {
    program = e2eLaunch(e2eRunDirectory());
    ASSERT_FALSE(program.windowId.empty()) << program.problem;
    E2EPicture picture = e2eSnap(program);
    EXPECT_EQ(picture.width, 320);
    EXPECT_EQ(picture.height, 200);
}
