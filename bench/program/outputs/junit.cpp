#include "bench/program/outputs/junit.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "bench/program/figures/result.h"
#include "bench/program/figures/work.h"
#include "bench/program/outputs/page.h"
#include "bench/program/outputs/report.h"
#include "bench/program/run/pairs.h"

namespace {

// Text made safe inside elements and quoted attributes, as on the page;
// control characters other than tab and line breaks are not allowed in XML
// 1.0 at all.
std::string xmlEscape(std::string text) {
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 && c != '\n' && c != '\t' && c != '\r') c = '?';
    return rcBenchHtmlEscape(text);
}

std::string format(const char* pattern, double value) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

struct Case {
    std::string name;
    std::vector<std::string> failures;  // why it failed; empty: passed
    std::string kind;                   // the first failure's kind: validation, lost or slower
    std::string output;                 // the figures
};

// The counted work against another count, as the report's work table has
// it: a line of output, and a failure for more work than --fail-on-slower
// allows.
void addWork(Case* c, double oldCount, double newCount, const char* against, double allowance) {
    const std::string change = format("%+.2f%%", 100.0 * rcBenchWorkChange(oldCount, newCount));
    c->output += "work " + rcBenchInstructionsText(newCount) + " instructions per frame, " + change + " against " +
                 against + " (" + rcBenchInstructionsText(oldCount) + "): " +
                 rcBenchVerdictWord(rcBenchWorkVerdict(oldCount, newCount)) + "\n";
    if (rcBenchWorkPastAllowance(oldCount, newCount, allowance)) {
        c->failures.push_back("more work by " + change + ", more than --fail-on-slower " + format("%g%%", allowance) +
                              " allows");
        if (c->kind.empty()) c->kind = "slower";
    }
}

Case testCase(const BenchPlan* plan, const BenchResult* result, const SavedRun* saved, bool first) {
    Case c;
    c.name = result->name;
    if (rcBenchTimed(result)) {
        const FrameStats& s = result->stats;
        c.output = "size " + std::to_string(result->width) + "x" + std::to_string(result->height) + ", " +
                   std::to_string(result->frameMs.size()) + " frames in " + std::to_string(result->rounds) +
                   " rounds\nmedian " + format("%.3f ms", s.medianMs) + "\np95 " + format("%.3f ms", s.p95Ms) +
                   "\nworst " + format("%.3f ms", s.worstMs) + "\nfps " + format("%.1f", s.fps) + "\nscore " +
                   std::to_string(s.score) + "\ncpu " + format("%.3f ms per frame", result->cpuMs) + "\n";
    } else {
        c.output = "no frame times arrived\n";
    }
    if (!result->renderer.empty()) c.output += "renderer " + result->renderer + "\n";
    if (result->validation != RC_BENCH_NOT_VALIDATED) {
        const std::string verdict = rcBenchValidationText(result);
        c.output += "picture " + verdict + "\n";
        if (result->validation == RC_BENCH_FAIL) {
            c.failures.push_back("picture: " + verdict);
            c.kind = "validation";
        }
    }
    const std::string lost = rcBenchLostText(result);
    if (!lost.empty() || !rcBenchTimed(result)) {
        c.failures.push_back(!lost.empty() ? lost : "lost: no frame times arrived");
        if (c.kind.empty()) c.kind = "lost";
    }
    // The comparison, as the report makes it, is of the first driver only.
    if (saved != nullptr && first && rcBenchTimed(result)) {
        for (const SavedConfig& old : saved->configs) {
            if (old.config.name != result->name || old.roundMedianMs.empty()) continue;
            const BenchComparison cmp = rcBenchCompareRuns(&old, result, static_cast<int>(saved->configs.size()));
            std::string text = format("%+.1f%%", 100.0 * cmp.estimate.change) + " against the saved run" +
                               (cmp.estimate.interval ? " (" + rcBenchLevelText(cmp.estimate.level) + " CI " +
                                                            format("%+.1f%%", 100.0 * cmp.estimate.low) +
                                                            " to " + format("%+.1f%%", 100.0 * cmp.estimate.high) + ")"
                                                      : std::string()) +
                               ": " + rcBenchVerdictWord(cmp.verdict);
            c.output += "compared " + text + "\n";
            const double allowance = plan->options.failOnSlower;
            if (allowance >= 0.0 && cmp.verdict == RC_BENCH_SLOWER && 100.0 * cmp.estimate.change > allowance) {
                c.failures.push_back("slower by " + text.substr(0, text.find(' ')) + ", more than --fail-on-slower " +
                                     format("%g%%", allowance) + " allows");
                if (c.kind.empty()) c.kind = "slower";
            }
        }
    }
    // The counted work against the saved run's, where both have it.
    if (saved != nullptr && first && result->workCounted)
        for (const SavedConfig& old : saved->configs)
            if (old.config.name == result->name && old.workCounted)
                addWork(&c, old.instructionsPerFrame, result->instructionsPerFrame, "the saved run",
                        plan->options.failOnSlower);
    return c;
}

// One case as XML: its failures joined into one, of the first one's kind.
std::string caseXml(const std::string& suiteName, const Case& c) {
    std::string out = "    <testcase classname=\"" + xmlEscape(suiteName) + "\" name=\"" + xmlEscape(c.name) + "\">\n";
    if (!c.failures.empty()) {
        std::string all;
        for (const std::string& f : c.failures) all += (all.empty() ? "" : "; ") + f;
        out += "      <failure message=\"" + xmlEscape(all) + "\" type=\"" + c.kind + "\">" + xmlEscape(all) +
               "</failure>\n";
    }
    return out + "      <system-out>" + xmlEscape(c.output) + "</system-out>\n    </testcase>\n";
}

Case pairedCase(const BenchPlan* plan, const BenchPairedResult* r) {
    Case c;
    c.name = r->name;
    const BenchEstimate& e = r->estimate;
    const std::string change = e.units > 0 ? format("%+.1f%%", 100.0 * e.change) : "-";
    c.output = std::string("measure ") + (r->softwareRenderer ? "cpu" : "wall") + " time\nchange " + change +
               (e.interval ? " (interval " + format("%+.1f%%", 100.0 * e.low) + " to " + format("%+.1f%%", 100.0 * e.high) +
                                 ")"
                           : std::string(" (too few pairs for an interval)")) +
               "\npairs " + std::to_string(e.units) + " kept, " + std::to_string(r->dropped.size()) + " dropped\n";
    for (const std::string& why : r->dropped) c.output += "dropped: " + why + "\n";
    if (!r->renderer.empty()) c.output += "renderer " + r->renderer + "\n";
    if (r->pictureDiffers) {
        c.output += "verdict not compared\n";
        c.failures.push_back("the two sides draw different pictures");
        c.kind = "picture";
    } else {
        c.output += std::string("verdict ") + rcBenchVerdictWord(r->verdict) +
                    (r->verdict == RC_BENCH_INCONCLUSIVE ? " (more pairs could decide; not a failure)" : "") + "\n";
    }
    const double allowance = plan->options.failOnSlower;
    if (rcBenchPairedPastAllowance(r, allowance)) {
        c.failures.push_back("slower by " + change + ", more than --fail-on-slower " + format("%g%%", allowance) +
                             " allows");
        if (c.kind.empty()) c.kind = "slower";
    }
    if (e.units < 2) {
        c.failures.push_back("lost: " + std::to_string(e.units) + " pair" + (e.units == 1 ? "" : "s") +
                             " kept, too few for a verdict");
        if (c.kind.empty()) c.kind = "lost";
    }
    if (r->workCounted) {
        addWork(&c, r->baselineInstructionsPerFrame, r->instructionsPerFrame, "the baseline", allowance);
    } else if (plan->options.countWork) {
        c.failures.push_back("lost: instruction count: " + r->workLost);
        if (c.kind.empty()) c.kind = "lost";
    }
    return c;
}

std::string document(int tests, int failures, const std::string& suites) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites name=\"zarelloop-bench\" tests=\"" +
           std::to_string(tests) + "\" failures=\"" + std::to_string(failures) + "\" errors=\"0\">\n" + suites +
           "</testsuites>\n";
}

bool writeFile(const std::string& file, const std::string& xml, std::string* error) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << xml;
    out.close();
    if (!out) {
        *error = "cannot write the JUnit report " + file + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace

bool rcBenchCheckJunitFile(const std::string& file, std::string* error) {
    namespace fs = std::filesystem;
    fs::path path(file);
    fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    std::error_code code;
    if (fs::is_directory(path, code)) {
        *error = "cannot write the JUnit report " + file + ": it is a folder";
        return false;
    }
    const bool exists = fs::exists(path, code);
    const char* target = exists ? file.c_str() : folder.c_str();
    if (access(target, W_OK) != 0) {
        *error = "cannot write the JUnit report " + file + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

std::string rcBenchJunitXml(const BenchPlan* plan, const BenchRecord* record, const SavedRun* saved) {
    std::string suites;
    int allTests = 0, allFailures = 0;
    for (const BenchDriverRun& driver : record->drivers) {
        std::string suiteName = "zarelloop-bench";
        const std::string driverName = driver.name.empty() ? "" : driver.name;
        if (!driverName.empty()) suiteName += "." + driverName;
        std::string cases;
        int failures = 0;
        for (const BenchResult& result : driver.results) {
            Case c = testCase(plan, &result, saved, &driver == &record->drivers.front());
            if (driver.skipped) {
                c.failures.insert(c.failures.begin(), "driver " + driverName + " " + driver.skipReason);
                c.kind = "lost";
            }
            if (!c.failures.empty()) ++failures;
            cases += caseXml(suiteName, c);
        }
        const int tests = static_cast<int>(driver.results.size());
        allTests += tests;
        allFailures += failures;
        suites += "  <testsuite name=\"" + xmlEscape(suiteName) + "\" tests=\"" + std::to_string(tests) +
                  "\" failures=\"" + std::to_string(failures) + "\" errors=\"0\" skipped=\"0\">\n" + cases +
                  "  </testsuite>\n";
    }
    return document(allTests, allFailures, suites);
}

bool rcBenchWriteJunit(const std::string& file, const BenchPlan* plan, const BenchRecord* record,
                       const SavedRun* saved, std::string* error) {
    return writeFile(file, rcBenchJunitXml(plan, record, saved), error);
}

std::string rcBenchPairedJunitXml(const BenchPlan* plan, const std::vector<BenchPairedResult>* results) {
    const std::string suiteName = "zarelloop-bench.paired";
    std::string cases;
    int failures = 0;
    for (const BenchPairedResult& r : *results) {
        const Case c = pairedCase(plan, &r);
        if (!c.failures.empty()) ++failures;
        cases += caseXml(suiteName, c);
    }
    const int tests = static_cast<int>(results->size());
    return document(tests, failures,
                    "  <testsuite name=\"" + suiteName + "\" tests=\"" + std::to_string(tests) + "\" failures=\"" +
                        std::to_string(failures) + "\" errors=\"0\" skipped=\"0\">\n" + cases + "  </testsuite>\n");
}

bool rcBenchWritePairedJunit(const std::string& file, const BenchPlan* plan,
                             const std::vector<BenchPairedResult>* results, std::string* error) {
    return writeFile(file, rcBenchPairedJunitXml(plan, results), error);
}
