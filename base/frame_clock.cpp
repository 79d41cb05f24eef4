#include "base/frame_clock.h"

#include <chrono>

namespace {

// Taken when the program's static data is initialised, i.e. at process start.
const std::chrono::steady_clock::time_point kProcessStart = std::chrono::steady_clock::now();

int32_t readClock(const FrameClock* clock) {
    if (clock->readMilliseconds != nullptr) return clock->readMilliseconds(clock->clockData);
    return rcProcessClock(nullptr);
}

// Milliseconds from mark to now. A 32-bit millisecond count wraps after
// about 24.8 days; taken modulo 2^32 the difference is still the time
// between the two readings.
int32_t millisecondsSince(int32_t mark, int32_t now) {
    return static_cast<int32_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(mark));
}

}  // namespace

int32_t rcProcessClock(void*) {
    auto elapsed = std::chrono::steady_clock::now() - kProcessStart;
    return static_cast<int32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

int32_t rcSteppingClock(void* data) {
    SteppingClock* clock = static_cast<SteppingClock*>(data);
    clock->now = static_cast<int32_t>(static_cast<uint32_t>(clock->now) + static_cast<uint32_t>(clock->stepMs));
    return clock->now;
}

void rcMarkTime(FrameClock* clock) { clock->markTime = readClock(clock); }

float rcElapsedSeconds(const FrameClock* clock) {
    return static_cast<float>(millisecondsSince(clock->markTime, readClock(clock))) / 1000.0f;
}

float rcFrameTime(FrameClock* clock) {
    float result = 0.0f;
    if (clock->frameCount == 0) {
        rcMarkTime(clock);
        clock->windowSeconds = 0.0f;
    } else {
        // One clock reading serves both the measurement and the next mark, so
        // consecutive frame times cover all the time between measurements.
        int32_t now = readClock(clock);
        float t = static_cast<float>(millisecondsSince(clock->markTime, now)) / 1000.0f;
        clock->windowSeconds += t;
        if (t != 0.0f) clock->instantRate = 1.0f / t;
        // The count before this call: the first average forms on the 101st
        // call from the frame times of calls 2 to 101.
        if (clock->frameCount % 100 == 0) {
            if (clock->windowSeconds != 0.0f) clock->averageRate = 100.0f / clock->windowSeconds;
            clock->windowSeconds = 0.0f;
        }
        clock->markTime = now;
        result = t;
    }
    // Counted modulo 2^32 like the clock, so a very long run never overflows.
    clock->frameCount = static_cast<int32_t>(static_cast<uint32_t>(clock->frameCount) + 1u);
    return result;
}
