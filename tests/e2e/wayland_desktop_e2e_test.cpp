// The program on a Wayland desktop whose windows the tests cannot look up by
// name (GNOME's compositor, KDE's): what a person meets there, read from the
// protocol trace (WAYLAND_DEBUG) and the program's own capture (I), with
// keys typed to whichever window has the focus by the command that
// ZARELLOOP_E2E_KEYS names (tests/support/mutter_tool key on mutter,
// tests/support/wayland_input key on kwin). The
// window opens framed, by the compositor or by the program, the warning box
// shows and Enter dismisses it, the ride's keys act, F gives full screen and
// Esc ends the program.
// Runs where the end-to-end tests drive the program on Wayland and a key
// command is named.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/e2e_harness.h"

namespace {

int count(const std::string& trace, const std::string& text) {
    int found = 0;
    for (size_t at = trace.find(text); at != std::string::npos; at = trace.find(text, at + 1)) ++found;
    return found;
}

// The decoration configures in server-side mode: the compositor's word that
// it draws a window's frame.
int serverFrames(const std::string& trace) {
    static const std::regex agreed("zxdg_toplevel_decoration_v1@[0-9]+\\.configure\\(2\\)");
    return static_cast<int>(std::distance(std::sregex_iterator(trace.begin(), trace.end(), agreed), std::sregex_iterator()));
}

long fileSize(const std::string& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0 ? static_cast<long>(status.st_size) : -1;
}

std::vector<unsigned char> fileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

class WaylandDesktop : public ::testing::Test {
protected:
    void SetUp() override {
        if (!e2eOnWayland()) GTEST_SKIP() << "the program draws on X11 here";
        const char* keys = std::getenv("ZARELLOOP_E2E_KEYS");
        if (keys == nullptr || keys[0] == '\0') GTEST_SKIP() << "no command to type keys with is named";
        keysCommand = keys;
        capture = e2eTemporaryDirectory() + "/capture.raw";
    }
    void TearDown() override { e2eStop(&program); }

    void type(const std::string& key) { e2eShell(keysCommand + " '" + key + "'", 15.0); }

    std::string trace() const { return e2eStandardError(program); }

    // Enter on the box, as a person presses it once the box has the focus;
    // again should the key have come before the focus. True once it went.
    bool dismissBox() {
        if (!e2eWaitForError(program, "set_title(\"Resource Error\")")) return false;
        std::smatch found;
        const std::string opened = trace();
        if (!std::regex_search(opened, found, std::regex("xdg_toplevel@([0-9]+)\\.set_title\\(\"Resource Error\"\\)")))
            return false;
        const std::string boxClosed = "xdg_toplevel@" + found[1].str() + ".destroy()";
        return testWaitUntil([&] {
            type("Return");
            return e2eWaitForError(program, boxClosed, 5.0);
        });
    }

    // Presses I and waits until the capture file holds a new picture:
    // its bytes, or empty when none came.
    std::vector<unsigned char> captureAfterI() {
        std::remove(capture.c_str());
        // The capture is written whole once the frame is drawn; a size that
        // stays the same between two looks is the whole file.
        long lastSize = -2;
        testWaitUntil([&] {
            if (fileSize(capture) < 0) type("I");
            return testWaitUntil(
                [&] {
                    const long size = fileSize(capture);
                    const bool settled = size > 0 && size == lastSize;
                    lastSize = size;
                    return settled;
                },
                3.0, 0.2);
        });
        return fileBytes(capture);
    }

    std::string keysCommand, capture;
    E2EProgram program;
};

TEST_F(WaylandDesktop, TheWindowOpensFramedTheBoxGoesWithEnterAndTheRideTakesItsKeys) {
    program = e2eStart(e2eRunDirectory(), {{"WAYLAND_DEBUG", "1"}, {"RC_IMG_FILE", capture}});
    ASSERT_TRUE(e2eWaitForError(program, "set_title(\"Resource Error\")")) << "no box; " << trace();
    std::smatch found;

    // Both windows framed: by the compositor where it offers
    // xdg-decoration and agrees to draw them (a decoration configure in
    // server-side mode), else by the program's own bar, a subsurface.
    testWaitUntil([&] {
        const std::string sofar = trace();
        return serverFrames(sofar) >= 2 || count(sofar, "get_subsurface(") >= 2;
    });
    std::string sofar = trace();
    if (sofar.find("\"zxdg_decoration_manager_v1\"") != std::string::npos) {
        EXPECT_EQ(count(sofar, ".set_mode(2)"), 2) << "both windows ask for the compositor's frame";
        EXPECT_GE(serverFrames(sofar), 2) << "the compositor agrees to draw both frames";
    } else {
        EXPECT_EQ(count(sofar, "get_subsurface("), 2) << "each window draws its own bar";
    }

    EXPECT_TRUE(dismissBox()) << "the box did not go";

    // The ride, drawn over the window: a capture at the window's size whose
    // pixels are mostly lit (the sky, the ground). That is the size the
    // compositor's first configure offers (a maximised start), less the
    // program's own bar where it draws one, or the 320x200 it opened with
    // where that configure leaves the choice to the program (0x0).
    sofar = trace();
    ASSERT_TRUE(std::regex_search(sofar, found, std::regex("xdg_toplevel@([0-9]+)\\.set_title\\(\"Kelvards' Zarelloop\"\\)")));
    const std::string mainToplevel = found[1].str();
    ASSERT_TRUE(std::regex_search(sofar, found,
                                  std::regex("xdg_toplevel@" + mainToplevel + "\\.configure\\(([0-9]+), ([0-9]+),")));
    size_t width = std::stoul(found[1].str()), height = std::stoul(found[2].str());
    const bool sizedAtOnce = width > 0 && height > 0;
    if (!sizedAtOnce) {
        width = 320;
        height = 200;
    } else if (count(sofar, "get_subsurface(") > 0) {
        height -= 24;
    }
    std::vector<unsigned char> window = captureAfterI();
    ASSERT_FALSE(window.empty()) << "no capture; " << trace().substr(0, 2000);
    EXPECT_EQ(window.size(), width * height * 3) << "a capture of " << width << "x" << height << " expected";
    long lit = 0;
    for (unsigned char byte : window) lit += byte > 8;
    EXPECT_GT(lit, static_cast<long>(window.size() / 2)) << "the scene is drawn";

    if (sizedAtOnce) {
        // A window the compositor opened maximised (kwin's window rule in
        // the test command) already fills the screen but for the panel and
        // frame: F leaves it as it is, as the program does with any
        // maximised window. That it asks for nothing can only be shown by
        // waiting.
        type("F");
        e2eSleep(1.0);
        EXPECT_EQ(count(trace(), ".set_fullscreen("), 0) << "F in a maximised window";
    } else {
        // F: the compositor makes the window full screen, and the capture is
        // the letterbox between the bands, as wide as the 1280x1024 screen.
        type("F");
        EXPECT_TRUE(e2eWaitForError(program, ".set_fullscreen(")) << "F asked for no full screen";
        std::vector<unsigned char> full;
        testWaitUntil([&] {
            full = captureAfterI();
            return full.size() != window.size() && !full.empty();
        });
        ASSERT_NE(full.size(), window.size()) << "no capture in full screen";
        EXPECT_EQ(full.size() % (1280 * 3), 0u) << full.size() << " bytes: not 1280 pixels wide";
        const size_t rows = full.size() / (1280 * 3);
        EXPECT_GT(rows, 200u);
        EXPECT_LT(rows, 1024u) << "the letterbox leaves the bands";
    }

    // Esc: the program ends with its own status for Esc.
    type("Escape");
    ASSERT_TRUE(e2eWaitForExit(&program, TEST_DEADLINE_SECONDS)) << "Esc did not end the program";
    EXPECT_EQ(program.exitStatus, 1);
    sofar = trace();
    EXPECT_EQ(count(sofar, ".error("), 0) << "the compositor found a protocol error";
}

// Where the pointer entered the surface last: its surface-local place.
bool lastEntry(const std::string& trace, const std::string& surface, double* x, double* y) {
    const std::regex entered("wl_pointer@[0-9]+\\.enter\\([0-9]+, wl_surface@" + surface + ", ([0-9.]+), ([0-9.]+)\\)");
    bool any = false;
    for (auto it = std::sregex_iterator(trace.begin(), trace.end(), entered); it != std::sregex_iterator(); ++it) {
        *x = std::stod((*it)[1].str());
        *y = std::stod((*it)[2].str());
        any = true;
    }
    return any;
}

// The bar the program draws itself (where the compositor draws no frame),
// driven by the pointer as a person drives it: dragged, it moves the window;
// a click on its close box ends the program as closing the window does.
// The window is found where the compositor put it by the pointer's entry
// into it at the screen's middle (mutter centres new windows in the test
// command). Runs where a pointer command is named (ZARELLOOP_E2E_POINTER).
TEST_F(WaylandDesktop, ItsOwnBarMovesTheWindowWhenDraggedAndItsCloseBoxEndsTheProgram) {
    const char* pointer = std::getenv("ZARELLOOP_E2E_POINTER");
    if (pointer == nullptr || pointer[0] == '\0') GTEST_SKIP() << "no command to drive the pointer with is named";
    const std::string drive = pointer;
    program = e2eStart(e2eRunDirectory(), {{"WAYLAND_DEBUG", "1"}});
    ASSERT_TRUE(dismissBox()) << "the box did not go; " << trace().substr(0, 2000);
    std::string sofar = trace();
    if (count(sofar, "get_subsurface(") == 0) GTEST_SKIP() << "the compositor frames the window";
    std::smatch found;
    ASSERT_TRUE(std::regex_search(sofar, found, std::regex("get_xdg_surface\\(new id xdg_surface@[0-9]+, wl_surface@([0-9]+)\\)")));
    const std::string surface = found[1].str();
    ASSERT_TRUE(std::regex_search(sofar, found, std::regex("set_window_geometry\\(0, -24, ([0-9]+), ")));
    const int width = std::stoi(found[1].str());

    // Where the window's drawing area lies on the 1280x1024 screen.
    const auto locate = [&](int screenX, int screenY, int* left, int* top) {
        const int before = count(trace(), "wl_pointer@");
        e2eShell(drive + " move " + std::to_string(screenX) + " " + std::to_string(screenY), 15.0);
        double x = 0.0, y = 0.0;
        const bool entered = testWaitUntil([&] {
            const std::string now = trace();
            return count(now, "wl_pointer@") > before && lastEntry(now, surface, &x, &y);
        });
        *left = screenX - static_cast<int>(x);
        *top = screenY - static_cast<int>(y);
        return entered;
    };
    int left = 0, top = 0;
    ASSERT_TRUE(locate(640, 512, &left, &top)) << "the pointer never entered the window at the screen's middle";

    // Dragged by its bar 200 to the right and 150 down.
    e2eShell(drive + " drag " + std::to_string(left + 100) + " " + std::to_string(top - 12) + " " +
                 std::to_string(left + 300) + " " + std::to_string(top + 138),
             20.0);
    EXPECT_TRUE(e2eWaitForError(program, ".move(wl_seat@")) << "a press on the bar started no move";
    int movedLeft = 0, movedTop = 0;
    ASSERT_TRUE(locate(left + 360, top + 250, &movedLeft, &movedTop)) << "the window is not where it was dragged";
    EXPECT_NEAR(movedLeft, left + 200, 2);
    EXPECT_NEAR(movedTop, top + 150, 2);

    // A click in the close box at the bar's right end, where it now is.
    e2eShell(drive + " click " + std::to_string(movedLeft + width - 12) + " " + std::to_string(movedTop - 12), 15.0);
    ASSERT_TRUE(e2eWaitForExit(&program, TEST_DEADLINE_SECONDS)) << "the close box did not end the program";
    EXPECT_EQ(program.exitStatus, 0) << "closing the window ends the program with status 0";
}

}  // namespace
