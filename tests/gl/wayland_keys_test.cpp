// Keys on Wayland, where the program repeats a held key itself: a key let
// go while the program was busy with a frame longer than the repeat delay
// comes once, not again for the time its release waited to be read. Runs
// where the GL tests' window is on sway, which gives it the keyboard, with
// wtype to type.
#include "tests/support/gl_test_support.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/toolkit.h"
#include "platform/wayland/connection.h"
#include "tests/support/wait_until.h"

TEST_F(GLTest, AKeyLetGoDuringALongFrameComesOnce) {
    WaylandConnection* c = tkWaylandConnection();
    if (c == nullptr || std::getenv("SWAYSOCK") == nullptr) GTEST_SKIP() << "the window is not on sway";
    // The window is shown once a frame has come; then sway gives it the keyboard.
    const std::string focus = "swaymsg '[pid=" + std::to_string(getpid()) + "] focus' >/dev/null 2>&1";
    ASSERT_TRUE(testWaitUntil(
        [&] {
            tkSwapBuffers();
            tkWaylandPump(c, 100);
            return std::system(focus.c_str()) == 0;
        },
        TEST_DEADLINE_SECONDS, 0.0))
        << "sway did not show the window";
    tkWaylandPump(c, 100);
    c->typing.keys.clear();

    // t down for a tenth of a second, typed in the background; a file tells
    // when wtype has handed the release to sway.
    const std::string typed = "/tmp/zarelloop-keys-" + std::to_string(getpid());
    std::remove(typed.c_str());
    ASSERT_EQ(std::system(("(wtype -P t -s 100 -p t; touch " + typed + ") &").c_str()), 0);
    testWaitUntil(
        [&] {
            tkWaylandPump(c, 10);
            return !c->typing.keys.empty();
        },
        TEST_DEADLINE_SECONDS, 0.0);
    ASSERT_EQ(c->typing.keys.size(), 1u) << "t did not arrive";
    EXPECT_EQ(c->typing.keys.front().symbol, static_cast<xkb_keysym_t>(XKB_KEY_t));
    c->typing.keys.clear();

    // A long frame, during which the key is let go; then the program reads
    // what came meanwhile. The frame is a fixed while past the repeat delay,
    // the case itself, and lasts until the release has gone to sway however
    // slowly a busy machine runs wtype.
    std::this_thread::sleep_for(std::chrono::milliseconds(c->typing.repeat.delay + 400));
    const bool released = testWaitUntil([&] { return access(typed.c_str(), F_OK) == 0; });
    std::remove(typed.c_str());
    ASSERT_TRUE(released) << "wtype did not let t go";
    tkWaylandPump(c, 0);
    EXPECT_TRUE(c->typing.keys.empty()) << c->typing.keys.size() << " repeats of a key that was let go";
    EXPECT_EQ(c->typing.repeat.key, 0u) << "the key is still taken as held";
}
