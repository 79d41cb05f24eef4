#include <expat.h>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "bench/program/figures/decisions.h"
#include "bench/program/figures/stats.h"
#include "bench/program/outputs/junit.h"
#include "bench/program/outputs/report.h"
#include "bench/program/outputs/work_report.h"
#include "bench/program/run/pairs.h"
#include "bench/tests/support/records.h"
#include "bench/tests/support/text.h"

namespace {

// Four configurations on one driver, each measured: default fails its
// picture, flat loses a figure, wireframe is far slower than the saved run,
// the fourth passes.
std::vector<double> rising(int frames) {
    std::vector<double> ms;
    for (int i = 0; i < frames; ++i) ms.push_back(3.0 + 0.01 * i);
    return ms;
}

struct Fixture : RoundsRun {
    SavedRun saved;

    Fixture()
        : RoundsRun(roundsRun({"default", "flat", "wireframe", "antialias"}, 1, rising(40),
                              {3.19, 3.2, 3.2, 3.21})) {  // the round medians: the comparison's units
        plan.options.failOnSlower = 10.0;
        BenchDriverRun& driver = record.drivers[0];
        for (BenchResult& r : driver.results) r.renderer = "llvmpipe <LLVM & co>";
        saved = savedRun(driver);
        driver.results[0].validation = RC_BENCH_FAIL;
        driver.results[0].worstDifference = 200;
        driver.results[0].overShare = 0.25;
        driver.results[1].lost.push_back({"load figures", "driver crashed, SIGSEGV"});
        for (double& ms : saved.configs[2].frameMs) ms /= 2;  // the saved run was twice as fast
        for (double& ms : saved.configs[2].roundMedianMs) ms /= 2;
    }
};

// A report as an XML parser reads it: each element with its attributes and
// its own text, entities resolved.
struct XmlElement {
    std::string name;
    std::map<std::string, std::string> attributes;
    std::string text;
    std::vector<XmlElement> children;

    // The children named tag whose attribute has this value.
    std::vector<const XmlElement*> all(const char* tag, const char* attribute = nullptr,
                                       const std::string& value = "") const {
        std::vector<const XmlElement*> found;
        for (const XmlElement& child : children)
            if (child.name == tag && (attribute == nullptr || (child.attributes.count(attribute) != 0 &&
                                                               child.attributes.at(attribute) == value)))
                found.push_back(&child);
        return found;
    }
};

// The report parsed by expat; false with expat's complaint and its line
// where the text is not well-formed XML.
bool parseXml(const std::string& xml, XmlElement* root, std::string* error) {
    struct Reading {
        XmlElement* root;
        std::vector<XmlElement*> open;
    } reading{root, {}};
    XML_Parser parser = XML_ParserCreate("UTF-8");
    XML_SetUserData(parser, &reading);
    XML_SetElementHandler(
        parser,
        [](void* data, const XML_Char* name, const XML_Char** attributes) {
            Reading* r = static_cast<Reading*>(data);
            XmlElement* element = r->root;
            if (!r->open.empty()) {
                r->open.back()->children.emplace_back();
                element = &r->open.back()->children.back();
            }
            element->name = name;
            for (const XML_Char** a = attributes; *a != nullptr; a += 2) element->attributes[a[0]] = a[1];
            r->open.push_back(element);
        },
        [](void* data, const XML_Char*) { static_cast<Reading*>(data)->open.pop_back(); });
    XML_SetCharacterDataHandler(parser, [](void* data, const XML_Char* text, int length) {
        Reading* r = static_cast<Reading*>(data);
        if (!r->open.empty()) r->open.back()->text.append(text, static_cast<size_t>(length));
    });
    const bool parsed = XML_Parse(parser, xml.data(), static_cast<int>(xml.size()), 1) == XML_STATUS_OK;
    if (!parsed)
        *error = std::string(XML_ErrorString(XML_GetErrorCode(parser))) + " at line " +
                 std::to_string(XML_GetCurrentLineNumber(parser));
    XML_ParserFree(parser);
    return parsed;
}

// Text that holds every character XML escapes, an entity among them, each
// kind marked by what it stands for.
std::string hostile(const std::string& what) { return what + " <a href=\"x\" title='y'> & &amp; </a>"; }

}  // namespace

TEST(BenchJunit, EachConfigurationIsACaseFailedForItsOwnReason) {
    Fixture f;
    rcBenchDecide(&f.plan, &f.saved, &f.record);
    const std::string xml = rcBenchJunitXml(&f.record);
    ASSERT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites ", 0), 0u) << xml;
    EXPECT_NE(xml.find("<testsuites name=\"zarelloop-bench\" tests=\"4\" failures=\"3\""), std::string::npos) << xml;
    EXPECT_EQ(count(xml, "<testsuite "), 1u);
    EXPECT_NE(xml.find("tests=\"4\" failures=\"3\" errors=\"0\" skipped=\"0\" "), std::string::npos);
    EXPECT_EQ(count(xml, "<testcase "), 4u);
    EXPECT_EQ(count(xml, "</testcase>"), 4u);
    EXPECT_EQ(count(xml, "<system-out>"), 4u);

    const struct {
        const char* name;
        const char* failure;  // the failure's type; empty: passed
        const char* says;
    } cases[] = {
        {"default", "validation", "picture: FAIL"},
        {"flat", "lost", "lost: load figures: driver crashed, SIGSEGV"},
        {"wireframe", "slower", "more than --fail-on-slower 10% allows"},
        {"antialias", "", "compared +0.0% against the saved run"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t at = xml.find("name=\"" + std::string(c.name) + "\"");
        ASSERT_NE(at, std::string::npos);
        const std::string testcase = element(xml, "testcase", xml.rfind("<testcase", at));
        if (*c.failure == '\0') {
            EXPECT_EQ(testcase.find("<failure"), std::string::npos) << testcase;
        } else {
            EXPECT_NE(testcase.find("type=\"" + std::string(c.failure) + "\""), std::string::npos) << testcase;
        }
        EXPECT_NE(testcase.find(c.says), std::string::npos) << testcase;
        EXPECT_NE(element(testcase, "system-out").find("median 3.195 ms"), std::string::npos) << testcase;
    }
    // Text from the GL is escaped, never taken for markup.
    EXPECT_NE(xml.find("renderer llvmpipe &lt;LLVM &amp; co&gt;"), std::string::npos);
    EXPECT_EQ(xml.find("<LLVM"), std::string::npos);
}

// Counted work is compared with the saved run's where both have it; more
// work than --fail-on-slower allows fails the case, as it counts for the
// exit status.
TEST(BenchJunit, MoreCountedWorkThanTheSavedRunAllowsFailsTheCase) {
    const struct {
        double now;
        const char* failure;
        const char* says;
    } cases[] = {
        {12e6, "slower", "more work by +20.00%, more than --fail-on-slower 10% allows"},
        {10.5e6, "", "work 10.5 M instructions per frame, +5.00% against the saved run (10.0 M): slower"},
        {10.05e6, "", "+0.50% against the saved run (10.0 M): same"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.now);
        Fixture f;
        BenchResult& antialias = f.record.drivers[0].results[3];
        antialias.workCounted = true;
        antialias.instructionsPerFrame = c.now;
        f.saved.configs[3].workCounted = true;
        f.saved.configs[3].instructionsPerFrame = 10e6;
        rcBenchDecide(&f.plan, &f.saved, &f.record);
        const std::string xml = rcBenchJunitXml(&f.record);
        const std::string testcase = element(xml, "testcase", xml.rfind("<testcase", xml.find("name=\"antialias\"")));
        EXPECT_EQ(testcase.find("<failure") != std::string::npos, *c.failure != '\0') << testcase;
        if (*c.failure != '\0') {
            EXPECT_NE(testcase.find("type=\"slower\""), std::string::npos) << testcase;
        }
        EXPECT_NE(testcase.find(c.says), std::string::npos) << testcase;
        // The exit status counts it beside wireframe, slower in time.
        EXPECT_EQ(rcBenchFailed(&antialias.failures, RC_BENCH_FAILED_SLOWER), *c.failure != '\0');
        EXPECT_EQ(f.record.tally.slower, *c.failure != '\0' ? 2 : 1);
    }
}

TEST(BenchJunit, ADriverThatNeverStartedFailsEveryCaseAsLost) {
    Fixture f;
    f.plan.drivers = {"llvmpipe", "nosuch"};
    f.record = rcBenchEmptyRecord(&f.plan);
    f.record.drivers[1].skipped = true;
    f.record.drivers[1].skipReason = "did not start";
    rcBenchDecide(&f.plan, nullptr, &f.record);
    const std::string xml = rcBenchJunitXml(&f.record);
    EXPECT_EQ(count(xml, "<testsuite "), 2u);
    EXPECT_NE(xml.find("<testsuite name=\"zarelloop-bench.nosuch\" tests=\"4\" failures=\"4\""), std::string::npos)
        << xml;
    EXPECT_NE(xml.find("classname=\"zarelloop-bench.llvmpipe\""), std::string::npos);
    EXPECT_NE(xml.find("driver nosuch did not start"), std::string::npos);
}

// A paired run's cases fail as its exit status counts: slower past
// --fail-on-slower, different pictures (never compared, whatever the
// figures), too few pairs; an inconclusive verdict passes and says so.
TEST(BenchJunit, APairedRunFailsAConfigurationAsTheExitStatusCountsIt) {
    const struct {
        const char* name;
        BenchPairedResult result;
        double allowance;     // --fail-on-slower; negative: not given
        const char* failure;  // the failure's type; empty: passed
        const char* says;
    } cases[] = {
        {"slower past the allowance", pairedResult("c", {0.20, 0.21, 0.19, 0.20, 0.22, 0.18}), 10.0, "slower",
         "slower by +20.0%, more than --fail-on-slower 10% allows"},
        {"slower within the allowance", pairedResult("c", {0.20, 0.21, 0.19, 0.20, 0.22, 0.18}), 25.0, "", "verdict slower"},
        {"slower with no allowance", pairedResult("c", {0.20, 0.21, 0.19, 0.20, 0.22, 0.18}), -1.0, "", "verdict slower"},
        {"faster", pairedResult("c", {-0.20, -0.21, -0.19, -0.20, -0.22, -0.18}), 0.0, "", "verdict faster"},
        {"inconclusive", pairedResult("c", {-0.10, 0.15, -0.05, 0.12, -0.08, 0.10}), 0.0, "",
         "verdict inconclusive (more pairs could decide; not a failure)"},
        {"one pair kept", pairedResult("c", {0.01}), 10.0, "lost", "lost: 1 pair kept, too few for a verdict"},
        {"different pictures", pairedResult("c", {0.20, 0.21, 0.19, 0.20, 0.22, 0.18}), 10.0, "picture",
         "the two sides draw different pictures"},
        {"more work past the allowance", withCountedWork(pairedResult("c", {-0.10, 0.15, -0.05, 0.12, -0.08, 0.10}), 10e6, 12e6),
         10.0, "slower", "more work by +20.00%, more than --fail-on-slower 10% allows"},
        {"more work within the allowance", withCountedWork(pairedResult("c", {0.0, 0.01, -0.01, 0.0, 0.005, -0.005}), 10e6, 10.5e6),
         10.0, "", "work 10.5 M instructions per frame, +5.00% against the baseline (10.0 M): slower"},
        {"work not counted", withWorkLost(pairedResult("c", {0.0, 0.01, -0.01, 0.0, 0.005, -0.005}), "the baseline: hung"),
         10.0, "lost", "lost: instruction count: the baseline: hung"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BenchPlan plan;
        plan.options.failOnSlower = c.allowance;
        plan.options.countWork = c.result.workCounted || !c.result.workLost.empty();
        BenchRecord record = pairedRecord({c.result});
        if (std::string(c.name) == "different pictures") record.paired[0].pictureDiffers = true;
        rcBenchDecide(&plan, nullptr, &record);
        const std::string xml = rcBenchJunitXml(&record);
        const std::string testcase = element(xml, "testcase");
        if (*c.failure == '\0') {
            EXPECT_EQ(testcase.find("<failure"), std::string::npos) << testcase;
            EXPECT_NE(xml.find("tests=\"1\" failures=\"0\""), std::string::npos) << xml;
        } else {
            EXPECT_NE(testcase.find("type=\"" + std::string(c.failure) + "\""), std::string::npos) << testcase;
            EXPECT_NE(xml.find("tests=\"1\" failures=\"1\""), std::string::npos) << xml;
        }
        EXPECT_NE(testcase.find(c.says), std::string::npos) << testcase;
        // The exit status counts the same configurations as slower.
        EXPECT_EQ(record.tally.slower, std::string(c.failure) == "slower" ? 1 : 0);
    }
}

TEST(BenchJunit, APairedRunHasOneCasePerConfigurationWithItsFigures) {
    BenchPlan plan;
    BenchRecord record = pairedRecord({pairedResult("default", {0.01, -0.01, 0.0, 0.005, 0.002, -0.002}),
                                       pairedResult("<wire & frame>", {0.02, 0.0})});
    record.paired[1].dropped = {"pair 3: the baseline crashed or hung while drawing"};
    rcBenchDecide(&plan, nullptr, &record);
    const std::string xml = rcBenchJunitXml(&record);
    EXPECT_EQ(count(xml, "<testsuite "), 1u);
    EXPECT_EQ(count(xml, "<testcase classname=\"zarelloop-bench.paired\""), 2u);
    EXPECT_NE(xml.find("name=\"&lt;wire &amp; frame&gt;\""), std::string::npos) << xml;
    EXPECT_NE(xml.find("pairs 2 kept, 1 dropped\ndropped: pair 3: the baseline crashed"), std::string::npos) << xml;
    EXPECT_NE(xml.find("measure cpu time\nchange +0.1% (interval "), std::string::npos) << xml;
}

namespace {

// The value of an attribute of the element that starts at from.
std::string attribute(const std::string& xml, const std::string& name, size_t from) {
    const size_t end = xml.find('>', from);
    const size_t at = xml.find(" " + name + "=\"", from);
    if (at == std::string::npos || at > end) return "";
    const size_t value = at + name.size() + 3;
    return xml.substr(value, xml.find('"', value) - value);
}

// Seconds as the report writes them, in whole milliseconds.
long long millis(const std::string& seconds) { return std::llround(std::stod(seconds) * 1000.0); }

}  // namespace

// The schema CI servers read asks every case and suite for its time, and
// every suite for its start and machine: a case's time is its measuring's,
// a suite's the sum of its cases', the whole report's the sum of all.
TEST(BenchJunit, CasesAndSuitesCarryTheirTimesTheRunsStartAndTheMachine) {
    RoundsRun rounds = roundsRun({"default", "flat", "wireframe"}, 1, rising(40), {3.2}, {"llvmpipe", "softpipe"});
    rounds.record.drivers[1].results[2].frameMs = {1000.4, 2000.3};  // softpipe's wireframe: 3.001 s
    rounds.record.drivers[0].results[1].frameMs.clear();             // llvmpipe's flat: no frame times
    rcBenchDecide(&rounds.plan, nullptr, &rounds.record);
    BenchRecord paired = pairedRecord({pairedResult("default", {0.0, 0.01}), pairedResult("flat", {0.0, 0.02})});
    paired.paired[0].measuredMs = 61234.4;
    paired.paired[1].measuredMs = 0.6;
    rcBenchDecide(&rounds.plan, nullptr, &paired);

    const struct {
        const char* what;
        BenchRecord* record;
        std::vector<long long> caseMs;  // in the order of the cases
    } cases[] = {
        {"rounds", &rounds.record, {128, 0, 128, 128, 128, 3001}},
        {"paired", &paired, {61234, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.record->time = "2026-03-01T10:20:30Z";
        c.record->host = "ci-runner-7";
        const std::string xml = rcBenchJunitXml(c.record);
        std::vector<long long> caseMs;
        long long all = 0;
        for (size_t suite = xml.find("<testsuite "); suite != std::string::npos;
             suite = xml.find("<testsuite ", suite + 1)) {
            EXPECT_EQ(attribute(xml, "timestamp", suite), "2026-03-01T10:20:30");
            EXPECT_EQ(attribute(xml, "hostname", suite), "ci-runner-7");
            const std::string body = element(xml, "testsuite", suite);
            long long sum = 0;
            for (size_t at = body.find("<testcase "); at != std::string::npos; at = body.find("<testcase ", at + 1)) {
                const std::string time = attribute(body, "time", at);
                ASSERT_FALSE(time.empty()) << body;
                caseMs.push_back(millis(time));
                sum += caseMs.back();
            }
            EXPECT_EQ(millis(attribute(xml, "time", suite)), sum) << xml;
            all += sum;
        }
        EXPECT_EQ(caseMs, c.caseMs) << xml;
        EXPECT_EQ(millis(attribute(xml, "time", xml.find("<testsuites "))), all) << xml;
    }
}

// Text from the run, whichever characters it holds, reads back as given
// from the report a real XML parser reads, in attributes and in text: a
// driver's name, a configuration's lost figure, a driver's reason for not
// starting, a renderer; in a paired run a configuration's name, a dropped
// pair and a lost count.
TEST(BenchJunit, TextFromTheRunReadsBackAsGiven) {
    const std::string soft = hostile("soft"), gone = hostile("gone");
    RoundsRun run = roundsRun({"default", "flat"}, 1, rising(40), {3.2}, {soft, gone});
    BenchDriverRun& drawn = run.record.drivers[0];
    drawn.renderer = hostile("renderer");
    for (BenchResult& r : drawn.results) r.renderer = hostile("renderer");
    drawn.results[1].lost.push_back({"load figures", hostile("crashed")});
    BenchDriverRun& skipped = run.record.drivers[1];
    skipped.started = false;
    skipped.skipped = true;
    skipped.skipReason = hostile("did not start");
    rcBenchDecide(&run.plan, nullptr, &run.record);

    BenchPlan plan;
    plan.options.countWork = true;
    BenchRecord paired = pairedRecord(
        {withWorkLost(pairedResult(hostile("wire").c_str(), {0.01, -0.01, 0.0, 0.005}), hostile("the baseline").c_str())});
    paired.paired[0].renderer = hostile("renderer");
    paired.paired[0].dropped = {hostile("pair 3")};
    rcBenchDecide(&plan, nullptr, &paired);

    for (const BenchRecord* record : {&run.record, &paired}) {
        const std::string xml = rcBenchJunitXml(record);
        XmlElement root;
        std::string error;
        ASSERT_TRUE(parseXml(xml, &root, &error)) << error << "\n" << xml;
        ASSERT_EQ(root.name, "testsuites");
        // Each case: its suite and name as attributes; the failure's reason
        // as its message attribute and its text; the figures as text.
        const struct {
            const BenchRecord* record;
            std::string suite, name, failure, says;
        } cases[] = {
            {&run.record, "zarelloop-bench." + soft, "default", "", "renderer " + hostile("renderer") + "\n"},
            {&run.record, "zarelloop-bench." + soft, "flat", "lost: load figures: " + hostile("crashed"),
             "renderer " + hostile("renderer") + "\n"},
            {&run.record, "zarelloop-bench." + gone, "default", "driver " + gone + " " + hostile("did not start"), ""},
            {&run.record, "zarelloop-bench." + gone, "flat", "driver " + gone + " " + hostile("did not start"), ""},
            {&paired, "zarelloop-bench.paired", hostile("wire"),
             "lost: instruction count: " + hostile("the baseline"),
             "dropped: " + hostile("pair 3") + "\nthis program: " + hostile("renderer")},
        };
        for (const auto& c : cases) {
            if (c.record != record) continue;
            SCOPED_TRACE(c.suite + " " + c.name);
            const std::vector<const XmlElement*> suites = root.all("testsuite", "name", c.suite);
            ASSERT_EQ(suites.size(), 1u) << xml;
            const std::vector<const XmlElement*> testcases = suites[0]->all("testcase", "name", c.name);
            ASSERT_EQ(testcases.size(), 1u) << xml;
            EXPECT_EQ(testcases[0]->attributes.at("classname"), c.suite);
            const std::vector<const XmlElement*> failures = testcases[0]->all("failure");
            if (c.failure.empty()) {
                EXPECT_TRUE(failures.empty()) << xml;
            } else {
                ASSERT_EQ(failures.size(), 1u) << xml;
                EXPECT_EQ(failures[0]->attributes.at("message"), c.failure);
                EXPECT_EQ(failures[0]->text, c.failure);
            }
            const std::vector<const XmlElement*> output = testcases[0]->all("system-out");
            ASSERT_EQ(output.size(), 1u) << xml;
            EXPECT_NE(output[0]->text.find(c.says), std::string::npos) << output[0]->text;
        }
    }
}
