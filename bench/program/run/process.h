// The benchmark's child processes: a program (or a function of this one, in
// a forked copy) started with the arguments, environment and descriptors
// given, waited for within a deadline, killed and reaped, and how it ended.
// Each child leads a process group of its own, so that a kill reaches
// whatever it started too (valgrind's counted process, a baseline's
// wrapper), and so that the terminal's Ctrl-C reaches only this process,
// which then stops the children itself (run/interruption.h): every wait here
// ends early once the run is interrupted, the child killed and reaped. A
// child also dies (SIGKILL) when this process ends without stopping it.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// A descriptor of this process that the child gets under another number:
// 0, 1 and 2 among them, its standard input, output and error.
struct BenchHandOver {
    int fd;  // here
    int as;  // in the child
};

// What to start. The child keeps this process's standard input, output and
// error unless others are handed over in their place; every other
// descriptor is closed in it, but the ones handed over.
struct BenchProcessStart {
    // The program, then its arguments.
    std::vector<std::string> argv;
    bool searchPath = false;  // a program named without a slash is looked for on PATH
    // On a failed exec, "cannot start PROGRAM: reason" on the child's
    // standard error before it exits with 127 (silently otherwise).
    bool tellExecFailure = false;
    // In place of a program: a function run in the forked copy of this
    // process, whose return is the child's exit status.
    int (*run)(void* data) = nullptr;
    void* data = nullptr;
    // NAME=VALUE each, added to the inherited environment or replacing a
    // variable of that name in it.
    std::vector<std::string> environment;
    std::vector<BenchHandOver> handOver;
};

// A child that has not been reaped yet; pid -1 when there is none.
struct BenchProcess {
    pid_t pid = -1;
};

// How a child ended.
struct BenchProcessEnd {
    bool timedOut = false;  // it outlived its deadline and was killed
    bool lost = false;      // it could not be waited for
    bool interrupted = false;  // the run was interrupted: it was killed (timedOut is not set then)
    int exitStatus = -1;    // when it exited
    int signal = 0;         // when a signal ended it
    long peakRssKib = 0;    // its largest resident set
};

// Starts the child; false with the reason when there is no process. This
// process's standard output and error are flushed first, so that nothing
// buffered is written twice.
bool rcBenchStartProcess(const BenchProcessStart* start, BenchProcess* process, std::string* why);

// Whether the child has ended, without waiting: when it has (or cannot be
// waited for), it is reaped and *end says how.
bool rcBenchProcessEnded(BenchProcess* process, BenchProcessEnd* end);

// Waits for the child to end, for timeoutMs at most (negative: as long as it
// takes); one still running then is killed and reaped, end->timedOut set.
// Once the run is interrupted, the child is killed and reaped at once,
// end->interrupted set.
void rcBenchWaitProcess(BenchProcess* process, int timeoutMs, BenchProcessEnd* end);

// Kills the child and its process group (SIGKILL) and reaps it;
// end->timedOut set. Nothing happens when there is no child.
void rcBenchKillProcess(BenchProcess* process, BenchProcessEnd* end);

// Whether NAME is an executable file in a folder of PATH: a program a run
// needs is looked for before the run, not found missing half-way.
bool rcBenchOnPath(const char* name);

// A folder of its own under TMPDIR (or /tmp) for a child's logs and files,
// named STEM-XXXXXX, removed with all it holds when the record goes; path
// is empty when none could be made.
struct BenchScratchFolder {
    std::string path;
    explicit BenchScratchFolder(const char* stem);
    ~BenchScratchFolder();
    BenchScratchFolder(const BenchScratchFolder&) = delete;
    BenchScratchFolder& operator=(const BenchScratchFolder&) = delete;
};

// A file's whole content, as a child left it; empty when it cannot be read.
std::string rcBenchReadWholeFile(const std::string& path);

// What a wait for a descriptor gave.
enum BenchWaitResult {
    RC_BENCH_WAIT_READY = 0,    // fd is readable, or at its end, or in error: a read will not block
    RC_BENCH_WAIT_TIMED_OUT,    // timeoutMs went by
    RC_BENCH_WAIT_INTERRUPTED,  // the run was interrupted (before or during the wait)
};

// Waits until fd is readable, for timeoutMs at most (negative: as long as
// it takes), or until the run is interrupted. fd -1 waits for the time or
// the interruption alone.
BenchWaitResult rcBenchWaitReadable(int fd, int timeoutMs);
