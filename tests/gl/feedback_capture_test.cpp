// The scene's feedback capture with the real GL: triangles as the GL hands
// them back (clipped ones as polygons of more vertices), nothing captured
// and an overflowing buffer, each report read from the capture's sink.
#include <memory>
#include <string>

#include "base/diagnostics.h"
#include "render/feedback_stats.h"
#include "tests/support/gl_test_support.h"

namespace {

void appendText(void* data, const char* text) { static_cast<std::string*>(data)->append(text); }

struct FeedbackRun {
    std::unique_ptr<FeedbackCapture> capture = std::make_unique<FeedbackCapture>();
    CoasterState state{};
    std::string written;

    template <typename Draw>
    void run(Draw draw, float rate) {
        state.windowWidth = GL_TEST_WIDTH;
        state.windowHeight = GL_TEST_HEIGHT;
        capture->triangles = -1;
        capture->reports = MessageSink{appendText, &written};
        rcBeginFeedback(capture.get());
        draw();
        rcEndFeedback(capture.get(), &state, rate);
    }
};

class FeedbackCaptureGL : public GLTest {};

}  // namespace

TEST_F(FeedbackCaptureGL, TriangleClippedToASquareCountsAsTwo) {
    rcSetDebugMessages(0);
    FeedbackRun run;
    // Identity matrices: the viewport maps -1..1 to the window. The corner
    // beyond x = 1 and y = 1 is clipped away, leaving the square from
    // (-0.5, -0.5) to (1, 1): 240 x 150 pixels.
    run.run(
        [] {
            glBegin(GL_TRIANGLES);
            glVertex2f(-0.5f, -0.5f);
            glVertex2f(3.0f, -0.5f);
            glVertex2f(-0.5f, 3.0f);
            glEnd();
        },
        10.0f);
    EXPECT_EQ(run.capture->triangles, 2);
    EXPECT_NEAR(run.capture->area, 36000.0f, 1.0f);
    EXPECT_EQ(run.written, "Depth=0.56 (0002 T) (20.00 T/s) (0.04 MP) (0.36 MP/s) (F=10.000)\n");
}

TEST_F(FeedbackCaptureGL, NothingCapturedPrintsNoReport) {
    FeedbackRun run;
    run.run([] {}, 10.0f);
    EXPECT_EQ(run.written, "");
    EXPECT_EQ(run.capture->triangles, -1);
}

TEST_F(FeedbackCaptureGL, OverflowReportsTheTrianglesThatFitted) {
    FeedbackRun run;
    run.run(
        [] {
            glBegin(GL_TRIANGLES);
            for (int i = 0; i < 11000; ++i) {
                glVertex2f(-0.5f, -0.5f);
                glVertex2f(0.5f, -0.5f);
                glVertex2f(-0.5f, 0.5f);
            }
            glEnd();
        },
        1.0f);
    // 11 values a triangle: 10 909 whole ones fit in 120 000.
    EXPECT_EQ(run.capture->triangles, 10909);
    ASSERT_GT(run.written.size(), 12u);
    EXPECT_EQ(run.written.substr(run.written.size() - 12), " (overflow)\n") << run.written;
    EXPECT_EQ(run.written.find("Depth="), 0u);
}

