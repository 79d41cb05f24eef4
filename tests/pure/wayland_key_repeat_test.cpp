// Key repeat on Wayland, which the program does itself: the schedule in the
// compositor's event times, and the keyboard that queues what a held key
// types when each repeat falls due (with a US keymap, as a compositor sends
// it, and modifiers worked out the way a compositor works them out).
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

#include <string>
#include <vector>

#include "platform/wayland/keyboard.h"

namespace {

enum StepKind { PRESS, RELEASE, DUE, WAIT };

struct ScheduleStep {
    StepKind kind;
    uint32_t time;      // event time, from the case's start
    int64_t expected;   // DUE: repeats; WAIT: milliseconds
    uint32_t key = KEY_T;
};

struct ScheduleCase {
    const char* what;
    int32_t rate, delay;
    std::vector<ScheduleStep> steps;
};

}  // namespace

TEST(WaylandKeyRepeat, RepeatsFallDueAfterTheDelayAtTheRate) {
    const ScheduleCase cases[] = {
        {"nothing before the delay, then one at a time",
         25, 600,
         {{PRESS, 0, 0}, {WAIT, 0, 600}, {DUE, 599, 0}, {WAIT, 599, 1}, {DUE, 600, 1}, {WAIT, 600, 40},
          {DUE, 639, 0}, {DUE, 640, 1}, {DUE, 640, 0}}},
        {"a long frame gets all that fell due",
         25, 600, {{PRESS, 0, 0}, {DUE, 1000, 11}, {WAIT, 1000, 40}, {DUE, 1040, 1}}},
        {"a rate that does not divide a second",
         30, 250, {{PRESS, 0, 0}, {DUE, 250, 1}, {WAIT, 250, 34}, {DUE, 283, 0}, {DUE, 284, 1}}},
        {"the release stops it",
         25, 600, {{PRESS, 0, 0}, {DUE, 700, 3}, {RELEASE, 700, 0}, {DUE, 2000, 0}, {WAIT, 2000, -1}}},
        {"another key's release leaves it repeating",
         25, 600, {{PRESS, 0, 0}, {RELEASE, 100, 0, KEY_A}, {DUE, 600, 1}}},
        {"a second press starts the delay again",
         25, 600, {{PRESS, 0, 0}, {DUE, 640, 2}, {PRESS, 700, 0, KEY_A}, {DUE, 1299, 0}, {DUE, 1300, 1}}},
        {"rate 0: keys do not repeat", 0, 600, {{PRESS, 0, 0}, {DUE, 5000, 0}, {WAIT, 5000, -1}}},
    };
    // The compositor's event times start anywhere and wrap.
    for (uint32_t base : {0u, 0xfffffe00u}) {
        for (const ScheduleCase& c : cases) {
            WaylandKeyRepeat repeat;
            repeat.rate = c.rate;
            repeat.delay = c.delay;
            for (const ScheduleStep& step : c.steps) {
                const uint32_t time = base + step.time;
                switch (step.kind) {
                    case PRESS: tkWaylandRepeatPress(&repeat, step.key, time); break;
                    case RELEASE: tkWaylandRepeatRelease(&repeat, step.key); break;
                    case DUE:
                        EXPECT_EQ(tkWaylandRepeatsDue(&repeat, time), step.expected)
                            << c.what << ", at " << step.time << ", base " << base;
                        break;
                    case WAIT:
                        EXPECT_EQ(tkWaylandRepeatWait(&repeat, time), step.expected)
                            << c.what << ", at " << step.time << ", base " << base;
                        break;
                }
            }
        }
    }
}

TEST(WaylandKeyRepeat, TheEventClockIsTheClosestOffsetSeen) {
    WaylandEventClock clock;
    EXPECT_EQ(tkWaylandEventTimeAt(&clock, 1234), 1234u);
    // Read 30 ms late, then 2 ms late: the second is the better estimate.
    tkWaylandEventClockSample(&clock, 100000, 500030);
    EXPECT_EQ(tkWaylandEventTimeAt(&clock, 500030), 100000u);
    tkWaylandEventClockSample(&clock, 100100, 500102);
    EXPECT_EQ(tkWaylandEventTimeAt(&clock, 500102), 100100u);
    // A later event read late does not undo it.
    tkWaylandEventClockSample(&clock, 100200, 500400);
    EXPECT_EQ(tkWaylandEventTimeAt(&clock, 500400), 100398u);
    EXPECT_FALSE(clock.unusable);
    EXPECT_EQ(tkWaylandEventTime(&clock, 100200, 500400), 100200u);
    // A time that does not move on while the program's clock does: the
    // times are not the keys' own.
    tkWaylandEventClockSample(&clock, 100200, 500500);
    EXPECT_TRUE(clock.unusable);
    EXPECT_EQ(tkWaylandEventTime(&clock, 100200, 500500), 500500u);
    EXPECT_EQ(tkWaylandEventTimeAt(&clock, 500600), 500600u);
    // Two keys with one time read together are not taken for that.
    WaylandEventClock together;
    tkWaylandEventClockSample(&together, 7000, 9000);
    tkWaylandEventClockSample(&together, 7000, 9000);
    EXPECT_FALSE(together.unusable);
    // Across the wrap of the event clock.
    WaylandEventClock wrapping;
    tkWaylandEventClockSample(&wrapping, 0xfffffff0u, 1000);
    EXPECT_EQ(tkWaylandEventTimeAt(&wrapping, 1100), 0x54u);
}

namespace {

enum KeyboardStepKind { DOWN, UP, READ, LEAVE };

struct KeyboardStep {
    KeyboardStepKind kind;
    uint32_t code;       // DOWN, UP: the evdev key
    uint32_t eventTime;  // DOWN, UP: the compositor's time of the key
    uint32_t readTime;   // when the program reads it (READ: queues the repeats due then)
};

struct KeyboardCase {
    const char* what;
    std::vector<KeyboardStep> steps;
    // What the keys queued type, oldest first; '?' for a key that types no
    // character.
    const char* typed;
};

// A US keyboard as a compositor sends it: its own state of the keys held,
// whose modifiers it reports after each key.
class WaylandKeyboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        keyboard.xkb = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
        ASSERT_NE(keyboard.xkb, nullptr);
        const xkb_rule_names names{"evdev", "pc105", "us", "", ""};
        xkb_keymap* keymap = xkb_keymap_new_from_names(keyboard.xkb, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
        ASSERT_NE(keymap, nullptr) << "no US keymap in xkeyboard-config";
        compositor = xkb_state_new(keymap);
        tkWaylandKeyboardUseKeymap(&keyboard, keymap);
    }

    void TearDown() override {
        tkWaylandKeyboardDropKeymap(&keyboard);
        if (compositor != nullptr) xkb_state_unref(compositor);
        if (keyboard.xkb != nullptr) xkb_context_unref(keyboard.xkb);
    }

    // No key held, no lock on, nothing queued, the clocks not yet compared.
    void startAfresh() {
        xkb_state_unref(compositor);
        compositor = xkb_state_new(keyboard.keymap);
        tkWaylandKeyboardUseKeymap(&keyboard, xkb_keymap_ref(keyboard.keymap));
        keyboard.keys.clear();
        keyboard.clock = WaylandEventClock{};
    }

    void run(const KeyboardStep& step, uint32_t base) {
        const bool down = step.kind == DOWN;
        switch (step.kind) {
            case DOWN:
            case UP:
                xkb_state_update_key(compositor, step.code + 8, down ? XKB_KEY_DOWN : XKB_KEY_UP);
                tkWaylandKeyboardKey(&keyboard, step.code, down, base + step.eventTime, step.readTime);
                tkWaylandKeyboardModifiers(&keyboard, xkb_state_serialize_mods(compositor, XKB_STATE_MODS_DEPRESSED),
                                           xkb_state_serialize_mods(compositor, XKB_STATE_MODS_LATCHED),
                                           xkb_state_serialize_mods(compositor, XKB_STATE_MODS_LOCKED),
                                           xkb_state_serialize_layout(compositor, XKB_STATE_LAYOUT_EFFECTIVE));
                break;
            case READ: tkWaylandKeyboardQueueRepeats(&keyboard, step.readTime); break;
            case LEAVE: tkWaylandKeyboardLeave(&keyboard, nullptr); break;
        }
    }

    std::string typed() {
        std::string text;
        for (const WaylandKeyPress& press : keyboard.keys)
            text += press.character > 0 && press.character < 128 ? static_cast<char>(press.character) : '?';
        return text;
    }

    WaylandKeyboard keyboard;
    xkb_state* compositor = nullptr;
};

}  // namespace

TEST_F(WaylandKeyboardTest, AHeldKeyRepeatsWhatItTypesWhenEachRepeatFallsDue) {
    // Repeat at the default 25 a second after 600 ms.
    const KeyboardCase cases[] = {
        {"hold t, then Shift: T repeats",
         {{DOWN, KEY_T, 0, 0}, {READ, 0, 0, 700}, {DOWN, KEY_LEFTSHIFT, 700, 700}, {READ, 0, 0, 800}},
         "tttt?TTT"},
        {"Shift let go mid-hold: the repeats before it are T, after it t",
         {{DOWN, KEY_LEFTSHIFT, 0, 0}, {DOWN, KEY_T, 10, 10}, {UP, KEY_LEFTSHIFT, 700, 700}, {READ, 0, 0, 800}},
         "?TTTTtt"},
        {"Caps Lock on: T repeats",
         {{DOWN, KEY_CAPSLOCK, 0, 0}, {UP, KEY_CAPSLOCK, 10, 10}, {DOWN, KEY_T, 100, 100}, {READ, 0, 0, 700}},
         "?TT"},
        {"press and release read together after a long frame: the repeats between them",
         {{DOWN, KEY_T, 1000, 2100}, {UP, KEY_T, 2000, 2100}, {READ, 0, 0, 2100}},
         "tttttttttttt"},
        {"a release read late: the repeats up to its time, none after",
         {{DOWN, KEY_T, 0, 0}, {READ, 0, 0, 500}, {UP, KEY_T, 650, 900}, {READ, 0, 0, 900}, {READ, 0, 0, 3000}},
         "ttt"},
        {"a release before the delay: the key once",
         {{DOWN, KEY_T, 0, 0}, {UP, KEY_T, 100, 800}, {READ, 0, 0, 800}},
         "t"},
        {"a second key takes over the repeat",
         {{DOWN, KEY_T, 0, 0}, {DOWN, KEY_A, 300, 300}, {READ, 0, 0, 1000}},
         "taaaa"},
        {"a sender that stamps every key alike: the keys timed by when they are read",
         {{DOWN, KEY_T, 0, 1000}, {UP, KEY_T, 0, 1030}, {DOWN, KEY_T, 0, 3000}, {READ, 0, 0, 3500},
          {READ, 0, 0, 3600}, {READ, 0, 0, 3680}, {UP, KEY_T, 0, 3700}, {READ, 0, 0, 5000}},
         "ttttt"},
        {"without usable times, a release read late: no repeats for the time it waited",
         {{DOWN, KEY_T, 0, 1000}, {UP, KEY_T, 0, 1030}, {DOWN, KEY_T, 0, 3000}, {UP, KEY_T, 0, 4000},
          {READ, 0, 0, 4000}},
         "tt"},
        {"a held key whose release shows the times unusable: the repeats of the readings before",
         {{DOWN, KEY_T, 0, 1000}, {READ, 0, 0, 1600}, {UP, KEY_T, 0, 1700}, {READ, 0, 0, 5000}},
         "tt"},
        {"the keyboard leaves: no more repeats",
         {{DOWN, KEY_T, 0, 0}, {LEAVE, 0, 0, 100}, {READ, 0, 0, 1000}},
         "t"},
    };
    // The compositor's clock may have another base than the program's, and wrap.
    for (uint32_t base : {0u, 0xfffffe00u}) {
        for (const KeyboardCase& c : cases) {
            startAfresh();
            for (const KeyboardStep& step : c.steps) run(step, base);
            EXPECT_EQ(typed(), c.typed) << c.what << ", base " << base;
        }
    }
}
