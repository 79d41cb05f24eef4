// Whole frames of the started program, keys pressed through the toolkit as
// a key press arrives: single steps while paused, and an image capture
// never served in the first frame.
#include "tests/support/gl_test_support.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/app_context.h"
#include "app/frame_loop.h"
#include "base/frame_clock.h"
#include "platform/toolkit.h"
#include "tests/support/gl_app.h"

namespace {

class Frames : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        app = glTestStartedApp();
        app->options = rcDefaultOptions();
        app->clock = FrameClock{};
        app->clock.readMilliseconds = rcSteppingClock;
        app->clock.clockData = &rideClock;
        app->firstFrame = 0;
        rcReshape(app, GL_TEST_WIDTH, GL_TEST_HEIGHT);
        rcFrame(app);  // the clock's first reading: no time yet
    }
    void TearDown() override {
        glTestUndoFrameState();
        GLTest::TearDown();
    }

    // True when the frame moved the train.
    bool frameMoves() {
        const float before = app->state.param;
        rcFrame(app);
        return app->state.param != before;
    }

    AppContext* app = nullptr;
    // 20 ms a reading, so every frame after the first has a time to move by.
    SteppingClock rideClock{0, 20};
};

}  // namespace

TEST_F(Frames, EnterMakesOneStepAtTheFirstPausedFrame) {
    struct Step {
        int key;    // pressed before the frame; 0 for none
        bool moves;  // the frame moves the train
        int32_t stepRequest;  // left after the frame
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
    } cases[] = {
        {"Enter while paused: exactly one step",
         {{'s', false, 0}, {TK_RETURN, true, 0}, {0, false, 0}, {0, false, 0}}},
        {"Enter while running waits for the first paused frame",
         {{TK_RETURN, true, 1}, {0, true, 1}, {'s', true, 0}, {0, false, 0}}},
        {"going on again after a step", {{'s', false, 0}, {TK_RETURN, true, 0}, {'g', true, 0}, {0, true, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app->options = rcDefaultOptions();
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step& s = c.steps[i];
            if (s.key != 0) {
                EXPECT_EQ(tkDispatchKey(s.key), 1);
            }
            EXPECT_EQ(frameMoves(), s.moves) << "frame " << i;
            EXPECT_EQ(app->options.stepRequest, s.stepRequest) << "frame " << i;
        }
    }
}

TEST_F(Frames, CaptureWaitsForTheEndOfTheFirstFrame) {
    char directory[] = "/tmp/rc-frame-capture-XXXXXX";
    ASSERT_NE(mkdtemp(directory), nullptr);
    const std::string file = std::string(directory) + "/frame.raw";
    const char* saved = std::getenv("RC_IMG_FILE");
    const std::string savedValue = saved != nullptr ? saved : "";
    setenv("RC_IMG_FILE", file.c_str(), 1);

    app->firstFrame = 1;
    EXPECT_EQ(tkDispatchKey('I'), 1);
    rcFrame(app);
    struct stat info{};
    EXPECT_NE(stat(file.c_str(), &info), 0) << "captured in the first frame";
    EXPECT_EQ(app->options.captureRequest, 1);
    EXPECT_EQ(app->firstFrame, 0);

    rcFrame(app);
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_size, GL_TEST_WIDTH * GL_TEST_HEIGHT * 3);
    EXPECT_EQ(app->options.captureRequest, 0);

    if (saved != nullptr)
        setenv("RC_IMG_FILE", savedValue.c_str(), 1);
    else
        unsetenv("RC_IMG_FILE");
    std::remove(file.c_str());
    rmdir(directory);
}
