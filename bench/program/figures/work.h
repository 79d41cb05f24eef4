// Work counted rather than timed (--count-work): the instructions the whole
// process executes per frame (program and driver, every thread), counted
// under valgrind's callgrind. A count does not drift with the machine's
// speed as a time does; it also leaves out what a time includes and a count
// cannot see: memory stalls, cache misses, waiting.
#pragma once

#include <cstdint>
#include <string>

#include "bench/program/figures/verdict.h"

// A count is no measurement of time, so a comparison takes no interval: a
// change beyond this share is slower or faster in work, within it the same.
// Identical runs here differ by at most 0.12 % a configuration (five runs
// of the default set; most by under 0.06 %), so 1 % is far outside what
// a count does by itself, and well inside what a change to the code or the
// driver that matters does.
constexpr double RC_BENCH_WORK_THRESHOLD = 0.01;

// Reads the total of the instruction event (Ir) from the text of a
// callgrind (or cachegrind) out file: its "events:" line names the columns,
// its "summary:" line holds the totals. False with a one-line reason
// otherwise.
bool rcBenchParseCallgrindTotal(const std::string& text, uint64_t* instructions, std::string* error);

// The work of one frame from the count of `frames` frames. False with a
// reason when no frame or no work was counted.
bool rcBenchWorkPerFrame(uint64_t count, int frames, double* perFrame, std::string* error);

// The change of a count from old to new as a share (+0.05: 5 % more work),
// and its verdict against RC_BENCH_WORK_THRESHOLD: RC_BENCH_SAME, _FASTER
// or _SLOWER (figures/verdict.h).
double rcBenchWorkChange(double oldCount, double newCount);
int rcBenchWorkVerdict(double oldCount, double newCount);

// Two counts of one configuration compared, as a run decides it once
// (figures/decisions.h): where both sides counted their work, the work's
// verdict leads the configuration's, and its time's is shown beside it as
// the noisier figure.
struct BenchWorkComparison {
    bool counted = false;  // both sides counted: the rest holds the comparison
    double oldCount = 0.0;
    double newCount = 0.0;
    double change = 0.0;  // rcBenchWorkChange
    int verdict = 0;      // rcBenchWorkVerdict (BenchVerdict)
};
BenchWorkComparison rcBenchCompareWork(bool oldCounted, double oldCount, bool newCounted, double newCount);

// One configuration's verdicts as the outputs state them, the leading one
// first: "slower in work (+10.40%); time, the noisier figure: faster, -54.0%
// (95% CI -60.1% to -47.0%)" where the work was compared; the time's alone
// otherwise: "faster, -54.0% (95% CI -60.1% to -47.0%)". timed: the time
// was compared (time then holds its estimate).
std::string rcBenchVerdictsText(const BenchWorkComparison* work, bool timed, int timeVerdict, const BenchEstimate* time);

// Whether new is more work than old past the gate and by more than
// allowance percent (--fail-on-slower P; a negative allowance: never).
bool rcBenchWorkPastAllowance(double oldCount, double newCount, double allowance);

// "41.2 M", "812 k", "-" for a count that is not known (NaN).
std::string rcBenchInstructionsText(double perFrame);
