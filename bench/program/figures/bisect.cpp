/*
 * Turns a paired run's figures into a git bisect answer for each configuration and for the whole
 * run. rcBenchBisectAnswer leaves the answer open when the pictures differ or fail validation.
 * Otherwise counted work decides through rcBenchBisectWorkAnswer, or the time estimate's interval
 * is compared with half the allowance. rcBenchBisectWhy repeats those checks in the same order to
 * explain the answer, and rcBenchBisectLine folds every answer into one. rcBenchMorePairs keeps
 * adding pairs while the time answer stays open.
 */
#include "bench/program/figures/bisect.h"

#include <cstdio>

#include "bench/program/figures/work.h"

namespace {

std::string boundary(double allowancePercent) {
    char text[32];
    // %g drops trailing zeros, so an allowance of 5 reads "2.5%".
    std::snprintf(text, sizeof text, "%g%%", allowancePercent / 2.0);
    return text;
}

}  // namespace

int rcBenchBisectTimeAnswer(const BenchEstimate* e, double allowancePercent) {
    if (!e->interval) return RC_BENCH_BISECT_OPEN;
    // The allowance is in percent and the estimate is a share, so P/200 is P/2 as a share: with an
    // allowance of 5 the boundary is 0.025, and an interval from 0.079 to 0.116 answers bad.
    const double half = allowancePercent / 200.0;
    if (e->low > half) return RC_BENCH_BISECT_BAD;
    if (e->high < half) return RC_BENCH_BISECT_GOOD;
    return RC_BENCH_BISECT_OPEN;
}

int rcBenchBisectWorkAnswer(double baselineCount, double count, double allowancePercent) {
    // Only a slower work verdict can answer bad, and only when its change in percent exceeds P/2;
    // a slower verdict at or below that still answers good.
    if (rcBenchWorkVerdict(baselineCount, count) != RC_BENCH_SLOWER) return RC_BENCH_BISECT_GOOD;
    return 100.0 * rcBenchWorkChange(baselineCount, count) > allowancePercent / 2.0 ? RC_BENCH_BISECT_BAD
                                                                                     : RC_BENCH_BISECT_GOOD;
}

int rcBenchBisectAnswer(const BenchPairedResult* result, double allowancePercent, bool countWork) {
    if (result->pictureDiffers || result->validation == RC_BENCH_FAIL || result->baselineValidation == RC_BENCH_FAIL)
        return RC_BENCH_BISECT_OPEN;
    if (countWork)
        return result->workCounted ? rcBenchBisectWorkAnswer(result->baselineInstructionsPerFrame,
                                                             result->instructionsPerFrame, allowancePercent)
                                   : RC_BENCH_BISECT_OPEN;
    // Fewer than two kept pairs leave the answer open before the interval is looked at.
    if (result->estimate.units < 2) return RC_BENCH_BISECT_OPEN;
    return rcBenchBisectTimeAnswer(&result->estimate, allowancePercent);
}

std::string rcBenchBisectWhy(const BenchPairedResult* result, double allowancePercent, bool countWork) {
    const int answer = rcBenchBisectAnswer(result, allowancePercent, countWork);
    const std::string word = rcBenchBisectWord(answer);
    // The checks follow rcBenchBisectAnswer's order, so the reason given is the one that decided
    // the answer.
    if (result->pictureDiffers) return word + ": the two sides draw different pictures";
    if (result->validation == RC_BENCH_FAIL || result->baselineValidation == RC_BENCH_FAIL)
        return word + ": a side's picture fails its validation";
    if (countWork) {
        if (!result->workCounted) return word + ": the work could not be counted";
        const double change = rcBenchWorkChange(result->baselineInstructionsPerFrame, result->instructionsPerFrame);
        return word + ": work " + rcBenchChangeText(change) + ", " + rcBenchVerdictWord(rcBenchWorkVerdict(
                                                                  result->baselineInstructionsPerFrame,
                                                                  result->instructionsPerFrame)) +
               (answer == RC_BENCH_BISECT_BAD ? ", above " : ", not above ") + boundary(allowancePercent);
    }
    const BenchEstimate& e = result->estimate;
    if (e.units < 2) return word + ": too few pairs kept";
    if (!e.interval) return word + ": " + std::to_string(e.units) + " pairs give no interval yet";
    const std::string where = answer == RC_BENCH_BISECT_BAD    ? "lies above "
                              : answer == RC_BENCH_BISECT_GOOD ? "lies below "
                                                               : "still holds ";
    return word + ": the change " + rcBenchChangeText(e.change) + " (" + rcBenchLevelText(e.level) + " interval " +
           rcBenchChangeText(e.low) + " to " + rcBenchChangeText(e.high) + " over " + std::to_string(e.units) +
           " pairs) " + where + boundary(allowancePercent);
}

std::string rcBenchBisectLine(const std::vector<BenchPairedResult>* results, const BenchOptions* options) {
    int answer = RC_BENCH_BISECT_GOOD;
    std::string why;
    for (const BenchPairedResult& result : *results) {
        // Bad outranks open and open outranks good: one bad configuration makes the run bad, and
        // an open one with none bad makes it skip.
        if (result.bisectAnswer == RC_BENCH_BISECT_BAD ||
            (result.bisectAnswer == RC_BENCH_BISECT_OPEN && answer == RC_BENCH_BISECT_GOOD))
            answer = result.bisectAnswer;
        why += (why.empty() ? "" : "; ") + result.name + ": " +
               (result.interrupted ? std::string("skip: interrupted")
                                   : rcBenchBisectWhy(&result, options->failOnSlower, options->countWork));
    }
    return std::string("bisect: ") + rcBenchBisectWord(answer) + " (" + why + ")";
}

const char* rcBenchBisectWord(int answer) {
    switch (answer) {
        case RC_BENCH_BISECT_GOOD: return "good";
        case RC_BENCH_BISECT_BAD: return "bad";
        default: return "skip";
    }
}

bool rcBenchMorePairs(const BenchOptions* options, const BenchPairedResult* result, int pairs) {
    if (!options->bisect) return rcBenchWantsMorePairs(&result->estimate, result->verdict, pairs, options->maxPairs);
    // Pairs come two at a time, so pairs + 2 must stay within maxPairs; counted work answers
    // without more pairs.
    if (options->countWork || pairs + 2 > options->maxPairs) return false;
    return rcBenchBisectTimeAnswer(&result->estimate, options->failOnSlower) == RC_BENCH_BISECT_OPEN;
}
