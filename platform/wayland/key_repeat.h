// Key repeat on Wayland, which the program does itself: the compositor sends
// one press and one release, with the rate and delay it wants repeats at.
// The schedule counts in the compositor's event times (milliseconds, an
// undefined base that wraps), so a press and a release read together after a
// long frame still give the repeats that fell due between them, as an X
// server's own repeat does.
#pragma once

#include <cstdint>

struct WaylandKeyRepeat {
    int32_t rate = 25;    // repeats a second; 0 or less: keys do not repeat
    int32_t delay = 600;  // milliseconds from the press to the first repeat
    uint32_t key = 0;     // the evdev code of the key held; 0: none
    uint32_t pressTime = 0;  // the press's event time
    int64_t given = 0;       // repeats handed out since the press
};

// A press of a key that repeats, at its event time: it becomes the key held,
// in place of any other.
void tkWaylandRepeatPress(WaylandKeyRepeat* repeat, uint32_t key, uint32_t time);
// A release: stops the repeat when the key is the one held.
void tkWaylandRepeatRelease(WaylandKeyRepeat* repeat, uint32_t key);
// Stops the repeat whatever is held (the keyboard left the window).
void tkWaylandRepeatStop(WaylandKeyRepeat* repeat);
// The repeats due at or before the event time `time` and not yet handed out;
// they count as handed out from now on.
int64_t tkWaylandRepeatsDue(WaylandKeyRepeat* repeat, uint32_t time);
// Milliseconds from `time` to the next repeat (0: due already); -1 when no
// key repeats.
int32_t tkWaylandRepeatWait(const WaylandKeyRepeat* repeat, uint32_t time);

// The compositor's event clock as seen from the program's steady clock: an
// event is read after it happened, so the largest difference seen between an
// event's time and the time it was read is the closest to the clocks' true
// offset (0 where the compositor stamps events with the monotonic clock, as
// sway, weston and mutter do). Some senders stamp every key alike (wtype's
// virtual keyboard sends 0): a key whose time does not move on from the last
// one's while the program's clock has shows the times cannot be used, and
// the keys are then timed by when they are read.
struct WaylandEventClock {
    bool known = false;
    bool unusable = false;  // the keys are timed by when they are read
    int32_t offset = 0;     // event time less the program's clock, milliseconds
    uint32_t lastEvent = 0, lastRead = 0;
};

// A key event stamped `eventTime` read at `localTime` (milliseconds).
void tkWaylandEventClockSample(WaylandEventClock* clock, uint32_t eventTime, uint32_t localTime);
// The time a key event counts as having: its own, or when it was read where
// the compositor's times cannot be used.
uint32_t tkWaylandEventTime(const WaylandEventClock* clock, uint32_t eventTime, uint32_t localTime);
// The event time that corresponds to `localTime`; localTime itself until an
// event has been seen, and where the compositor's times cannot be used.
uint32_t tkWaylandEventTimeAt(const WaylandEventClock* clock, uint32_t localTime);
