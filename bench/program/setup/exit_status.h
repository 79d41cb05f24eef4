// The benchmark's exit statuses, each with the line --help, the README and
// the manual page say it with.
#pragma once

enum BenchExitStatus {
    RC_BENCH_EXIT_OK = 0,
    // A picture failed its validation, or the run could not start or write
    // an output (no X display for a GLX run, a file, the history's among
    // them, that cannot be written).
    RC_BENCH_EXIT_FAILED = 1,
    // A bad argument, or input the run cannot use: an unknown driver or
    // device, a comparison file that cannot be compared with, a history the
    // run cannot use (not a benchmark history, newer, locked, unreachable).
    RC_BENCH_EXIT_USAGE = 2,
    RC_BENCH_EXIT_LOST = 3,          // a figure was lost; the rest were measured
    RC_BENCH_EXIT_SLOWER = 4,        // slower than --fail-on-slower allows
    RC_BENCH_EXIT_HISTORY_LOST = 5,  // the history server was lost after measuring
    RC_BENCH_EXIT_NO_DRIVER = 6,     // no driver could start: nothing was measured
    // A paired run under --fail-on-slower whose verdicts, none slower past
    // it, include an inconclusive one: the status git bisect run reads as
    // "skip this commit", since the pairs could not tell.
    RC_BENCH_EXIT_INCONCLUSIVE = 125,
    // Interrupted by a signal (run/interruption.h): 128 and its number, as
    // a shell gives a program the signal ended.
    RC_BENCH_EXIT_HANGUP = 129,     // SIGHUP
    RC_BENCH_EXIT_INTERRUPT = 130,  // SIGINT
    RC_BENCH_EXIT_TERMINATE = 143,  // SIGTERM
};

struct BenchExitMeaning {
    BenchExitStatus status;
    const char* meaning;  // one line, without its end
};

enum { RC_BENCH_EXIT_MEANING_COUNT = 11 };

// Every status in order, 0 first.
extern const BenchExitMeaning rcBenchExitMeanings[RC_BENCH_EXIT_MEANING_COUNT];
