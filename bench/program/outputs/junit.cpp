#include "bench/program/outputs/junit.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

#include "bench/program/figures/expected.h"
#include "bench/program/figures/result.h"
#include "bench/program/setup/whole_file.h"
#include "bench/program/figures/work.h"
#include "bench/program/outputs/page.h"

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
    const std::vector<BenchFailure>* failures;  // as the run decided them; empty: passed
    std::string output;                         // the figures
    // What --expect foresaw of it, and its lines that did not happen.
    std::string expected;
    const std::vector<std::string>* nowPasses = nullptr;
    long long ms = 0;  // the time its measuring took, whole milliseconds
};

// Whole milliseconds as the schema's seconds: "12.345".
std::string seconds(long long ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%lld.%03lld", ms / 1000, ms % 1000);
    return text;
}

// Whether an interruption cut the case short: an error rather than a
// failure, since the run, not the configuration, went wrong.
bool interrupted(const Case& c) {
    for (const BenchFailure& f : *c.failures)
        if (f.kind == RC_BENCH_FAILED_INTERRUPTED) return true;
    return false;
}

// Whether a case fails: a failure --expect did not foresee; one whose
// failures were all foreseen is skipped instead.
bool failing(const Case& c) {
    if (interrupted(c)) return false;
    for (const BenchFailure& f : *c.failures)
        if (f.expectedLine == 0) return true;
    return false;
}
bool skipped(const Case& c) { return rcBenchAllExpected(c.failures); }

// The counted work against another count, as the report's work table has
// it: the verdict that leads.
std::string workLine(const BenchWorkComparison* work, const char* against) {
    return "work " + rcBenchInstructionsText(work->newCount) + " instructions per frame, " +
           format("%+.2f%%", 100.0 * work->change) + " against " + against + " (" +
           rcBenchInstructionsText(work->oldCount) + "): " + rcBenchVerdictWord(work->verdict) +
           " (the verdict that leads)\n";
}

Case testCase(const BenchResult* result, const BenchConfigComparison* comparison) {
    Case c{result->name, &result->failures, "", "", nullptr, 0};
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
    if (result->validation != RC_BENCH_NOT_VALIDATED) c.output += "picture " + rcBenchValidationText(result) + "\n";
    // Where the work was counted on both sides, it leads and the time follows.
    if (comparison != nullptr && comparison->work.counted) c.output += workLine(&comparison->work, "the saved run");
    if (comparison != nullptr && comparison->timed) {
        const BenchEstimate& e = comparison->time.estimate;
        c.output += std::string(comparison->work.counted ? "time, the noisier figure: " : "") + "compared " + format("%+.1f%%", 100.0 * e.change) + " against the saved run" +
                    (e.interval ? " (" + rcBenchLevelText(e.level) + " CI " + format("%+.1f%%", 100.0 * e.low) +
                                      " to " + format("%+.1f%%", 100.0 * e.high) + ")"
                                : std::string()) +
                    ": " + rcBenchVerdictWord(comparison->time.verdict) +
                    (comparison->includes.empty() ? "" : " (" + comparison->includes + ")") + "\n";
    }
    return c;
}

// One case as XML: its unforeseen failures joined into one, of the first
// one's kind; a case whose failures --expect all foresaw is skipped with
// them as the message, so that a CI page shows it apart from the passes
// without failing the build.
std::string caseXml(const std::string& suiteName, const Case& c) {
    std::string out = "    <testcase classname=\"" + xmlEscape(suiteName) + "\" name=\"" + xmlEscape(c.name) +
                      "\" time=\"" + seconds(c.ms) + "\">\n";
    std::string all;
    int kind = -1;
    for (const BenchFailure& f : *c.failures) {
        if (f.expectedLine > 0) continue;
        all += (all.empty() ? "" : "; ") + f.why;
        if (kind < 0) kind = f.kind;
    }
    if (interrupted(c))
        out += "      <error message=\"" + xmlEscape(all) + "\" type=\"interrupted\">" + xmlEscape(all) + "</error>\n";
    else if (kind >= 0)
        out += "      <failure message=\"" + xmlEscape(all) + "\" type=\"" + rcBenchFailureKindName(kind) + "\">" +
               xmlEscape(all) + "</failure>\n";
    else if (skipped(c))
        out += "      <skipped message=\"" + xmlEscape(c.expected) + "\"/>\n";
    std::string output = c.output;
    if (!c.expected.empty()) output += c.expected + "\n";
    if (c.nowPasses != nullptr)
        for (const std::string& line : *c.nowPasses) output += line + "\n";
    return out + "      <system-out>" + xmlEscape(output) + "</system-out>\n    </testcase>\n";
}

Case pairedCase(const BenchPairedResult* r) {
    Case c{r->name, &r->failures, "", "", nullptr, 0};
    const std::vector<BenchPairedResult> one = {*r};
    const BenchEstimate& e = r->estimate;
    const std::string change = e.units > 0 ? format("%+.1f%%", 100.0 * e.change) : "-";
    c.output = std::string("measure ") + rcBenchPairedMeasure(r) + " time\nchange " + change +
               (e.interval ? " (interval " + format("%+.1f%%", 100.0 * e.low) + " to " + format("%+.1f%%", 100.0 * e.high) +
                                 ")"
                           : std::string(" (too few pairs for an interval)")) +
               "\npairs " + std::to_string(e.units) + " kept, " + std::to_string(r->dropped.size()) + " dropped\n";
    for (const std::string& why : r->dropped) c.output += "dropped: " + why + "\n";
    c.output += "this program: " + rcBenchPairedSideText(&one, 0) + "\nbaseline: " + rcBenchPairedSideText(&one, 1) +
                "\npictures " + rcBenchPicturesWord(r) + "\n";
    if (r->validation != RC_BENCH_NOT_VALIDATED)
        c.output += std::string("validation this program ") + rcBenchValidationWord(r->validation) + ", the baseline " +
                    rcBenchValidationWord(r->baselineValidation) + "\n";
    // Where the work was counted on both sides, it leads and the time follows.
    if (r->work.counted) c.output += workLine(&r->work, "the baseline");
    const std::string noisier = r->work.counted ? "time, the noisier figure: " : "";
    if (r->pictureDiffers)
        c.output += noisier + "verdict not compared\n";
    else
        c.output += noisier + "verdict " + rcBenchVerdictWord(r->verdict) +
                    (r->verdict == RC_BENCH_INCONCLUSIVE ? " (more pairs could decide; not a failure)" : "") + "\n";
    return c;
}

// A suite with its cases' time summed, the run's start (the schema's
// timestamp has no zone: the record's UTC time without its Z) and the
// machine.
std::string suiteXml(const BenchRecord* record, const std::string& name, const std::vector<Case>& cases) {
    std::string xml;
    int failures = 0, errors = 0, skips = 0;
    long long ms = 0;
    for (const Case& c : cases) {
        if (failing(c)) ++failures;
        if (interrupted(c)) ++errors;
        if (skipped(c)) ++skips;
        ms += c.ms;
        xml += caseXml(name, c);
    }
    std::string timestamp = record->time;
    if (!timestamp.empty() && timestamp.back() == 'Z') timestamp.pop_back();
    return "  <testsuite name=\"" + xmlEscape(name) + "\" tests=\"" + std::to_string(cases.size()) + "\" failures=\"" +
           std::to_string(failures) + "\" errors=\"" + std::to_string(errors) + "\" skipped=\"" + std::to_string(skips) +
           "\" time=\"" + seconds(ms) + "\" timestamp=\"" + xmlEscape(timestamp) + "\" hostname=\"" +
           xmlEscape(record->host.empty() ? "unknown" : record->host) + "\">\n" + xml + "  </testsuite>\n";
}

// The expectations' part of a case.
void expect(const BenchRecord* record, const std::vector<BenchFailure>* failures,
            const std::vector<std::string>* nowPasses, Case* c) {
    c->expected = rcBenchExpectedText(failures, record->expectFile);
    c->nowPasses = nowPasses;
}

// The time a configuration's rounds drew their timed frames, in whole ms.
long long framesMs(const BenchResult* result) {
    double ms = 0.0;
    for (double frame : result->frameMs) ms += frame;
    return std::llround(ms);
}

std::string document(int tests, int failures, int errors, int skips, long long ms, const std::string& suites) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites name=\"zarelloop-bench\" tests=\"" +
           std::to_string(tests) + "\" failures=\"" + std::to_string(failures) + "\" errors=\"" +
           std::to_string(errors) + "\" skipped=\"" + std::to_string(skips) + "\" time=\"" + seconds(ms) + "\">\n" + suites + "</testsuites>\n";
}

bool writeFile(const std::string& file, const std::string& xml, std::string* error) {
    return rcBenchWriteWholeFile(file, xml, "the JUnit report " + file, error);
}

}  // namespace

std::string rcBenchJunitXml(const BenchRecord* record) {
    std::string suites;
    int tests = 0, failures = 0, errors = 0, skips = 0;
    long long ms = 0;
    auto count = [&](const Case& c) {
        ++tests;
        if (failing(c)) ++failures;
        if (interrupted(c)) ++errors;
        if (skipped(c)) ++skips;
        ms += c.ms;
    };
    if (record->kind == RC_BENCH_RUN_PAIRED) {
        std::vector<Case> cases;
        for (const BenchPairedResult& r : record->paired) {
            cases.push_back(pairedCase(&r));
            expect(record, &r.failures, &r.nowPasses, &cases.back());
            cases.back().ms = std::llround(r.measuredMs);
            count(cases.back());
        }
        suites = suiteXml(record, "zarelloop-bench.paired", cases);
    }
    for (const BenchDriverRun& driver : record->drivers) {
        std::vector<Case> cases;
        const bool compared = record->compared && &driver == &record->drivers.front();
        for (size_t i = 0; i < driver.results.size(); ++i) {
            // The comparison, as the report makes it, is of the first driver only.
            const BenchConfigComparison* comparison = nullptr;
            if (&driver == &record->drivers.front())
                for (const BenchConfigComparison& c : record->comparisons)
                    if (c.index == i) comparison = &c;
            cases.push_back(testCase(&driver.results[i], comparison));
            if (compared) cases.back().output += rcBenchSettingLine(&record->settingDifferences) + "\n";
            expect(record, &driver.results[i].failures, &driver.results[i].nowPasses, &cases.back());
            cases.back().ms = framesMs(&driver.results[i]);
            count(cases.back());
        }
        suites += suiteXml(record, driver.name.empty() ? "zarelloop-bench" : "zarelloop-bench." + driver.name, cases);
    }
    return document(tests, failures, errors, skips, ms, suites);
}

bool rcBenchWriteJunit(const std::string& file, const BenchRecord* record, std::string* error) {
    return writeFile(file, rcBenchJunitXml(record), error);
}
