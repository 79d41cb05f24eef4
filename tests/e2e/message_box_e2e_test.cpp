// The vendor warning box as a person meets it, on a bare server and under a
// window manager: a modal dialog of fixed size that shows every line of its
// warning, transient for the main window and centred over it, closed by its
// OK button, Enter, Esc or the window manager's close, after which the ride
// goes on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/e2e_harness.h"

namespace {

// The warning as a person should read it in the box, line by line.
const char* const kWarningLines[] = {
    "This OpenGL visual is not exported by Kelvards' OpenGL.",
    "This means that if you have a TARNEX based graphics",
    "accelerator it is NOT being used by this demo.",
    "Check the information supplied by your board vendor for",
    "details of which OpenGL visuals are supported by your board.",
};

bool ink(const E2EPicture& picture, int x, int y) {
    const unsigned char* p = picture.at(x, y);
    return p[0] + p[1] + p[2] < 3 * 128;
}

// Where the line's picture appears in the box's picture pixel for pixel
// (ink where it has ink, paper where it has paper), tried row by row from
// the top; {-1, -1} when nowhere.
std::pair<int, int> findText(const E2EPicture& box, const E2EPicture& line) {
    for (int y = 0; y + line.height <= box.height; ++y) {
        for (int x = 0; x + line.width <= box.width; ++x) {
            bool same = true;
            for (int ly = 0; ly < line.height && same; ++ly)
                for (int lx = 0; lx < line.width && same; ++lx) same = ink(line, lx, ly) == ink(box, x + lx, y + ly);
            if (same) return {x, y};
        }
    }
    return {-1, -1};
}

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
        // Until the window manager has framed and placed the box: its frame
        // reads the same twice, half a second apart.
        Rect placed = frameOf(box);
        EXPECT_TRUE(testWaitUntil(
            [&] {
                e2eSleep(0.5);
                const Rect now = frameOf(box);
                const bool same = now.width > 0 && now.x == placed.x && now.y == placed.y &&
                                  now.width == placed.width && now.height == placed.height;
                placed = now;
                return same;
            },
            TEST_DEADLINE_SECONDS, 0.0))
            << "the box keeps moving";
    }

    bool boxGone(double timeoutSeconds = TEST_DEADLINE_SECONDS) {
        return testWaitUntil(
            [] { return e2eShell("xdotool search --onlyvisible --name '^Resource Error$' 2>/dev/null", 5.0).empty(); },
            timeoutSeconds);
    }

    E2EProgram program;
    std::string box, main;
};

TEST_F(VendorBox, IsAModalFixedSizeDialogTransientForTheMainWindowAndCentredOverIt) {
    start();
    EXPECT_TRUE(testWaitUntil([&] { return e2eXTool("transient " + box) == main; })) << e2eXTool("transient " + box);
    const auto modal = [&] { return e2eXTool("state " + box).find("_NET_WM_STATE_MODAL") != std::string::npos; };
    EXPECT_TRUE(testWaitUntil(modal)) << e2eXTool("state " + box);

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

// The box as drawn: each line of the warning, drawn alone with the same
// font, is found in the box's picture, the lines one under the other in
// order and starting at the same column.
TEST_F(VendorBox, ShowsEveryLineOfTheWarningOneUnderTheOther) {
    start();
    std::vector<E2EPicture> lines;
    for (const char* line : kWarningLines) {
        lines.push_back(e2eDrawText(line));
        ASSERT_GT(lines.back().width, 0) << "the line could not be drawn: " << line;
    }
    // The box as soon as it shows the last line (it may be drawn a moment
    // after it is mapped).
    E2EPicture picture;
    testWaitUntil([&] {
        picture = e2eSnapWindow(box);
        return picture.width > 0 && findText(picture, lines.back()).second >= 0;
    });
    ASSERT_GT(picture.width, 0) << "the box could not be read";
    int previousY = -1, firstX = -1;
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(kWarningLines[i]);
        const std::pair<int, int> at = findText(picture, lines[i]);
        EXPECT_GE(at.second, 0) << "the line is not in the " << picture.width << "x" << picture.height << " box";
        if (at.second < 0) continue;
        if (firstX < 0) firstX = at.first;
        EXPECT_EQ(at.first, firstX) << "the lines start in different columns";
        EXPECT_GT(at.second, previousY) << "the line is not below the one before";
        previousY = at.second;
    }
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
        const auto lit = [](const E2EPicture& picture) {
            long count = 0;
            for (size_t i = 0; i < picture.rgb.size(); ++i) count += picture.rgb[i] > 8;
            return count;
        };
        const E2EPicture picture = e2eWaitForPicture(program, [&](const E2EPicture& p) {
            return p.width == 320 && lit(p) > static_cast<long>(p.rgb.size() / 2);
        });
        EXPECT_EQ(picture.width, 320);
        EXPECT_GT(lit(picture), static_cast<long>(picture.rgb.size() / 2)) << "the scene is drawn";
        // That the program goes on can only be shown by waiting: Esc passed
        // on to the ride would end it within this while.
        EXPECT_FALSE(e2eWaitForExit(&program, 2.0)) << "the program ended with status " << program.exitStatus;
        e2eStop(&program);
    }
}

}  // namespace
