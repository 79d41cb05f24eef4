#include "bench/program/run/interruption.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <initializer_list>

namespace {

// The handler's state: all of it lock-free atomics or plain descriptors set
// before the handler is installed.
std::atomic<int> caught{0};
int wakeFds[2] = {-1, -1};

enum { kGroups = 64 };
std::atomic<pid_t> groups[kGroups];

static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs a lock-free flag");
static_assert(std::atomic<pid_t>::is_always_lock_free, "the signal handler needs lock-free process groups");

void onSignal(int signal) {
    int none = 0;
    if (!caught.compare_exchange_strong(none, signal)) {
        // The second signal: nothing more is written; the children go, then
        // this process.
        for (std::atomic<pid_t>& group : groups) {
            const pid_t g = group.load();
            if (g > 0) kill(-g, SIGKILL);
        }
        _exit(128 + signal);
    }
    const int saved = errno;
    const char byte = 1;
    if (wakeFds[1] >= 0) (void)!write(wakeFds[1], &byte, 1);
    errno = saved;
}

}  // namespace

void rcBenchCatchInterruptions() {
    if (wakeFds[0] < 0 && pipe2(wakeFds, O_CLOEXEC | O_NONBLOCK) != 0) wakeFds[0] = wakeFds[1] = -1;
    struct sigaction action{};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // While one signal is handled, the others wait: the first is then
    // recorded before a second can end the program.
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&action.sa_mask, signal);
    action.sa_flags = 0;
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

int rcBenchInterruption() { return caught.load(); }

int rcBenchInterruptionFd() { return wakeFds[0]; }

void rcBenchNoteChildGroup(pid_t group) {
    for (std::atomic<pid_t>& slot : groups) {
        pid_t empty = 0;
        if (slot.compare_exchange_strong(empty, group)) return;
    }
}

void rcBenchForgetChildGroup(pid_t group) {
    for (std::atomic<pid_t>& slot : groups) {
        pid_t noted = group;
        if (slot.compare_exchange_strong(noted, 0)) return;
    }
}
