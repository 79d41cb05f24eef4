/*
 * Counts key repeats in the compositor's event times and maps those times onto the steady clock. A
 * press resets the count, tkWaylandRepeatsDue hands each repeat out once, and tkWaylandRepeatWait
 * gives the sleep until the next. The clock keeps the largest event-less-read offset, or gives up
 * on event times when they stop advancing.
 */
#include "platform/wayland/key_repeat.h"

namespace {

bool repeating(const WaylandKeyRepeat* r) { return r->key != 0 && r->rate > 0; }

// Milliseconds since the press; event times wrap at 2^32.
int64_t sincePress(const WaylandKeyRepeat* r, uint32_t time) {
    // Read as int32_t, the wrapped difference is a signed interval, so a press just before 2^32
    // and a time just after still differ by a few milliseconds.
    return static_cast<int32_t>(time - r->pressTime);
}

}  // namespace

void tkWaylandRepeatPress(WaylandKeyRepeat* r, uint32_t key, uint32_t time) {
    r->key = key;
    r->pressTime = time;
    r->given = 0;
}

void tkWaylandRepeatRelease(WaylandKeyRepeat* r, uint32_t key) {
    if (key == r->key) r->key = 0;
}

void tkWaylandRepeatStop(WaylandKeyRepeat* r) { r->key = 0; }

int64_t tkWaylandRepeatsDue(WaylandKeyRepeat* r, uint32_t time) {
    if (!repeating(r)) return 0;
    const int64_t elapsed = sincePress(r, time);
    if (elapsed < r->delay) return 0;
    // Repeat n (from 0) falls due delay + n / rate seconds after the press.
    const int64_t fallen = (elapsed - r->delay) * r->rate / 1000 + 1;
    const int64_t due = fallen > r->given ? fallen - r->given : 0;
    r->given += due;
    return due;
}

int32_t tkWaylandRepeatWait(const WaylandKeyRepeat* r, uint32_t time) {
    if (!repeating(r)) return -1;
    // The first millisecond at which repeat number `given` is due.
    const int64_t next = r->delay + (r->given * 1000 + r->rate - 1) / r->rate;
    const int64_t wait = next - sincePress(r, time);
    return wait > 0 ? static_cast<int32_t>(wait) : 0;
}

void tkWaylandEventClockSample(WaylandEventClock* clock, uint32_t eventTime, uint32_t localTime) {
    if (clock->unusable) return;
    if (clock->known && static_cast<int32_t>(eventTime - clock->lastEvent) <= 0 &&
        static_cast<int32_t>(localTime - clock->lastRead) > 1) {
        clock->unusable = true;
        clock->offset = 0;
        return;
    }
    const auto offset = static_cast<int32_t>(eventTime - localTime);
    if (!clock->known || static_cast<int32_t>(static_cast<uint32_t>(offset) - static_cast<uint32_t>(clock->offset)) > 0)
        clock->offset = offset;
    clock->known = true;
    clock->lastEvent = eventTime;
    clock->lastRead = localTime;
}

uint32_t tkWaylandEventTime(const WaylandEventClock* clock, uint32_t eventTime, uint32_t localTime) {
    return clock->unusable ? localTime : eventTime;
}

uint32_t tkWaylandEventTimeAt(const WaylandEventClock* clock, uint32_t localTime) {
    return localTime + static_cast<uint32_t>(clock->offset);
}
