#include "platform/wayland/keyboard.h"

namespace {

// evdev's key codes are 8 less than xkbcommon's.
const uint32_t kEvdevOffset = 8;

// The key with the modifiers held now.
WaylandKeyPress pressOf(const WaylandKeyboard* k, uint32_t code) {
    const xkb_keycode_t keycode = code + kEvdevOffset;
    return WaylandKeyPress{k->focus, xkb_state_key_get_one_sym(k->state, keycode),
                           xkb_state_key_get_utf32(k->state, keycode)};
}

void queueRepeatsUntil(WaylandKeyboard* k, uint32_t eventTime) {
    const int64_t due = tkWaylandRepeatsDue(&k->repeat, eventTime);
    if (due == 0) return;
    // Worked out when it falls due, not at the press: a modifier changed
    // since changes what the key types.
    const WaylandKeyPress press = pressOf(k, k->repeat.key);
    for (int64_t i = 0; i < due; ++i) k->keys.push_back(press);
}

}  // namespace

void tkWaylandKeyboardUseKeymap(WaylandKeyboard* k, xkb_keymap* keymap) {
    tkWaylandKeyboardDropKeymap(k);
    k->keymap = keymap;
    k->state = xkb_state_new(keymap);
}

void tkWaylandKeyboardKey(WaylandKeyboard* k, uint32_t code, bool pressed, uint32_t time, uint32_t now) {
    if (k->state == nullptr) return;
    const int32_t offset = k->clock.offset;
    const bool usable = !k->clock.unusable;
    tkWaylandEventClockSample(&k->clock, time, now);
    // A key held since before the times were found unusable: its press
    // moves onto the program's clock with the rest.
    if (usable && k->clock.unusable) k->repeat.pressTime -= static_cast<uint32_t>(offset);
    time = tkWaylandEventTime(&k->clock, time, now);
    // The repeats that fell due before the key, by its own time. Without
    // usable times nothing tells when the key came: the repeats handed out
    // at the last reading are all it gets, so that a key let go during a
    // long frame does not repeat for the time its release waited.
    if (!k->clock.unusable) queueRepeatsUntil(k, time);
    if (!pressed) {
        tkWaylandRepeatRelease(&k->repeat, code);
        return;
    }
    k->keys.push_back(pressOf(k, code));
    // A key that does not repeat (Shift, Ctrl) leaves the held one repeating.
    if (xkb_keymap_key_repeats(k->keymap, code + kEvdevOffset)) tkWaylandRepeatPress(&k->repeat, code, time);
}

void tkWaylandKeyboardModifiers(WaylandKeyboard* k, uint32_t depressed, uint32_t latched, uint32_t locked,
                                uint32_t group) {
    if (k->state != nullptr) xkb_state_update_mask(k->state, depressed, latched, locked, 0, 0, group);
}

void tkWaylandKeyboardLeave(WaylandKeyboard* k, wl_surface* surface) {
    if (k->focus == surface) k->focus = nullptr;
    tkWaylandRepeatStop(&k->repeat);
}

void tkWaylandKeyboardQueueRepeats(WaylandKeyboard* k, uint32_t now) {
    if (k->state == nullptr) return;
    queueRepeatsUntil(k, tkWaylandEventTimeAt(&k->clock, now));
}

int32_t tkWaylandKeyboardRepeatWait(const WaylandKeyboard* k, uint32_t now) {
    return tkWaylandRepeatWait(&k->repeat, tkWaylandEventTimeAt(&k->clock, now));
}

void tkWaylandKeyboardDropKeymap(WaylandKeyboard* k) {
    if (k->state != nullptr) xkb_state_unref(k->state);
    if (k->keymap != nullptr) xkb_keymap_unref(k->keymap);
    k->state = nullptr;
    k->keymap = nullptr;
    tkWaylandRepeatStop(&k->repeat);
}
