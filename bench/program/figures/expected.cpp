/*
 * Matches a run's failures against the --expect lines and notes the lines that did not happen.
 * subjects flattens each configuration of each driver and each paired result into a Subject that
 * holds pointers into the record, the figure names each failure is about, and the figure names the
 * run checked. rcBenchApplyExpectations then marks a failure expected when lines name all its
 * figures, and reports each unmatched, non-flaky line against the subjects that checked that
 * figure. The text functions only read the marks it leaves (expectedLine, flaky, expectedReason),
 * so they must run after it.
 */
#include "bench/program/figures/expected.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// One configuration on one driver as the expectations see it: its names,
// its failures with what each is about (as a line names it), and what the
// run checked of it.
struct Subject {
    std::string config, driver;
    // Points into the record's result, so marks set through it land in the record; it stays valid
    // only while the record's vectors are not resized.
    std::vector<BenchFailure>* failures;
    std::vector<std::vector<std::string>> about;  // one per failure
    // Figure names the run measured for this configuration; only a line whose what is among them
    // can be reported as now passing.
    std::vector<std::string> checked;
    std::vector<std::string>* nowPasses;
};

// True only when text begins with prefix, since rfind from position 0 can match nowhere else.
bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// A lost figure as a line names it: "load figures" is "load".
std::string lostWhat(const std::string& figure) {
    // Names with no mapping pass through unchanged, and any figure starting with "timings"
    // collapses to "timings".
    if (figure == "load figures") return "load";
    if (figure == "own work") return "own-work";
    if (figure == "instruction count") return "work";
    if (startsWith(figure, "timings")) return "timings";
    return figure;
}

// Slower in time, or in counted work.
std::string slowerWhat(const BenchFailure& failure) { return startsWith(failure.why, "more work") ? "work" : "time"; }

// Lists the figures a failure of a run of rounds is about; the failure counts as expected only if
// lines name all of them.
std::vector<std::string> roundsAbout(const BenchFailure& failure, const BenchResult& result) {
    switch (failure.kind) {
        case RC_BENCH_FAILED_VALIDATION:
        case RC_BENCH_FAILED_PICTURES_DIFFER: return {"picture"};
        case RC_BENCH_FAILED_SLOWER: return {slowerWhat(failure)};
        // No line foresees an interruption.
        case RC_BENCH_FAILED_INTERRUPTED: return {"interrupted"};
        default: break;
    }
    // A driver that did not start is never an expected failure.
    if (startsWith(failure.why, "driver ")) return {"driver"};
    // A lost failure whose text is not the result's lost text is about its timings; otherwise it
    // gives one word per lost figure, so lost "load figures" and "own work" give {"load",
    // "own-work"} and both need a line. An empty lost list gives no words, and such a failure is
    // never marked expected.
    if (failure.why != rcBenchLostText(&result)) return {"timings"};
    std::vector<std::string> whats;
    for (const LostFigure& lost : result.lost) whats.push_back(lostWhat(lost.what));
    return whats;
}

std::vector<std::string> pairedAbout(const BenchFailure& failure) {
    switch (failure.kind) {
        case RC_BENCH_FAILED_VALIDATION:
        case RC_BENCH_FAILED_PICTURES_DIFFER: return {"picture"};
        case RC_BENCH_FAILED_SLOWER: return {slowerWhat(failure)};
        case RC_BENCH_FAILED_INTERRUPTED: return {"interrupted"};
        // A lost figure of a paired run is about work when its text starts with "lost: instruction
        // count", otherwise about timings.
        default: return {startsWith(failure.why, "lost: instruction count") ? "work" : "timings"};
    }
}

std::vector<Subject> subjects(const BenchPlan* plan, BenchRecord* record) {
    std::vector<Subject> all;
    // A negative failOnSlower turns the slower gate off, so no time line can then be reported as
    // passing.
    const bool slowerGate = plan->options.failOnSlower >= 0.0;
    for (BenchDriverRun& driver : record->drivers) {
        for (size_t i = 0; i < driver.results.size(); ++i) {
            BenchResult& result = driver.results[i];
            // A driver with no name of its own takes the name the result reports.
            Subject s{result.name, driver.name.empty() ? rcBenchResultDriver(&result) : driver.name,
                      &result.failures, {}, {}, &result.nowPasses};
            for (const BenchFailure& failure : result.failures) s.about.push_back(roundsAbout(failure, result));
            // What an interruption cut short was not checked: no line about it now passes.
            if (!driver.skipped && !result.interrupted) {
                s.checked = {"load", "timings", "own-work"};
                if (result.validation != RC_BENCH_NOT_VALIDATED) s.checked.push_back("picture");
                bool compared = false;
                // Only the first driver's configurations are compared with the saved run, matched
                // by their index in its results.
                if (&driver == &record->drivers.front())
                    for (const BenchConfigComparison& c : record->comparisons) compared = compared || c.index == i;
                if (compared && slowerGate) s.checked.push_back("time");
                if (plan->options.countWork) s.checked.push_back("work");
            }
            all.push_back(s);
        }
    }
    for (BenchPairedResult& result : record->paired) {
        // A paired result matches lines by its renderer's first word: renderer "x 2" is driver
        // "x", and a renderer with no space is used whole, since find gives npos.
        Subject s{result.name, result.renderer.substr(0, result.renderer.find(' ')), &result.failures, {}, {"picture",
                  "timings"}, &result.nowPasses};
        for (const BenchFailure& failure : result.failures) s.about.push_back(pairedAbout(failure));
        if (slowerGate) s.checked.push_back("time");
        if (plan->options.countWork) s.checked.push_back("work");
        // An interrupted pair checked nothing, whatever gates were on.
        if (result.interrupted) s.checked.clear();
        all.push_back(s);
    }
    return all;
}

bool names(const BenchExpectation& line, const Subject& subject) {
    // "*" in a line's config or driver matches any subject.
    return (line.config == "*" || line.config == subject.config) && (line.driver == "*" || line.driver == subject.driver);
}

}  // namespace

void rcBenchApplyExpectations(const BenchPlan* plan, BenchRecord* record) {
    const BenchExpectations& expectations = plan->expectations;
    record->expectFile = expectations.file;
    // Both nowPasses lists are cleared before the early return, so a second call does not
    // duplicate lines and a run without lines ends with none.
    record->nowPasses.clear();
    std::vector<Subject> all = subjects(plan, record);
    for (Subject& subject : all) subject.nowPasses->clear();
    if (expectations.lines.empty()) return;
    // happened[l] is set when line l names any figure of any failure, even one that stays
    // unexpected, so such a line is never reported as passing.
    std::vector<bool> happened(expectations.lines.size(), false);
    for (Subject& subject : all) {
        for (size_t f = 0; f < subject.failures->size(); ++f) {
            BenchFailure& failure = (*subject.failures)[f];
            // Expected only when a line names every figure it is about.
            const BenchExpectation* first = nullptr;
            bool covered = true;
            for (const std::string& what : subject.about[f]) {
                bool named = false;
                for (size_t l = 0; l < expectations.lines.size(); ++l) {
                    const BenchExpectation& line = expectations.lines[l];
                    if (line.what != what || !names(line, subject)) continue;
                    happened[l] = true;
                    // The failure takes the line, flaky flag and reason of the first line found,
                    // scanning its figures in order and the lines in file order.
                    if (!named && first == nullptr) first = &line;
                    named = true;
                }
                covered = covered && named;
            }
            // An empty about list leaves first null, so the failure stays unexpected.
            if (!covered || first == nullptr) continue;
            failure.expectedLine = first->line;
            failure.flaky = first->flaky;
            failure.expectedReason = first->reason;
        }
    }
    for (size_t l = 0; l < expectations.lines.size(); ++l) {
        const BenchExpectation& line = expectations.lines[l];
        if (happened[l] || line.flaky) continue;
        const std::string text = line.config + " " + line.driver + " " + line.what +
                                 ": expected to fail, now passes: remove the line " + std::to_string(line.line) +
                                 " of " + expectations.file + " (" + line.reason + ")";
        // A line is reported only for subjects that checked its figure: a time line with
        // --fail-on-slower off, or one naming a configuration the run did not include, reports
        // nothing.
        bool applied = false;
        for (Subject& subject : all) {
            if (!names(line, subject) ||
                std::find(subject.checked.begin(), subject.checked.end(), line.what) == subject.checked.end())
                continue;
            subject.nowPasses->push_back(text);
            applied = true;
        }
        // The record gets each line once, however many subjects it applied to.
        if (applied) record->nowPasses.push_back(text);
    }
}

bool rcBenchAllExpected(const std::vector<BenchFailure>* failures) {
    // Any unforeseen failure makes this false, and so does an empty list.
    for (const BenchFailure& failure : *failures)
        if (failure.expectedLine == 0) return false;
    return !failures->empty();
}

std::string rcBenchExpectedText(const std::vector<BenchFailure>* failures, const std::string& file) {
    std::string text;
    for (const BenchFailure& failure : *failures) {
        // Unforeseen failures are left out; with none foreseen the text stays empty.
        if (failure.expectedLine == 0) continue;
        text += (text.empty() ? "" : "; ") + std::string(failure.flaky ? "flaky: " : "expected: ") + failure.why +
                " (line " + std::to_string(failure.expectedLine) + " of " + file + ": " + failure.expectedReason + ")";
    }
    return text;
}

std::string rcBenchExpectedRemark(const std::vector<BenchFailure>* failures, const std::string& file) {
    std::string text;
    for (const BenchFailure& failure : *failures) {
        if (failure.expectedLine == 0) continue;
        // Names the kind rather than the full why, to keep a table's remark short.
        text += (text.empty() ? "" : "; ") + std::string(failure.flaky ? "flaky " : "expected ") +
                rcBenchFailureKindName(failure.kind) + " (line " + std::to_string(failure.expectedLine) + " of " + file +
                ": " + failure.expectedReason + ")";
    }
    return text;
}

std::vector<std::string> rcBenchExpectationAnswer(const BenchRecord* record) {
    std::vector<std::string> lines;
    if (record->expectFile.empty()) return lines;
    std::string expected;
    // Collects each configuration's distinct kind names of foreseen failures; a configuration with
    // none adds nothing.
    auto add = [&expected](const std::string& name, const std::vector<BenchFailure>& failures) {
        std::string kinds;
        for (const BenchFailure& failure : failures)
            if (failure.expectedLine > 0 && kinds.find(rcBenchFailureKindName(failure.kind)) == std::string::npos)
                kinds += (kinds.empty() ? "" : ", ") + std::string(rcBenchFailureKindName(failure.kind));
        if (!kinds.empty()) expected += (expected.empty() ? "" : "; ") + name + ": " + kinds;
    };
    for (const BenchDriverRun& driver : record->drivers)
        for (const BenchResult& result : driver.results)
            add(result.name + " on " + (driver.name.empty() ? rcBenchResultDriver(&result) : driver.name),
                result.failures);
    for (const BenchPairedResult& result : record->paired) add(result.name, result.failures);
    if (!expected.empty())
        lines.push_back("expected failures (--expect " + record->expectFile + "), not counted against the run: " +
                        expected);
    // The now-passing lines follow the summary, one per line.
    for (const std::string& line : record->nowPasses) lines.push_back(line);
    return lines;
}
