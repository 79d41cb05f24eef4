// Waiting for a condition up to a deadline, for the tests that check that
// something has been shown, written, gone or ended. A fixed sleep that is
// long enough on a quiet machine is too short on a busy one, and a single
// look catches the moment before; a test polls instead and fails only once
// the deadline has passed.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

// How long a test waits for what it checks before it fails: far longer
// than anything takes on a quiet machine, for one whose cores are busy with
// other jobs (llvmpipe may then take a good part of a second for a frame).
constexpr double TEST_DEADLINE_SECONDS = 20.0;

// Calls the condition every pollSeconds until it returns true (true), or
// until timeoutSeconds have passed (false). The condition is called at
// least once, and once more at the deadline.
inline bool testWaitUntil(const std::function<bool()>& condition, double timeoutSeconds = TEST_DEADLINE_SECONDS,
                          double pollSeconds = 0.1) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(timeoutSeconds));
    for (;;) {
        const bool late = Clock::now() >= deadline;
        if (condition()) return true;
        if (late) return false;
        std::this_thread::sleep_for(std::chrono::duration<double>(pollSeconds));
    }
}
