#include "bench/program/outputs/junit.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

#include "bench/program/figures/result.h"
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
};

// The counted work against another count, as the report's work table has it.
std::string workLine(double oldCount, double newCount, const char* against) {
    return "work " + rcBenchInstructionsText(newCount) + " instructions per frame, " +
           format("%+.2f%%", 100.0 * rcBenchWorkChange(oldCount, newCount)) + " against " + against + " (" +
           rcBenchInstructionsText(oldCount) + "): " + rcBenchVerdictWord(rcBenchWorkVerdict(oldCount, newCount)) +
           "\n";
}

Case testCase(const BenchResult* result, const BenchConfigComparison* comparison) {
    Case c{result->name, &result->failures, ""};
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
    if (comparison != nullptr && comparison->timed) {
        const BenchEstimate& e = comparison->time.estimate;
        c.output += "compared " + format("%+.1f%%", 100.0 * e.change) + " against the saved run" +
                    (e.interval ? " (" + rcBenchLevelText(e.level) + " CI " + format("%+.1f%%", 100.0 * e.low) +
                                      " to " + format("%+.1f%%", 100.0 * e.high) + ")"
                                : std::string()) +
                    ": " + rcBenchVerdictWord(comparison->time.verdict) + "\n";
    }
    if (comparison != nullptr && comparison->oldWorkCounted && comparison->newWorkCounted)
        c.output += workLine(comparison->oldInstructionsPerFrame, comparison->newInstructionsPerFrame, "the saved run");
    return c;
}

// One case as XML: its failures joined into one, of the first one's kind.
std::string caseXml(const std::string& suiteName, const Case& c) {
    std::string out = "    <testcase classname=\"" + xmlEscape(suiteName) + "\" name=\"" + xmlEscape(c.name) + "\">\n";
    if (!c.failures->empty()) {
        std::string all;
        for (const BenchFailure& f : *c.failures) all += (all.empty() ? "" : "; ") + f.why;
        out += "      <failure message=\"" + xmlEscape(all) + "\" type=\"" +
               rcBenchFailureKindName(c.failures->front().kind) + "\">" + xmlEscape(all) + "</failure>\n";
    }
    return out + "      <system-out>" + xmlEscape(c.output) + "</system-out>\n    </testcase>\n";
}

Case pairedCase(const BenchPairedResult* r) {
    Case c{r->name, &r->failures, ""};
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
    if (r->pictureDiffers)
        c.output += "verdict not compared\n";
    else
        c.output += std::string("verdict ") + rcBenchVerdictWord(r->verdict) +
                    (r->verdict == RC_BENCH_INCONCLUSIVE ? " (more pairs could decide; not a failure)" : "") + "\n";
    if (r->workCounted) c.output += workLine(r->baselineInstructionsPerFrame, r->instructionsPerFrame, "the baseline");
    return c;
}

std::string suiteXml(const std::string& name, const std::vector<Case>& cases) {
    std::string xml;
    int failures = 0;
    for (const Case& c : cases) {
        if (!c.failures->empty()) ++failures;
        xml += caseXml(name, c);
    }
    return "  <testsuite name=\"" + xmlEscape(name) + "\" tests=\"" + std::to_string(cases.size()) + "\" failures=\"" +
           std::to_string(failures) + "\" errors=\"0\" skipped=\"0\">\n" + xml + "  </testsuite>\n";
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

std::string rcBenchJunitXml(const BenchRecord* record) {
    std::string suites;
    int tests = 0, failures = 0;
    auto count = [&tests, &failures](const std::vector<BenchFailure>& failed) {
        ++tests;
        if (!failed.empty()) ++failures;
    };
    if (record->kind == RC_BENCH_RUN_PAIRED) {
        std::vector<Case> cases;
        for (const BenchPairedResult& r : record->paired) {
            cases.push_back(pairedCase(&r));
            count(r.failures);
        }
        suites = suiteXml("zarelloop-bench.paired", cases);
    }
    for (const BenchDriverRun& driver : record->drivers) {
        std::vector<Case> cases;
        for (size_t i = 0; i < driver.results.size(); ++i) {
            // The comparison, as the report makes it, is of the first driver only.
            const BenchConfigComparison* comparison = nullptr;
            if (&driver == &record->drivers.front())
                for (const BenchConfigComparison& c : record->comparisons)
                    if (c.index == i) comparison = &c;
            cases.push_back(testCase(&driver.results[i], comparison));
            count(driver.results[i].failures);
        }
        suites += suiteXml(driver.name.empty() ? "zarelloop-bench" : "zarelloop-bench." + driver.name, cases);
    }
    return document(tests, failures, suites);
}

bool rcBenchWriteJunit(const std::string& file, const BenchRecord* record, std::string* error) {
    return writeFile(file, rcBenchJunitXml(record), error);
}
