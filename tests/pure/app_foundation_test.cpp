// The option defaults, the frame clock and the GL error lines.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "base/diagnostics.h"
#include "base/display_options.h"
#include "base/frame_clock.h"

TEST(DisplayOptionsDefaults, FeatureFlagsOnEverythingElseOffAndPitchSixty) {
    DisplayOptions options = rcDefaultOptions();
    const int32_t on[] = {options.smoothShading, options.dither,        options.appCulling,
                          options.fog,           options.backfaceRemoval, options.shadows,
                          options.texturedCarriages, options.showCarriages, options.doubleBuffer};
    for (int32_t flag : on) EXPECT_EQ(flag, 1);
    const int32_t off[] = {options.onBoardView,  options.showViewVolume, options.paused,      options.wireFrame,
                           options.showFrameRate, options.showHelp,      options.captureRequest, options.antialias,
                           options.lodColours,   options.feedbackMode,  options.stepRequest, options.lastCarriage,
                           options.rideCarriage};
    for (int32_t flag : off) EXPECT_EQ(flag, 0);
    EXPECT_EQ(options.lookYaw, 0.0f);
    EXPECT_EQ(options.lookPitch, 60.0f);
}

TEST(DisplayOptionsToggle, SetsOneOnlyFromZero) {
    int32_t flag = 0;
    rcToggle(&flag);
    EXPECT_EQ(flag, 1);
    rcToggle(&flag);
    EXPECT_EQ(flag, 0);
    flag = 7;  // any non-zero value counts as on
    rcToggle(&flag);
    EXPECT_EQ(flag, 0);
}

namespace {

// A clock that returns the readings of a script, one per call.
struct ScriptedClock {
    std::vector<int32_t> readings;
    size_t next = 0;
};

int32_t readScript(void* data) {
    auto* script = static_cast<ScriptedClock*>(data);
    return script->readings[script->next < script->readings.size() ? script->next++ : script->readings.size() - 1];
}

FrameClock clockWith(ScriptedClock* script) {
    FrameClock clock{};
    clock.readMilliseconds = readScript;
    clock.clockData = script;
    return clock;
}

}  // namespace

TEST(FrameClock, FirstCallMarksAndReturnsZeroWithRatesUntouched) {
    ScriptedClock script{{5000, 5020}};
    FrameClock clock = clockWith(&script);
    EXPECT_EQ(rcFrameTime(&clock), 0.0f);
    EXPECT_EQ(clock.markTime, 5000);
    EXPECT_EQ(clock.frameCount, 1);
    EXPECT_EQ(clock.instantRate, 0.0f);
    EXPECT_EQ(clock.averageRate, 0.0f);
    EXPECT_FLOAT_EQ(rcFrameTime(&clock), 0.02f);
    EXPECT_FLOAT_EQ(clock.instantRate, 50.0f);
}

TEST(FrameClock, ZeroLengthFrameKeepsTheInstantRate) {
    ScriptedClock script{{0, 40, 40}};
    FrameClock clock = clockWith(&script);
    rcFrameTime(&clock);
    rcFrameTime(&clock);
    EXPECT_FLOAT_EQ(clock.instantRate, 25.0f);
    EXPECT_EQ(rcFrameTime(&clock), 0.0f);
    EXPECT_FLOAT_EQ(clock.instantRate, 25.0f);
}

TEST(FrameClock, MeasuresAcrossTheWrapOfTheMillisecondCountAndOfTheCallCount) {
    // The 32-bit millisecond count wraps 10 ms after the mark.
    ScriptedClock script{{INT32_MAX - 5, INT32_MIN + 4}};
    FrameClock clock = clockWith(&script);
    rcFrameTime(&clock);
    EXPECT_FLOAT_EQ(rcFrameTime(&clock), 0.01f);
    EXPECT_FLOAT_EQ(clock.instantRate, 100.0f);

    // A run long enough to count INT32_MAX calls goes on measuring.
    ScriptedClock late{{1000, 1020}};
    clock = clockWith(&late);
    clock.frameCount = INT32_MAX;
    clock.markTime = 980;
    EXPECT_FLOAT_EQ(rcFrameTime(&clock), 0.02f);
    EXPECT_FLOAT_EQ(rcFrameTime(&clock), 0.02f);
}

TEST(FrameClock, FirstAverageFormsOnTheHundredAndFirstCallFromCallsTwoToHundredAndOne) {
    ScriptedClock script;
    // Call 1 at 0 ms; calls 2..101 each 10 ms later; call 102 20 ms later.
    for (int i = 0; i <= 100; ++i) script.readings.push_back(i * 10);
    script.readings.push_back(1020);
    FrameClock clock = clockWith(&script);
    for (int call = 1; call <= 100; ++call) {
        rcFrameTime(&clock);
        EXPECT_EQ(clock.averageRate, 0.0f) << "call " << call;
    }
    rcFrameTime(&clock);  // call 101
    EXPECT_NEAR(clock.averageRate, 100.0f, 0.01f);
    EXPECT_EQ(clock.windowSeconds, 0.0f);
    rcFrameTime(&clock);  // call 102 starts the next window
    EXPECT_NEAR(clock.averageRate, 100.0f, 0.01f);
    EXPECT_FLOAT_EQ(clock.windowSeconds, 0.02f);
}

// The benchmark's and the tests' ride clock: the first frame measures
// nothing, every later one exactly the step, also where the millisecond count
// wraps (a long soak gets there; the sanitizer build fails on a signed
// overflow).
TEST(FrameClock, SteppingClockGivesEveryFrameAfterTheFirstExactlyItsStepAcrossTheWrap) {
    SteppingClock stepping{INT32_MAX - 30, 20};
    FrameClock clock{};
    clock.readMilliseconds = rcSteppingClock;
    clock.clockData = &stepping;
    EXPECT_EQ(rcFrameTime(&clock), 0.0f);
    EXPECT_EQ(clock.markTime, INT32_MAX - 10);
    for (int frame = 2; frame <= 4; ++frame) EXPECT_FLOAT_EQ(rcFrameTime(&clock), 0.02f) << "frame " << frame;
    EXPECT_EQ(stepping.now, INT32_MIN + 49);
}

// The process clock counts from the start of this process: never more than
// the process's age (as the kernel tells it, in clock ticks since boot),
// however long the machine has been up.
TEST(FrameClock, ProcessClockCountsFromTheProcessStartAndDoesNotRunBackwards) {
    const int32_t first = rcProcessClock(nullptr);
    const int32_t second = rcProcessClock(nullptr);
    EXPECT_GE(first, 0);
    EXPECT_GE(second, first);

#ifdef __linux__
    // The process's age comes from the kernel's /proc, which only Linux has.
    std::ifstream statFile("/proc/self/stat");
    std::string stat((std::istreambuf_iterator<char>(statFile)), std::istreambuf_iterator<char>());
    std::ifstream uptimeFile("/proc/uptime");
    double uptimeSeconds = -1.0;
    uptimeFile >> uptimeSeconds;
    ASSERT_GT(uptimeSeconds, 0.0);
    // Field 22 is the start time; counting starts after the command name's ')'.
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    for (int i = 3; i <= 22; ++i) fields >> field;
    const double startSeconds = std::stod(field) / static_cast<double>(sysconf(_SC_CLK_TCK));
    const double ageMilliseconds = (uptimeSeconds - startSeconds) * 1000.0;
    const int32_t now = rcProcessClock(nullptr);
    // One clock tick and the uptime's hundredths on top of the age.
    EXPECT_LE(now, ageMilliseconds + 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK)) + 10.0);
#endif
}

TEST(GLErrorLines, SixStandardCodesHaveTheirNamesAndLinesAndOthersAreUnknown) {
    struct Case {
        GLenum code;
        const char* name;
        const char* line;
    };
    const Case cases[] = {
        {GL_NO_ERROR, "GL_NO_ERROR", ""},
        {GL_INVALID_ENUM, "GL_INVALID_ENUM", "RC:OpenGL Error:GL_INVALID_ENUM\n"},
        {GL_INVALID_VALUE, "GL_INVALID_VALUE", "RC:OpenGL Error:GL_INVALID_VALUE\n"},
        {GL_INVALID_OPERATION, "GL_INVALID_OPERATION", "RC:OpenGL Error:GL_INVALID_OPERATION\n"},
        {GL_STACK_OVERFLOW, "GL_STACK_OVERFLOW", "RC:OpenGL Error:GL_STACK_OVERFLOW\n"},
        {GL_STACK_UNDERFLOW, "GL_STACK_UNDERFLOW", "RC:OpenGL Error:GL_STACK_UNDERFLOW\n"},
        {GL_OUT_OF_MEMORY, "GL_OUT_OF_MEMORY", "RC:OpenGL Error:GL_OUT_OF_MEMORY\n"},
    };
    for (const Case& c : cases) {
        ASSERT_NE(rcGLErrorLine(c.code), nullptr) << c.code;
        EXPECT_STREQ(rcGLErrorLine(c.code), c.line);
        ASSERT_NE(rcGLErrorName(c.code), nullptr) << c.code;
        EXPECT_STREQ(rcGLErrorName(c.code), c.name);
    }
    for (GLenum unknown : {0x0506u, 0x1234u}) {  // 0x0506, GL_INVALID_FRAMEBUFFER_OPERATION, is not one of the six
        EXPECT_EQ(rcGLErrorLine(unknown), nullptr) << unknown;
        EXPECT_EQ(rcGLErrorName(unknown), nullptr) << unknown;
    }
}

TEST(Diagnostics, MessageWritesExactlyTheTextGiven) {
    testing::internal::CaptureStderr();
    rcMessage("rc:Accumulating:");
    rcMessage("%s", ".");
    rcMessage(" Finished\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "rc:Accumulating:. Finished\n");
}

TEST(Diagnostics, DebugSwitchFollowsTheEnvironmentVariable) {
    setenv("RC_DEBUG", "", 1);  // set to an empty value still counts
    rcReadDebugEnvironment();
    EXPECT_EQ(rcDebugMessages(), 1);
    unsetenv("RC_DEBUG");
    rcReadDebugEnvironment();
    EXPECT_EQ(rcDebugMessages(), 0);
}
