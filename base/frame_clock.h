// Frame timing: how long the last frame took, and the instant and average
// frame rates shown by the caption. The clock behind it is a parameter so a
// test can step frames with chosen times.
#pragma once

#include <cstdint>

// Returns milliseconds; data is the clock's own state.
typedef int32_t (*RcClockFunction)(void* data);

struct FrameClock {
    int32_t markTime;     // clock reading at the end of the previous measurement (ms)
    int32_t frameCount;   // calls of rcFrameTime so far
    float windowSeconds;  // frame times summed since the current 100-frame window began
    float instantRate;    // 1 / the last non-zero frame time
    float averageRate;    // 100 / the last completed window's sum; 0 until one completes
    RcClockFunction readMilliseconds;  // the clock read; nullptr: the process clock
    void* clockData;
};

// Milliseconds of wall-clock time since the process started.
int32_t rcProcessClock(void* unused);

// A ride clock that moves on by a fixed step at every reading, for the
// benchmark and the tests: every frame after the first then measures exactly
// the step, so the ride covers the same stretch of track in the same number
// of frames on any machine, however fast it draws.
struct SteppingClock {
    int32_t now;     // the last reading (ms); the first reading is now + stepMs
    int32_t stepMs;
};

// Reads the SteppingClock at data: moves it on by its step and returns the
// new time. Wraps modulo 2^32 like the process clock.
int32_t rcSteppingClock(void* data);

void rcMarkTime(FrameClock* clock);
float rcElapsedSeconds(const FrameClock* clock);
// Seconds since the previous call; 0 on the first call.
float rcFrameTime(FrameClock* clock);
