// The keyboard as the program reads it on Wayland: xkbcommon with the
// compositor's keymap and the modifiers it reports, and the key repeat the
// program does itself (platform/wayland/key_repeat.h). The wl_keyboard
// events are handed here as plain values, so the rules hold without a
// compositor: a repeat types what the key types when it falls due (hold t,
// press Shift: T repeats), and is timed by the events' own times.
#pragma once

#include <xkbcommon/xkbcommon.h>

#include <cstdint>
#include <deque>

#include "platform/wayland/key_repeat.h"

struct wl_surface;

// A key as it arrived or repeated: the surface with the keyboard focus, the
// key's symbol and the character it types (0 for none), after xkbcommon has
// applied the modifiers held.
struct WaylandKeyPress {
    wl_surface* surface;
    xkb_keysym_t symbol;
    uint32_t character;
};

struct WaylandKeyboard {
    xkb_context* xkb = nullptr;
    xkb_keymap* keymap = nullptr;
    xkb_state* state = nullptr;
    wl_surface* focus = nullptr;
    WaylandKeyRepeat repeat;
    WaylandEventClock clock;
    std::deque<WaylandKeyPress> keys;  // presses and repeats, oldest first
};

// Takes the keymap (and its reference) in place of the last one.
void tkWaylandKeyboardUseKeymap(WaylandKeyboard* keyboard, xkb_keymap* keymap);
// A key event: the evdev code, pressed or released, its event time, and the
// time it is read on the program's clock (milliseconds). The held key's
// repeats that fell due before it are queued first, as it typed then.
void tkWaylandKeyboardKey(WaylandKeyboard* keyboard, uint32_t code, bool pressed, uint32_t time, uint32_t now);
void tkWaylandKeyboardModifiers(WaylandKeyboard* keyboard, uint32_t depressed, uint32_t latched, uint32_t locked,
                                uint32_t group);
// The keyboard left the surface: nothing is held any more.
void tkWaylandKeyboardLeave(WaylandKeyboard* keyboard, wl_surface* surface);
// Queues the held key's repeats due by `now` on the program's clock.
void tkWaylandKeyboardQueueRepeats(WaylandKeyboard* keyboard, uint32_t now);
// Milliseconds from `now` to the next repeat; -1 when no key repeats.
int32_t tkWaylandKeyboardRepeatWait(const WaylandKeyboard* keyboard, uint32_t now);
// Drops the keymap and state (not the context, which the owner made).
void tkWaylandKeyboardDropKeymap(WaylandKeyboard* keyboard);
