// Why a configuration fails its run: the gates a run holds each
// configuration to, and the one line that says how it failed.
#pragma once

#include <string>
#include <utility>

enum BenchFailureKind {
    RC_BENCH_FAILED_VALIDATION = 0,  // its picture failed the comparison with the reference
    RC_BENCH_FAILED_PICTURES_DIFFER, // a paired run's two sides drew different pictures
    RC_BENCH_FAILED_LOST,            // a figure it needs is missing
    RC_BENCH_FAILED_SLOWER,          // slower, or more work, than --fail-on-slower allows
    RC_BENCH_FAILED_INTERRUPTED,     // the run was interrupted before its measuring was over
};

struct BenchFailure {
    BenchFailure() = default;
    BenchFailure(int kind, std::string why) : kind(kind), why(std::move(why)) {}

    int kind = RC_BENCH_FAILED_VALIDATION;  // BenchFailureKind
    std::string why;  // "picture: FAIL (worst difference ...)", "lost: load figures: ..."
    // Where --expect foresaw it (figures/expected.h): the file's line, from
    // 1, and its reason; 0: not foreseen, it counts against the run.
    int expectedLine = 0;
    bool flaky = false;
    std::string expectedReason;
};

// "validation", "picture", "lost", "slower" or "interrupted": the kind as
// reports name it.
const char* rcBenchFailureKindName(int kind);
