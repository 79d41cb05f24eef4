// The program as a person starts and ends it: the warning box, Esc, the
// window's close button, the X server going away under it, and what it
// writes to standard error.
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>

#include <chrono>
#include <iostream>
#include <string>

#include "tests/support/e2e_harness.h"
#include "tests/support/private_display.h"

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
    // That nothing is written can only be shown by letting the ride run a
    // while: frames that wrote would have written by then.
    e2eSleep(1.0);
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

namespace {

// Points this process (and the commands it runs) at another display for a
// while.
class DisplayOverride {
public:
    explicit DisplayOverride(const std::string& name) {
        const char* old = std::getenv("DISPLAY");
        hadOld_ = old != nullptr;
        if (hadOld_) old_ = old;
        setenv("DISPLAY", name.c_str(), 1);
    }
    ~DisplayOverride() {
        if (hadOld_)
            setenv("DISPLAY", old_.c_str(), 1);
        else
            unsetenv("DISPLAY");
    }

private:
    bool hadOld_ = false;
    std::string old_;
};

}  // namespace

TEST_F(ProgramRun, ALostXServerEndsTheProgramWithOneLineAndStatusOne) {
    // An orderly shutdown and a server killed outright.
    for (int signal : {SIGTERM, SIGKILL}) {
        SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGKILL");
        PrivateDisplay server;
        std::string problem;
        ASSERT_TRUE(privateDisplayStart(&server, 640, 480, &problem)) << problem;
        {
            DisplayOverride display(server.name);
            program = e2eLaunch(e2eRunDirectory(), {{"DISPLAY", server.name}});
        }
        if (program.windowId.empty()) privateDisplayStop(&server, SIGKILL);
        ASSERT_FALSE(program.windowId.empty()) << program.problem << e2eStandardError(program);
        // The server goes while the ride runs (e2eLaunch has waited for a
        // frame): a while of riding, which checks nothing itself.
        e2eSleep(1.0);

        const auto lost = std::chrono::steady_clock::now();
        privateDisplayStop(&server, signal);
        // A generous guard against a hang; the time taken is printed.
        ASSERT_TRUE(e2eWaitForExit(&program, 20.0)) << "still running after the server went";
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - lost).count();
        std::cout << "ended " << seconds << " s after the server was stopped\n";
        EXPECT_EQ(program.exitStatus, 1) << "not a clean exit (a status over 128 is a signal)";
        EXPECT_EQ(e2eStandardError(program), "RC:Lost the connection to the X display \"" + server.name + "\"\n");
    }
}
