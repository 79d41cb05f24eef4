// The vendor warning box as a person meets it, on a bare server and under a
// window manager: a modal dialog of fixed size, transient for the main
// window and centred over it, closed by its OK button, Enter, Esc or the
// window manager's close, after which the ride goes on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/e2e_harness.h"

namespace {

const char* const kBoxName = "^Resource Error$";
const char* const kMainName = "^Kelvards' Zarelloop$";

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
};

std::vector<int> numbers(const std::string& text) {
    std::istringstream in(text);
    std::vector<int> values;
    int v;
    while (in >> v) values.push_back(v);
    return values;
}

Rect geometryOf(const std::string& window) {
    std::vector<int> v = numbers(e2eXTool("geometry " + window));
    Rect r;
    if (v.size() == 4) r = Rect{v[0], v[1], v[2], v[3]};
    return r;
}

// The window's frame: its drawing area and what a window manager draws round it.
Rect frameOf(const std::string& window) {
    Rect r = geometryOf(window);
    std::vector<int> e = numbers(e2eXTool("frame " + window));
    if (e.size() == 4) r = Rect{r.x - e[0], r.y - e[2], r.width + e[0] + e[1], r.height + e[2] + e[3]};
    return r;
}

class VendorBox : public ::testing::Test {
protected:
    void TearDown() override { e2eStop(&program); }

    // Starts the program and waits for both windows.
    void start() {
        program = e2eStart(e2eRunDirectory());
        box = e2eWaitForNamedWindow(kBoxName);
        ASSERT_FALSE(box.empty()) << "no box; " << e2eStandardError(program);
        main = e2eWaitForNamedWindow(kMainName);
        ASSERT_FALSE(main.empty()) << "no main window";
        program.windowId = main;
        // Until the window manager has framed and placed the box.
        e2eSleep(0.5);
    }

    bool boxGone(double timeoutSeconds = 5.0) {
        for (double waited = 0.0; waited < timeoutSeconds; waited += 0.1) {
            if (e2eShell("xdotool search --onlyvisible --name '^Resource Error$' 2>/dev/null", 5.0).empty()) return true;
            e2eSleep(0.1);
        }
        return false;
    }

    E2EProgram program;
    std::string box, main;
};

TEST_F(VendorBox, IsAModalFixedSizeDialogTransientForTheMainWindowAndCentredOverIt) {
    start();
    EXPECT_EQ(e2eXTool("transient " + box), main);
    EXPECT_NE(e2eXTool("state " + box).find("_NET_WM_STATE_MODAL"), std::string::npos) << e2eXTool("state " + box);

    const Rect area = geometryOf(box);
    ASSERT_GT(area.width, 0);
    EXPECT_EQ(numbers(e2eXTool("sizehints " + box)),
              (std::vector<int>{area.width, area.height, area.width, area.height}))
        << "the box keeps one size";

    // Centred: the frames' centres meet, unless the screen's edge stops the
    // box (it is wider than the 320-pixel main window at the screen's left).
    const Rect owner = frameOf(main), frame = frameOf(box);
    std::vector<int> screen = numbers(e2eShell("xdotool getdisplaygeometry", 5.0));
    ASSERT_EQ(screen.size(), 2u);
    const int wantX = std::max(0, std::min(owner.x + owner.width / 2 - frame.width / 2, screen[0] - frame.width));
    const int wantY = std::max(0, std::min(owner.y + owner.height / 2 - frame.height / 2, screen[1] - frame.height));
    // A pixel or two either way: a border, a rounding of the half.
    EXPECT_LE(std::abs(frame.x - wantX), 2) << "box frame at " << frame.x << "," << frame.y << ", main window frame at "
                                            << owner.x << "," << owner.y << " " << owner.width << "x" << owner.height;
    EXPECT_LE(std::abs(frame.y - wantY), 2) << "box frame at " << frame.x << "," << frame.y << ", main window frame at "
                                            << owner.x << "," << owner.y << " " << owner.width << "x" << owner.height;

    e2eShell("xdotool windowfocus " + box + "; sleep 0.1; xdotool key --clearmodifiers Return", 5.0);
    EXPECT_TRUE(boxGone());
}

TEST_F(VendorBox, OkEnterEscAndTheManagersCloseEachCloseItAndTheRideGoesOn) {
    struct Case {
        const char* how;
        std::function<void(const std::string& box)> close;
    };
    auto typeKey = [](const char* key) {
        return [key](const std::string& box) {
            e2eShell("xdotool windowfocus " + box + "; sleep 0.1; xdotool key --clearmodifiers " + key, 5.0);
        };
    };
    const Case cases[] = {
        {"the OK button",
         [](const std::string& box) {
             // The button sits across the middle, its lower edge 15 pixels
             // above the box's.
             const Rect r = geometryOf(box);
             e2eShell("xdotool mousemove --window " + box + " " + std::to_string(r.width / 2) + " " +
                          std::to_string(r.height - 22) + " click 1",
                      5.0);
         }},
        {"Enter", typeKey("Return")},
        {"Esc", typeKey("Escape")},
        {"the window manager's close", [](const std::string& box) { e2eXTool("wmclose " + box); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        start();
        if (HasFatalFailure()) return;
        c.close(box);
        EXPECT_TRUE(boxGone());
        // The ride starts, and the key that closed the box did not reach it.
        e2eSleep(1.0);
        const E2EPicture picture = e2eSnap(program);
        EXPECT_EQ(picture.width, 320);
        long lit = 0;
        for (size_t i = 0; i < picture.rgb.size(); ++i) lit += picture.rgb[i] > 8;
        EXPECT_GT(lit, static_cast<long>(picture.rgb.size() / 2)) << "the scene is drawn";
        EXPECT_FALSE(e2eWaitForExit(&program, 0.5)) << "the program ended with status " << program.exitStatus;
        e2eStop(&program);
    }
}

}  // namespace
