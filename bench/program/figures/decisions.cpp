/*
 * Decides, after a run, what each configuration failed and what the run's tally holds, which the
 * exit status and reports go on. rcBenchDecide clears the record's earlier decisions, marks
 * interruptions, and then takes the paired path or the rounds path. Both paths build each result's
 * failures, then call rcBenchApplyExpectations, and only after that count failures into the tally.
 * Counting goes through rcBenchFailed, which only counts failures whose expectedLine is 0, so that
 * order must hold. Under --bisect the paired tally is then rebuilt from each result's bisect
 * answer. rcBenchFailedText lists the same failures that the tally counts.
 */
#include "bench/program/figures/decisions.h"

#include <cstdio>
#include <string>
#include <vector>

#include "bench/program/figures/bisect.h"
#include "bench/program/figures/expected.h"
#include "bench/program/figures/interrupted.h"
#include "bench/program/figures/stats.h"
#include "bench/program/figures/work.h"

namespace {

std::string percent(const char* pattern, double value) {
    char text[64];
    // The pattern takes one double: "%+.1f%%" with 3.4 gives "+3.4%".
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

// ", more than --fail-on-slower 10% allows"
std::string pastAllowance(double allowance) {
    // %g drops trailing zeros, so an allowance of 10 reads "10%" and 2.5 reads "2.5%".
    return ", more than --fail-on-slower " + percent("%g%%", allowance) + " allows";
}

// More work than allowed: the failure, where there is one, added.
void addWorkGate(double oldCount, double newCount, double allowance, std::vector<BenchFailure>* failures) {
    // Adds nothing unless the count grew past the allowance. When it did, the change is shown with
    // two decimals, since counted work moves far less than time does.
    if (!rcBenchWorkPastAllowance(oldCount, newCount, allowance)) return;
    failures->push_back({RC_BENCH_FAILED_SLOWER, "more work by " +
                                                     percent("%+.2f%%", 100.0 * rcBenchWorkChange(oldCount, newCount)) +
                                                     pastAllowance(allowance)});
}

// A change the verdict calls slower, and by more than allowed.
bool slowerThanAllowed(int verdict, double change, double allowance) {
    // A negative allowance turns the gate off. The change is a fraction and the allowance a
    // percent: a change of 0.12 against 10 fails, but only when the verdict also says slower, so a
    // large change the interval cannot confirm passes.
    return allowance >= 0.0 && verdict == RC_BENCH_SLOWER && 100.0 * change > allowance;
}

// "no driver could start: iris did not start: the GL draws with llvmpipe",
// or an empty text when some driver started.
std::string noDriverLine(const BenchRecord* record) {
    std::string reasons;
    for (const BenchDriverRun& driver : record->drivers) {
        // The first driver that started, or that was not skipped, ends the search with an empty
        // text. The line is therefore built only when every driver was skipped, and no drivers at
        // all also give an empty text.
        if (driver.started || !driver.skipped) return "";
        reasons += (reasons.empty() ? "" : "; ") + rcBenchDriverLabel(&driver) + " " + driver.skipReason;
    }
    return reasons.empty() ? "" : "no driver could start: " + reasons;
}

BenchConfigComparison compare(const SavedConfig* old, const BenchResult* result, size_t index, int configurations) {
    BenchConfigComparison c;
    c.name = result->name;
    c.index = index;
    // The time is compared only when both sides have rounds. Round counts and instruction counts
    // are copied either way, so the work comparison and the reports have them.
    c.timed = rcBenchTimed(result) && !old->roundMedianMs.empty();
    if (c.timed) c.time = rcBenchCompareRuns(old, result, configurations);
    c.oldRounds = static_cast<int>(old->roundMedianMs.size());
    c.newRounds = static_cast<int>(result->roundMedianMs.size());
    c.oldWorkCounted = old->workCounted;
    c.newWorkCounted = result->workCounted;
    c.oldInstructionsPerFrame = old->instructionsPerFrame;
    c.newInstructionsPerFrame = result->instructionsPerFrame;
    c.work = rcBenchCompareWork(old->workCounted, old->instructionsPerFrame, result->workCounted,
                                result->instructionsPerFrame);
    return c;
}

void decideRounds(const BenchPlan* plan, const SavedRun* saved, BenchRecord* record) {
    // Only the first driver's results are compared, since a saved run holds the rows of one
    // driver.
    if (saved != nullptr && !record->drivers.empty()) {
        record->compared = true;
        const BenchSetting now = rcBenchRunSetting(record);
        record->settingDifferences = rcBenchSettingDifferences(&saved->setting, &now);
        const BenchDriverRun& first = record->drivers.front();
        // The saved run may hold configurations this run leaves out: the
        // level allows for those compared.
        for (const BenchResult& result : first.results)
            for (const SavedConfig& old : saved->configs)
                if (old.config.name == result.name) ++record->comparedConfigs;
        for (size_t i = 0; i < first.results.size(); ++i)
            for (const SavedConfig& old : saved->configs)
                if (old.config.name == first.results[i].name) {
                    record->comparisons.push_back(compare(&old, &first.results[i], i, record->comparedConfigs));
                    // Every comparison gets the same settings text, since one saved run and one
                    // run setting apply to all of them.
                    record->comparisons.back().includes = rcBenchSettingIncludes(&record->settingDifferences);
                }
    }
    BenchTally& tally = record->tally;
    for (BenchDriverRun& driver : record->drivers) {
        std::vector<double> scores;
        for (const BenchResult& result : driver.results)
            if (rcBenchTimed(&result)) scores.push_back(result.stats.score);
        driver.timed = static_cast<int>(scores.size());
        // A driver's score is the geometric mean of its timed results' scores, or 0 when none were
        // timed.
        driver.score = scores.empty() ? 0.0 : rcBenchGeometricMean(scores);
        for (size_t i = 0; i < driver.results.size(); ++i) {
            BenchResult& result = driver.results[i];
            const BenchConfigComparison* comparison = nullptr;
            // Only the first driver's results find a comparison. Other drivers pass nullptr, so
            // they get no slower or work gate.
            if (&driver == &record->drivers.front())
                for (const BenchConfigComparison& c : record->comparisons)
                    if (c.index == i) comparison = &c;
            result.failures = rcBenchResultFailures(plan, &driver, &result, comparison);
            if (result.interrupted)
                result.failures.insert(result.failures.begin(), {RC_BENCH_FAILED_INTERRUPTED,
                                                                 rcBenchInterruptedWhy(plan, record, &result)});
        }
    }
    // Runs after every result's failures are built and before anything is counted.
    rcBenchApplyExpectations(plan, record);
    for (const BenchDriverRun& driver : record->drivers) {
        for (const BenchResult& result : driver.results) {
            if (rcBenchFailed(&result.failures, RC_BENCH_FAILED_VALIDATION)) ++tally.failed;
            if (rcBenchFailed(&result.failures, RC_BENCH_FAILED_SLOWER)) ++tally.slower;
            if (rcBenchFailed(&result.failures, RC_BENCH_FAILED_LOST)) tally.lost = true;
            if (!rcBenchExpectedText(&result.failures, "").empty()) ++tally.expected;
        }
    }
    if (record->displayLost) tally.lost = true;
    // A trace's replayed picture that differs from the reference fails the
    // run as a picture does; a trace or replay not made is a lost figure.
    for (const BenchTrace& trace : record->traces) {
        // A trace that was not left out yet was not recorded is a lost figure. A replay that
        // failed validation counts as failed, and one never replayed counts as lost.
        if (trace.leftOut.empty() && !trace.recorded) tally.lost = true;
        for (const BenchTraceReplay& replay : trace.replays) {
            if (replay.validation == RC_BENCH_FAIL) ++tally.failed;
            else if (!replay.replayed) tally.lost = true;
        }
    }
    record->noDriver = noDriverLine(record);
    // When no driver started, the counts above are thrown away and the tally is replaced with a
    // fixed value.
    if (!record->noDriver.empty()) tally = BenchTally{0, 0, true, true};
}

// Under --bisect the exit status answers git bisect run's question alone:
// bad (4) where a configuration answers bad, else skip (125) where one is
// left open, a lost figure or differing pictures among what leaves it
// open, else good (0). A bad answer is the configuration's slower gate in
// place of the verdict's.
void bisectTally(const BenchPlan* plan, BenchRecord* record) {
    // The counts are rebuilt from zero, though tally.expected stays as decidePaired left it. Each
    // slower failure from the verdict is dropped and replaced by one from the bisect answer, and
    // an interrupted result is always left open.
    const double allowance = plan->options.failOnSlower;
    BenchTally& tally = record->tally;
    tally.failed = tally.slower = tally.inconclusive = 0;
    tally.lost = false;
    for (BenchPairedResult& result : record->paired) {
        std::vector<BenchFailure> kept;
        for (const BenchFailure& failure : result.failures)
            if (failure.kind != RC_BENCH_FAILED_SLOWER) kept.push_back(failure);
        result.failures = kept;
        result.bisectAnswer = result.interrupted ? RC_BENCH_BISECT_OPEN
                                                 : rcBenchBisectAnswer(&result, allowance, plan->options.countWork);
        if (result.bisectAnswer == RC_BENCH_BISECT_BAD) {
            result.failures.push_back(
                {RC_BENCH_FAILED_SLOWER, rcBenchBisectWhy(&result, allowance, plan->options.countWork)});
            ++tally.slower;
        } else if (result.bisectAnswer == RC_BENCH_BISECT_OPEN) {
            ++tally.inconclusive;
        }
    }
}

void decidePaired(const BenchPlan* plan, BenchRecord* record) {
    record->baselineProgram = plan->baseline;
    record->baseline = plan->baseline;
    // The baseline's label is plan->baseline followed by each againstEnv setting, separated by
    // spaces; baselineProgram keeps the bare name.
    for (const std::string& setting : plan->options.againstEnv) record->baseline += " " + setting;
    BenchTally& tally = record->tally;
    for (BenchPairedResult& result : record->paired) {
        // Both sides share one workCounted flag, so the work is compared only when both were
        // counted.
        result.work = rcBenchCompareWork(result.workCounted, result.baselineInstructionsPerFrame, result.workCounted,
                                         result.instructionsPerFrame);
        result.leadingVerdict = rcBenchPairedLeadingVerdict(&result);
        result.failures = rcBenchPairedFailures(plan, &result);
        if (result.interrupted)
            result.failures.insert(result.failures.begin(),
                                   {RC_BENCH_FAILED_INTERRUPTED, rcBenchPairedInterruptedWhy(record, &result)});
    }
    rcBenchApplyExpectations(plan, record);
    for (const BenchPairedResult& result : record->paired) {
        if (!rcBenchExpectedText(&result.failures, "").empty()) ++tally.expected;
        if (rcBenchFailed(&result.failures, RC_BENCH_FAILED_PICTURES_DIFFER) ||
            rcBenchFailed(&result.failures, RC_BENCH_FAILED_VALIDATION))
            ++tally.failed;
        if (rcBenchFailed(&result.failures, RC_BENCH_FAILED_SLOWER)) ++tally.slower;
        if (rcBenchFailed(&result.failures, RC_BENCH_FAILED_LOST)) tally.lost = true;
        // An inconclusive verdict counts only while the slower gate is on and both sides draw the
        // same picture.
        if (plan->options.failOnSlower >= 0.0 && !result.pictureDiffers && result.verdict == RC_BENCH_INCONCLUSIVE)
            ++tally.inconclusive;
    }
    // The bisect tally comes last and rewrites the counts made above.
    if (plan->options.bisect) bisectTally(plan, record);
}

}  // namespace

const char* rcBenchFailureKindName(int kind) {
    switch (kind) {
        case RC_BENCH_FAILED_VALIDATION: return "validation";
        case RC_BENCH_FAILED_PICTURES_DIFFER: return "picture";
        case RC_BENCH_FAILED_LOST: return "lost";
        case RC_BENCH_FAILED_INTERRUPTED: return "interrupted";
        // Any kind not listed, the slower kind included, is named "slower".
        default: return "slower";
    }
}

std::vector<BenchFailure> rcBenchResultFailures(const BenchPlan* plan, const BenchDriverRun* driver,
                                                const BenchResult* result, const BenchConfigComparison* comparison) {
    std::vector<BenchFailure> failures;
    // When a driver was skipped, each of its results carries that as a lost figure.
    if (driver->skipped) failures.push_back({RC_BENCH_FAILED_LOST, "driver " + driver->name + " " + driver->skipReason});
    if (result->validation == RC_BENCH_FAIL)
        failures.push_back({RC_BENCH_FAILED_VALIDATION, "picture: " + rcBenchValidationText(result)});
    const std::string lost = rcBenchLostText(result);
    // The else-if chain adds at most one lost failure, and an interruption adds none here. For
    // example, 3 rounds timed of 5 planned gives "the timings of 2 of 5 rounds".
    if (!lost.empty())
        failures.push_back({RC_BENCH_FAILED_LOST, lost});
    else if (result->interrupted)
        ;  // what it lacks, the interruption took (its own gate)
    else if (!rcBenchTimed(result))
        failures.push_back({RC_BENCH_FAILED_LOST, "lost: no frame times arrived"});
    else if (result->rounds < plan->rounds)
        failures.push_back({RC_BENCH_FAILED_LOST, "lost: the timings of " + std::to_string(plan->rounds - result->rounds) +
                                                      " of " + std::to_string(plan->rounds) + " rounds"});
    // Without a comparison a result has only the failures above.
    if (comparison == nullptr) return failures;
    const double allowance = plan->options.failOnSlower;
    const BenchEstimate& e = comparison->time.estimate;
    if (comparison->timed && slowerThanAllowed(comparison->time.verdict, e.change, allowance))
        failures.push_back({RC_BENCH_FAILED_SLOWER, "slower by " + percent("%+.1f%%", 100.0 * e.change) +
                                                        pastAllowance(allowance)});
    if (comparison->oldWorkCounted && comparison->newWorkCounted)
        addWorkGate(comparison->oldInstructionsPerFrame, comparison->newInstructionsPerFrame, allowance, &failures);
    return failures;
}

std::vector<BenchFailure> rcBenchPairedFailures(const BenchPlan* plan, const BenchPairedResult* result) {
    std::vector<BenchFailure> failures;
    const BenchEstimate& e = result->estimate;
    const double allowance = plan->options.failOnSlower;
    if (result->validation == RC_BENCH_FAIL)
        failures.push_back({RC_BENCH_FAILED_VALIDATION, "this program's picture: " + result->validationText});
    if (result->baselineValidation == RC_BENCH_FAIL)
        failures.push_back({RC_BENCH_FAILED_VALIDATION, "the baseline's picture: " + result->baselineValidationText});
    // When the pictures differ, the slower gate is skipped, since a time of different work is not
    // a slowdown. With no pairs kept, the change prints as "-".
    if (result->pictureDiffers)
        failures.push_back({RC_BENCH_FAILED_PICTURES_DIFFER, "the two sides draw different pictures"});
    else if (slowerThanAllowed(result->verdict, e.change, allowance))
        failures.push_back({RC_BENCH_FAILED_SLOWER, "slower by " + (e.units > 0 ? percent("%+.1f%%", 100.0 * e.change)
                                                                                 : std::string("-")) +
                                                        pastAllowance(allowance)});
    // Fewer than 2 kept pairs is a lost figure unless the run was interrupted, which has a failure
    // of its own.
    if (e.units < 2 && !result->interrupted)
        failures.push_back({RC_BENCH_FAILED_LOST, "lost: " + std::to_string(e.units) + " pair" +
                                                      (e.units == 1 ? "" : "s") + " kept, too few for a verdict"});
    // With work counted the gate applies. When counting was asked for but did not happen, the
    // result is lost, again unless the run was interrupted.
    if (result->workCounted)
        addWorkGate(result->baselineInstructionsPerFrame, result->instructionsPerFrame, allowance, &failures);
    else if (plan->options.countWork && !result->interrupted)
        failures.push_back({RC_BENCH_FAILED_LOST, "lost: instruction count: " + result->workLost});
    return failures;
}

bool rcBenchFailed(const std::vector<BenchFailure>* failures, int kind) {
    for (const BenchFailure& failure : *failures)
        if (failure.kind == kind && failure.expectedLine == 0) return true;
    return false;
}

void rcBenchDecide(const BenchPlan* plan, const SavedRun* saved, BenchRecord* record) {
    // Every decided field is cleared first, so deciding the same record again gives the same
    // result.
    record->tally = BenchTally();
    record->compared = false;
    record->comparedConfigs = 0;
    record->comparisons.clear();
    record->settingDifferences.clear();
    rcBenchMarkInterrupted(plan, record);
    if (record->kind == RC_BENCH_RUN_PAIRED)
        decidePaired(plan, record);
    else
        decideRounds(plan, saved, record);
}

std::string rcBenchFailedText(const BenchRecord* record, int kind) {
    std::string text;
    // Joins each matching failure as "name: why", separated by "; ", and skips those with an
    // expectedLine, as rcBenchFailed does.
    auto add = [&text, kind](const std::string& name, const std::vector<BenchFailure>& failures) {
        for (const BenchFailure& failure : failures)
            if (failure.kind == kind && failure.expectedLine == 0) text += (text.empty() ? "" : "; ") + name + ": " + failure.why;
    };
    for (const BenchDriverRun& driver : record->drivers)
        for (const BenchResult& result : driver.results)
            add(record->drivers.size() > 1 ? result.name + " on " + rcBenchDriverLabel(&driver) : result.name,
                result.failures);
    for (const BenchPairedResult& result : record->paired) add(result.name, result.failures);
    return text;
}
