// The vendor warning box on Wayland as a person meets it under sway in its
// default tiling layout: a dialog of one size that the compositor floats
// above the main window it tiles, both framed by the compositor, showing the
// five lines of the warning one under the other and an OK button, drawn by
// the program in its own font; Enter, Esc and the compositor's close each
// dismiss it, and the ride goes on over the whole tile.
// Runs where the end-to-end tests drive the program on Wayland.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/e2e_harness.h"

namespace {

const char* const kBoxName = "^Resource Error$";
const char* const kMainName = "^Kelvards' Zarelloop$";

std::vector<int> numbers(const std::string& text) {
    std::istringstream in(text);
    std::vector<int> values;
    int v;
    while (in >> v) values.push_back(v);
    return values;
}

bool ink(const unsigned char* p) { return p[0] + p[1] + p[2] < 3 * 128; }

// Runs of rows holding ink, top to bottom: the lines of text and the button.
struct Band {
    int top, bottom;  // rows [top, bottom)
    int left, right;  // the ink's first and last column
};

std::vector<Band> inkBands(const E2EPicture& picture) {
    std::vector<Band> bands;
    bool open = false;
    for (int y = 0; y < picture.height; ++y) {
        int left = -1, right = -1;
        for (int x = 0; x < picture.width; ++x) {
            if (!ink(picture.at(x, y))) continue;
            if (left < 0) left = x;
            right = x;
        }
        if (left < 0) {
            open = false;
            continue;
        }
        if (!open) bands.push_back(Band{y, y, left, right});
        open = true;
        Band& band = bands.back();
        band.bottom = y + 1;
        band.left = std::min(band.left, left);
        band.right = std::max(band.right, right);
    }
    return bands;
}

class WaylandBox : public ::testing::Test {
protected:
    void SetUp() override {
        if (!e2eOnWayland()) GTEST_SKIP() << "the program draws on X11 here";
    }
    void TearDown() override { e2eStop(&program); }

    void start() {
        program = e2eStart(e2eRunDirectory());
        box = e2eWaitForNamedWindow(kBoxName);
        ASSERT_FALSE(box.empty()) << "no box; " << e2eStandardError(program);
        main = e2eWaitForNamedWindow(kMainName);
        ASSERT_FALSE(main.empty()) << "no main window";
        program.windowId = main;
        // Until sway has framed the box: a title bar above it.
        EXPECT_TRUE(testWaitUntil([&] {
            const std::vector<int> frame = numbers(e2eXTool("frame " + box));
            return frame.size() == 4 && frame[2] > frame[3];
        })) << e2eXTool("frame " + box);
    }

    bool boxGone(double timeoutSeconds = TEST_DEADLINE_SECONDS) {
        return testWaitUntil([] { return e2eXTool("find '" + std::string(kBoxName) + "'").empty(); }, timeoutSeconds);
    }

    E2EProgram program;
    std::string box, main;
};

TEST_F(WaylandBox, IsAFramedFloatingDialogShowingEveryLineAndAnOkButton) {
    start();
    EXPECT_EQ(e2eXTool("floating " + box), "1") << "sway floats a dialog of its parent";
    for (const std::string& window : {box, main}) {
        const std::vector<int> frame = numbers(e2eXTool("frame " + window));
        ASSERT_EQ(frame.size(), 4u);
        EXPECT_GT(frame[2], frame[3]) << "a title bar above the window " << window;
    }

    // The box once its five lines and button are drawn.
    E2EPicture picture;
    testWaitUntil([&] {
        picture = e2eSnapWindow(box);
        return inkBands(picture).size() == 6;
    });
    ASSERT_GT(picture.width, 0) << "the box could not be read";
    const std::vector<Band> bands = inkBands(picture);
    // Five lines of text, then the button with OK inside its frame.
    ASSERT_EQ(bands.size(), 6u) << "ink bands in the " << picture.width << "x" << picture.height << " box";
    // The lines' tops step by about one line height (capitals and
    // lowercase letters start a few rows apart).
    const int lineHeight = (bands[4].top - bands[0].top) / 4;
    EXPECT_GT(lineHeight, 10);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE("line " + std::to_string(i + 1));
        EXPECT_NEAR(bands[i].top - bands[0].top, i * lineHeight, 4) << "the lines are evenly spaced";
        EXPECT_NEAR(bands[i].left, bands[0].left, 3) << "the lines start in one column";
    }
    // The longest line, the last, sets the box's width: the margin after it
    // is the one before it, and at most its last character's spacing more.
    const int rightMargin = picture.width - 1 - bands[4].right;
    EXPECT_GE(rightMargin, bands[4].left - 1);
    EXPECT_LE(rightMargin, bands[4].left + 12);
    const Band& button = bands[5];
    EXPECT_NEAR((button.left + button.right) / 2, picture.width / 2, 2) << "the button is centred";
    EXPECT_GT(button.bottom - button.top, lineHeight) << "the button's frame holds a line";

    e2eXTool("key " + box + " Return");
    EXPECT_TRUE(boxGone());
}

TEST_F(WaylandBox, EnterEscAndTheCompositorsCloseEachDismissItAndTheRideGoesOn) {
    const char* const cases[][2] = {
        {"Enter", "key %s Return"},
        {"Esc", "key %s Escape"},
        {"the compositor's close", "close %s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        start();
        if (HasFatalFailure()) return;
        std::string command = c[1];
        command.replace(command.find("%s"), 2, box);
        e2eXTool(command);
        EXPECT_TRUE(boxGone());
        // The ride starts over the whole of the tile sway gives the window
        // (not in a corner of it at the size the program opened with), and
        // the key that closed the box did not reach it.
        EXPECT_EQ(e2eXTool("floating " + main), "0") << "sway tiles the main window";
        const std::vector<int> geometry = numbers(e2eXTool("geometry " + main));
        ASSERT_EQ(geometry.size(), 4u);
        const auto lit = [](const E2EPicture& picture) {
            long count = 0;
            for (size_t i = 0; i < picture.rgb.size(); ++i) count += picture.rgb[i] > 8;
            return count;
        };
        const E2EPicture picture = e2eWaitForPicture(program, [&](const E2EPicture& p) {
            return p.width == geometry[2] && p.height == geometry[3] && lit(p) > static_cast<long>(p.rgb.size() / 2);
        });
        EXPECT_EQ(picture.width, geometry[2]);
        EXPECT_EQ(picture.height, geometry[3]);
        EXPECT_GT(geometry[2], 320) << "a tile of the 1280x1024 output";
        EXPECT_GT(lit(picture), static_cast<long>(picture.rgb.size() / 2)) << "the scene is drawn over the whole window";
        // That the program goes on can only be shown by waiting: Esc passed
        // on to the ride would end it within this while.
        EXPECT_FALSE(e2eWaitForExit(&program, 2.0)) << "the program ended with status " << program.exitStatus;
        e2eStop(&program);
    }
}

// The pointer (sway's seat cursor, driven with no input device): a click
// on the box's text leaves it up, a click on OK dismisses it.
TEST_F(WaylandBox, AClickOnOkDismissesItAndAClickOnItsTextDoesNot) {
    start();
    if (HasFatalFailure()) return;
    std::vector<Band> bands;
    testWaitUntil([&] { return (bands = inkBands(e2eSnapWindow(box))).size() == 6; });
    ASSERT_EQ(bands.size(), 6u) << "the box's five lines and button";
    const Band& text = bands[2];
    e2eXTool("click " + box + " " + std::to_string((text.left + text.right) / 2) + " " +
             std::to_string((text.top + text.bottom) / 2));
    // That the box stays can only be shown by waiting.
    e2eSleep(1.0);
    EXPECT_FALSE(e2eXTool("find '" + std::string(kBoxName) + "'").empty()) << "a click on the text closed the box";
    const Band& button = bands[5];
    e2eXTool("click " + box + " " + std::to_string((button.left + button.right) / 2) + " " +
             std::to_string((button.top + button.bottom) / 2));
    EXPECT_TRUE(boxGone()) << "a click on OK left the box up";
    EXPECT_FALSE(e2eWaitForExit(&program, 1.0)) << "the program ended with status " << program.exitStatus;
}

}  // namespace

namespace {

// How many times the text occurs in the trace.
int count(const std::string& trace, const std::string& text) {
    int found = 0;
    for (size_t at = trace.find(text); at != std::string::npos; at = trace.find(text, at + 1)) ++found;
    return found;
}

}  // namespace

// Both windows get a frame a person can move and close them by, on any
// compositor: where it offers xdg-decoration (sway, KDE) the program asks
// it to draw them; where it does not (weston, GNOME) the program draws its
// own bar above each window and counts it in the window's geometry. Read
// from the protocol trace (WAYLAND_DEBUG) of a program that shows its box.
TEST(WaylandFrames, TheWindowAndItsBoxAreFramedByTheCompositorOrByTheProgram) {
    if (!e2eOnWayland()) GTEST_SKIP() << "the program draws on X11 here";
    E2EProgram program = e2eStart(e2eRunDirectory(), {{"WAYLAND_DEBUG", "1"}});
    const bool boxShown = e2eWaitForError(program, "set_title(\"Resource Error\")");
    // The trace once both windows have asked for their frames, the
    // compositor's or their own.
    testWaitUntil([&] {
        const std::string sofar = e2eStandardError(program);
        return count(sofar, ".set_mode(2)") >= 2 || count(sofar, "get_subsurface(") >= 2;
    });
    const std::string trace = e2eStandardError(program);
    EXPECT_FALSE(e2eWaitForExit(&program, 0.5)) << "the program ended with status " << program.exitStatus;
    e2eStop(&program);
    ASSERT_TRUE(boxShown) << "no box";
    EXPECT_EQ(count(trace, "set_title(\"Kelvards' Zarelloop\")"), 1);
    EXPECT_EQ(count(trace, ".set_parent(xdg_toplevel@"), 1) << "the box is a dialog of the window";
    EXPECT_EQ(count(trace, ".error("), 0) << "the compositor found a protocol error";
    if (trace.find("\"zxdg_decoration_manager_v1\"") != std::string::npos) {
        EXPECT_GE(count(trace, "zxdg_toplevel_decoration_v1@"), 4);
        EXPECT_EQ(count(trace, ".set_mode(2)"), 2) << "both windows ask for the compositor's frame";
        EXPECT_EQ(count(trace, "get_subsurface("), 0) << "and draw none themselves";
    } else {
        EXPECT_EQ(count(trace, "get_subsurface("), 2) << "each window draws its own bar";
        EXPECT_EQ(count(trace, "set_window_geometry(0, -24, 320, 224)"), 1) << "the window's geometry holds its bar";
        EXPECT_EQ(count(trace, "set_window_geometry(0, -24, "), 2) << "so does the box's";
    }
}

namespace {

// A rectangle of the screen: columns [left, right), rows [top, bottom).
struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool holds(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    bool touches(const Rect& other) const {
        return left <= other.right && other.left <= right && top <= other.bottom && other.top <= bottom;
    }
};

bool colour(const unsigned char* p, unsigned char value) { return p[0] == value && p[1] == value && p[2] == value; }

// The largest 4-connected region of pixels of one grey value (0 black, 255
// white), outside the rectangle left out: its bounding rectangle and how
// many pixels it holds.
struct Region {
    Rect bounds;
    long pixels = 0;
};

Region largestRegion(const E2EPicture& picture, unsigned char value, const Rect& leftOut = Rect{}) {
    std::vector<char> seen(static_cast<size_t>(picture.width) * picture.height, 0);
    std::vector<int> stack;
    Region largest;
    for (int start = 0; start < picture.width * picture.height; ++start) {
        const int startX = start % picture.width, startY = start / picture.width;
        if (seen[start] || leftOut.holds(startX, startY) || !colour(picture.at(startX, startY), value)) continue;
        Region region;
        region.bounds = Rect{start % picture.width, start / picture.width, start % picture.width + 1,
                             start / picture.width + 1};
        seen[start] = 1;
        stack.push_back(start);
        while (!stack.empty()) {
            const int at = stack.back();
            stack.pop_back();
            const int x = at % picture.width, y = at / picture.width;
            ++region.pixels;
            region.bounds.left = std::min(region.bounds.left, x);
            region.bounds.right = std::max(region.bounds.right, x + 1);
            region.bounds.top = std::min(region.bounds.top, y);
            region.bounds.bottom = std::max(region.bounds.bottom, y + 1);
            const int next[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
            for (const auto& n : next) {
                if (n[0] < 0 || n[1] < 0 || n[0] >= picture.width || n[1] >= picture.height) continue;
                const int index = n[1] * picture.width + n[0];
                if (seen[index] || leftOut.holds(n[0], n[1]) || !colour(picture.at(n[0], n[1]), value)) continue;
                seen[index] = 1;
                stack.push_back(index);
            }
        }
        if (region.pixels > largest.pixels) largest = region;
    }
    return largest;
}

E2EPicture crop(const E2EPicture& picture, const Rect& r) {
    E2EPicture part;
    part.width = r.width();
    part.height = r.height();
    for (int y = r.top; y < r.bottom; ++y)
        part.rgb.insert(part.rgb.end(), picture.at(r.left, y), picture.at(r.left, y) + 3 * r.width());
    return part;
}

// The screen while the box is up, as the test reads it: the box's drawing
// area (the largest white region) with its ink, and the main window's
// cleared first frame (the largest black region outside the box, whose
// text and button are black too).
struct BoxScreen {
    Rect box;                  // with the box's own bar above it
    std::vector<Band> boxInk;  // the lines and the button
    Region cleared;
    // The main window shows its cleared frame: a black 320x200 rectangle,
    // black wherever the box does not cover it (weston places each window
    // at a spot of its own choosing, and the box may overlap the window).
    bool clearedShown() const {
        const Rect& r = cleared.bounds;
        const long covered = static_cast<long>(std::max(0, std::min(r.right, box.right) - std::max(r.left, box.left))) *
                             std::max(0, std::min(r.bottom, box.bottom) - std::max(r.top, box.top));
        return r.width() == 320 && r.height() == 200 && cleared.pixels + covered == 320L * 200;
    }
    // The box covers the main window so that what shows of the frame
    // cannot be told from another black region: the program starts again.
    bool clearedHidden() const { return cleared.pixels > 0 && !clearedShown() && cleared.bounds.touches(box); }
};

BoxScreen readBoxScreen(const E2EPicture& screen) {
    BoxScreen seen;
    const Region white = largestRegion(screen, 255);
    if (white.pixels > 0) {
        seen.boxInk = inkBands(crop(screen, white.bounds));
        seen.box = white.bounds;
        seen.box.top -= 24;
    }
    seen.cleared = largestRegion(screen, 0, seen.box);
    return seen;
}

std::string describe(const BoxScreen& seen) {
    std::ostringstream text;
    text << "box " << seen.box.width() << "x" << seen.box.height() << " at " << seen.box.left << "," << seen.box.top
         << " with " << seen.boxInk.size() << " bands of ink; largest black region " << seen.cleared.bounds.width()
         << "x" << seen.cleared.bounds.height() << " at " << seen.cleared.bounds.left << ","
         << seen.cleared.bounds.top << " holding " << seen.cleared.pixels << " pixels";
    return text.str();
}

}  // namespace

// While the box waits for its answer, the screen shows what the program
// drew before it: the main window's cleared first frame (black, 320x200),
// and the box with its five lines and OK button. Read from the compositor's
// screen (weston's screenshooter, red, green and blue as a display shows
// them), where the compositor offers it.
TEST(WaylandFrames, WhileTheBoxIsUpTheScreenShowsTheWindowsClearedFrameAndTheBoxsText) {
    if (!e2eOnWayland()) GTEST_SKIP() << "the program draws on X11 here";
    if (!e2eScreenOffered()) GTEST_SKIP() << "the compositor offers no pictures of its screen";
    ASSERT_GT(e2eSnapScreen().width, 0) << "the screen could not be read: weston lets clients read it when started "
                                           "with --debug";
    // Where the box happens to cover so much of the main window that its
    // frame cannot be told, the program starts again: weston places the
    // windows anew each time.
    BoxScreen seen;
    for (int attempt = 0; attempt < 5; ++attempt) {
        E2EProgram program = e2eStart(e2eRunDirectory());
        testWaitUntil([&] {
            seen = readBoxScreen(e2eSnapScreen());
            return seen.boxInk.size() == 6 && (seen.clearedShown() || seen.clearedHidden());
        });
        e2eStop(&program);
        if (!seen.clearedHidden()) break;
    }
    ASSERT_EQ(seen.boxInk.size(), 6u) << "the box's five lines and its button; " << describe(seen);
    EXPECT_TRUE(seen.clearedShown()) << "the main window's cleared frame; " << describe(seen);
}
