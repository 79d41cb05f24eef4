// A run added to the history from its JSON lines (--import) gets the rows
// the run itself would have written: the lines are read back into a record
// and rendered by the same rcBenchHistoryRun.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>

#include "bench/program/outputs/json_lines.h"
#include "bench/program/outputs/json_run.h"
#include "bench/program/outputs/run_history.h"
#include "bench/tests/support/records.h"

namespace {

const char kRunId[] = "3f2a61c0-1b2c-4d3e-8f40-5a6b7c8d9e0f";

void giveFacts(BenchRecord* record) {
    record->time = "2026-12-14T20:00:00Z";
    record->commandLine = "zarelloop-bench --json 'run one.json' --history h.db";
    record->host = "builder";
    record->facts.runId = kRunId;
    record->facts.label = "mesa-24.1";
    record->facts.machine = "builder";
    record->facts.cpuModel = "Some CPU";
    record->facts.cpuCores = 8;
    record->facts.kernel = "Linux 6.1";
    record->facts.programVersion = "1.2.3";
}

// The record's JSON lines as --json writes them.
std::string jsonLines(const BenchRecord* record) {
    const std::string path = "/tmp/history_import_test_" + std::to_string(getpid()) + ".json";
    std::string error;
    EXPECT_TRUE(rcBenchWriteJsonLines(path, record, &error)) << error;
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    std::remove(path.c_str());
    return text.str();
}

// Figures come back at the lines' precision.
void expectNear(const std::optional<double>& a, const std::optional<double>& b, double within, const char* what) {
    ASSERT_EQ(a.has_value(), b.has_value()) << what;
    if (a) {
        EXPECT_NEAR(*a, *b, within) << what;
    }
}

void expectSameRun(const HistoryRun& direct, const HistoryRun& imported) {
    EXPECT_EQ(direct.time, imported.time);
    EXPECT_EQ(direct.commandLine, imported.commandLine);
    EXPECT_EQ(direct.machine, imported.machine);
    EXPECT_EQ(direct.runId, imported.runId);
    EXPECT_EQ(direct.label, imported.label);
    EXPECT_EQ(direct.cpuModel, imported.cpuModel);
    EXPECT_EQ(direct.cpuCores, imported.cpuCores);
    EXPECT_EQ(direct.kernel, imported.kernel);
    EXPECT_EQ(direct.programVersion, imported.programVersion);
    ASSERT_EQ(direct.rows.size(), imported.rows.size());
    for (size_t i = 0; i < direct.rows.size(); ++i) {
        const HistoryRow &a = direct.rows[i], &b = imported.rows[i];
        SCOPED_TRACE(a.configuration + " on " + a.driver);
        EXPECT_EQ(a.renderer, b.renderer);
        EXPECT_EQ(a.glVersion, b.glVersion);
        EXPECT_EQ(a.driver, b.driver);
        EXPECT_EQ(a.configuration, b.configuration);
        EXPECT_EQ(a.width, b.width);
        EXPECT_EQ(a.height, b.height);
        EXPECT_EQ(a.frames, b.frames);
        EXPECT_NEAR(a.medianMs, b.medianMs, 1e-4);
        expectNear(a.p95Ms, b.p95Ms, 1e-4, "p95");
        expectNear(a.p99Ms, b.p99Ms, 1e-4, "p99");
        EXPECT_NEAR(a.worstMs, b.worstMs, 1e-4);
        expectNear(a.medianLowMs, b.medianLowMs, 1e-4, "median low");
        expectNear(a.medianHighMs, b.medianHighMs, 1e-4, "median high");
        expectNear(a.cpuMs, b.cpuMs, 1e-4, "cpu");
        expectNear(a.gpuMs, b.gpuMs, 1e-4, "gpu");
        EXPECT_NEAR(a.fps, b.fps, 0.01);
        EXPECT_EQ(a.score, b.score);
        EXPECT_EQ(a.validation, b.validation);
        EXPECT_EQ(a.platform, b.platform);
        EXPECT_EQ(a.device, b.device);
        EXPECT_EQ(a.frameEnd, b.frameEnd);
        EXPECT_EQ(a.accumulation, b.accumulation);
        expectNear(a.instructionsPerFrame, b.instructionsPerFrame, 0.1, "instructions");
    }
    ASSERT_EQ(direct.paired.size(), imported.paired.size());
    for (size_t i = 0; i < direct.paired.size(); ++i) {
        const HistoryPairedRow &a = direct.paired[i], &b = imported.paired[i];
        SCOPED_TRACE(a.configuration);
        EXPECT_EQ(a.configuration, b.configuration);
        EXPECT_EQ(a.renderer, b.renderer);
        EXPECT_EQ(a.baseline, b.baseline);
        EXPECT_EQ(a.measure, b.measure);
        expectNear(a.change, b.change, 1e-5, "change");
        expectNear(a.low, b.low, 1e-5, "low");
        expectNear(a.high, b.high, 1e-5, "high");
        EXPECT_EQ(a.pairs, b.pairs);
        EXPECT_EQ(a.dropped, b.dropped);
        EXPECT_EQ(a.verdict, b.verdict);
        EXPECT_EQ(a.pictureDiffers, b.pictureDiffers);
    }
}

HistoryRun imported(const std::string& text, const std::string& machine) {
    BenchRecord read;
    std::string error;
    EXPECT_TRUE(rcBenchParseRunRecord(text, "run.json", &read, &error)) << error;
    return rcBenchHistoryRun(&read, machine);
}

// Two drivers, one of them skipped with a configuration it did not time,
// validation, counted work and a missing GPU timer among the figures.
BenchRecord roundsRecord() {
    RoundsRun run = roundsRun({"default", "wireframe", "flat"}, 3, {3.11111, 3.25, 2.9876543, 3.5, 3.05, 3.3},
                              {3.1, 3.2, 3.05}, {"", "softpipe"});
    BenchRecord record = run.record;
    giveFacts(&record);
    BenchResult& first = record.drivers[0].results[0];
    first.validation = RC_BENCH_PASS;
    first.workCounted = true;
    first.instructionsPerFrame = 1234567.8;
    first.gpuMs = std::nan("");
    first.accumulation = "emulated";
    record.drivers[0].results[1].validation = RC_BENCH_FAIL;
    BenchResult& untimed = record.drivers[1].results[2];
    untimed.frameMs.clear();
    untimed.rounds = 0;
    return record;
}

TEST(HistoryImport, RoundsComeBackAsTheRunWouldHaveWrittenThem) {
    const BenchRecord record = roundsRecord();
    const HistoryRun direct = rcBenchHistoryRun(&record, "builder");
    ASSERT_EQ(direct.rows.size(), 5u) << "the untimed configuration has no row";
    expectSameRun(direct, imported(jsonLines(&record), "builder"));
}

TEST(HistoryImport, PairedVerdictsComeBackAsTheRunWouldHaveWrittenThem) {
    BenchPairedResult differs = pairedResult("fog", {0.01, 0.02, -0.01, 0.0, 0.01});
    differs.pictureDiffers = true;
    BenchPairedResult dropped = pairedResult("wireframe", {0.2, 0.25, 0.22, 0.3, 0.21, 0.24});
    dropped.dropped = {"the baseline crashed"};
    BenchRecord record =
        pairedRecord({pairedResult("default", {0.01, -0.02, 0.0, 0.015}), differs, dropped, pairedResult("one", {0.1})});
    giveFacts(&record);
    record.baseline = "/opt/old/zarelloop-bench MESA_X=1";
    const HistoryRun direct = rcBenchHistoryRun(&record, "builder");
    ASSERT_EQ(direct.paired.size(), 4u);
    expectSameRun(direct, imported(jsonLines(&record), "builder"));
}

// Every line of the run but the first changed by edit.
std::string edited(const std::string& text, void (*edit)(nlohmann::json* line)) {
    std::istringstream lines(text);
    std::string line, out;
    bool first = true;
    while (std::getline(lines, line)) {
        nlohmann::json object = nlohmann::json::parse(line);
        if (!first) edit(&object);
        first = false;
        out += object.dump() + "\n";
    }
    return out;
}

TEST(HistoryImport, RefusesWhatIsNotOneFinishedRunOfThisProgram) {
    const BenchRecord record = roundsRecord();
    const std::string good = jsonLines(&record);
    struct Case {
        const char* what;
        std::string text;
        std::string says;
    };
    const Case cases[] = {
        {"not JSON", "frame times\n", "run.json line 1 is not a line of zarelloop-bench --json"},
        {"another program's JSON", "{\"name\": \"x\", \"value\": 1}\n", "is not a line of zarelloop-bench --json"},
        {"nothing", "\n\n", "run.json holds no lines of a run"},
        {"a newer format", edited(good, [](nlohmann::json* l) { (*l)["format"] = 99; }),
         "line 2 is of format 99, newer than this program's"},
        {"no run id", edited(good, [](nlohmann::json* l) { l->erase("run_id"); }),
         "line 2 has no run id and start time (an older format)"},
        {"no start time", edited(good, [](nlohmann::json* l) { l->erase("started"); }), "(an older format)"},
        {"a run id that is not one", edited(good, [](nlohmann::json* l) { (*l)["run_id"] = "'; DROP TABLE runs; --"; }),
         "has a run id that is not one"},
        {"runs mixed",
         edited(good, [](nlohmann::json* l) { (*l)["run_id"] = "00000000-1111-4222-8333-444444444444"; }),
         "line 2 is of the run 00000000-1111-4222-8333-444444444444, the lines before of the run " +
             std::string(kRunId)},
        {"an interrupted run", edited(good, [](nlohmann::json* l) { (*l)["interrupted"] = true; }),
         "was interrupted; a partial run is not added to a history"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BenchRecord read;
        std::string error;
        EXPECT_FALSE(rcBenchParseRunRecord(c.text, "run.json", &read, &error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

}  // namespace
