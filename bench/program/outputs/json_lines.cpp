/*
 * Turns a run's results into JSON lines: rcBenchJsonLine builds one object per result of a run of
 * rounds, and rcBenchPairedJsonLine builds one per paired configuration. Both share helpers that
 * round figures, map empty text and non-finite numbers to null, and append the --expect outcome
 * and, given a record, the run's facts. rcBenchWriteJsonLines reparses each finished line through
 * withRun to append the start time and command line (and for pairs the baseline and the pairs'
 * verdict), joins the lines with newlines and writes the file in one call. Because ordered_json
 * keeps insertion order, each line's keys appear in the order they are assigned here.
 */
#include "bench/program/outputs/json_lines.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

#include "bench/program/figures/work.h"
#include "bench/program/setup/whole_file.h"

namespace {

// A number for JSON rounded to a few decimals (JSON has no NaN: null).
nlohmann::ordered_json rounded(double value, int decimals) {
    // NaN and infinities become null so the dump stays valid JSON; figureOf in json_run reads such
    // a null back as NaN.
    if (!std::isfinite(value)) return nullptr;
    // Example: 12.345678 at 4 decimals gives a scale of 10000, round(123456.78) = 123457, and
    // 123457 / 10000 = 12.3457.
    double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

// A text that may be empty: null then.
nlohmann::ordered_json orNull(const std::string& text) {
    return text.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(text);
}

// A validation as a round's line gives it: "pass", "fail", or null where the
// picture was not validated.
nlohmann::ordered_json validationWord(int validation) {
    // Any value other than not-validated and pass is reported as "fail".
    if (validation == RC_BENCH_NOT_VALIDATED) return nullptr;
    return validation == RC_BENCH_PASS ? "pass" : "fail";
}

// The failures --expect foresaw, and the lines that named the
// configuration and did not happen.
void addExpectations(const std::vector<BenchFailure>& failures, const std::vector<std::string>& nowPasses,
                     nlohmann::ordered_json* line) {
    using Json = nlohmann::ordered_json;
    // Only failures with expectedLine > 0, the ones --expect foresaw, are listed; the array is
    // written even when it is empty.
    Json expected = Json::array();
    for (const BenchFailure& f : failures)
        if (f.expectedLine > 0)
            expected.push_back(Json{{"kind", rcBenchFailureKindName(f.kind)}, {"why", f.why}, {"line", f.expectedLine},
                                    {"reason", f.expectedReason}, {"flaky", f.flaky}});
    (*line)["expected_failures"] = expected;
    (*line)["expectations_now_passing"] = nowPasses;
}

// The run's facts: the same on every line of the run; and the setting's
// differences from a saved run it was compared with.
void addFacts(const BenchRecord* record, nlohmann::ordered_json* line) {
    // Without a record the line has no run_id, and rcBenchParseRunRecord refuses lines without
    // one, so such lines cannot be imported into a history.
    if (record == nullptr) return;
    using Json = nlohmann::ordered_json;
    const BenchRunFacts* facts = &record->facts;
    (*line)["run_id"] = facts->runId;
    (*line)["label"] = orNull(facts->label);
    (*line)["machine"] = facts->machine;
    (*line)["cpu_model"] = orNull(facts->cpuModel);
    (*line)["cpu_cores"] = facts->cpuCores > 0 ? Json(facts->cpuCores) : Json(nullptr);
    (*line)["kernel"] = orNull(facts->kernel);
    (*line)["program_version"] = facts->programVersion;
    // The differences key is absent, not an empty array, when the run was not compared with a
    // saved one.
    if (!record->compared) return;
    Json differences = Json::array();
    for (const BenchSettingDifference& d : record->settingDifferences)
        differences.push_back(Json{{"what", d.what}, {"saved", d.saved}, {"now", d.now}});
    (*line)["compared_setting_differences"] = differences;
}

}  // namespace

std::string rcBenchPairedJsonLine(const BenchPairedResult* result, const std::string& baseline,
                                  const BenchRecord* record) {
    using Json = nlohmann::ordered_json;
    // The result is dereferenced without a null check, so callers must pass a real one.
    const BenchPairedResult& r = *result;
    Json line;
    line["name"] = r.name;
    line["paired_with"] = baseline;
    line["renderer"] = r.renderer;
    line["baseline_renderer"] = r.baselineRenderer;
    line["driver"] = orNull(r.driver);
    line["baseline_driver"] = orNull(r.baselineDriver);
    line["measure"] = rcBenchPairedMeasure(&r);
    // When the pictures differ, the pairs' own verdict is hidden here; withRun still records it as
    // "pairs_verdict".
    line["verdict"] = r.pictureDiffers ? "not compared" : rcBenchVerdictWord(r.verdict);
    // The change needs at least one pair. The four ci_ fields are null together when there is no
    // interval, and json_run infers the interval flag from ci_low alone.
    line["change"] = r.estimate.units > 0 ? rounded(r.estimate.change, 5) : Json(nullptr);
    line["ci_low"] = r.estimate.interval ? rounded(r.estimate.low, 5) : Json(nullptr);
    line["ci_high"] = r.estimate.interval ? rounded(r.estimate.high, 5) : Json(nullptr);
    line["ci_level"] = r.estimate.interval ? rounded(r.estimate.level, 5) : Json(nullptr);
    line["ci_method"] = "the median's distribution-free interval over the pairs (sign test)";
    line["pairs"] = r.estimate.units;
    line["picture_differs"] = r.pictureDiffers;
    line["validation"] = validationWord(r.validation);
    line["baseline_validation"] = validationWord(r.baselineValidation);
    Json cpu = Json::array(), wall = Json::array();
    // Per-pair log-ratios are kept to 6 decimals so another tool can redo the statistics; a
    // non-finite ratio becomes null and reads back as NaN.
    for (double v : r.cpuLogRatios) cpu.push_back(rounded(v, 6));
    for (double v : r.wallLogRatios) wall.push_back(rounded(v, 6));
    line["pair_cpu_log_ratios"] = cpu;
    line["pair_wall_log_ratios"] = wall;
    line["dropped_pairs"] = r.dropped;
    line["interrupted"] = r.interrupted;
    addExpectations(r.failures, r.nowPasses, &line);
    addFacts(record, &line);
    // The work keys appear only when work was counted or there is a recorded reason it was lost;
    // otherwise they are absent, not null.
    if (r.workCounted || !r.workLost.empty()) {
        const BenchWorkComparison& work = r.work;
        line["instructions_per_frame"] = work.counted ? rounded(work.newCount, 1) : Json(nullptr);
        line["baseline_instructions_per_frame"] = work.counted ? rounded(work.oldCount, 1) : Json(nullptr);
        line["work_change"] = work.counted ? rounded(work.change, 6) : Json(nullptr);
        line["work_verdict"] = work.counted ? Json(rcBenchVerdictWord(work.verdict)) : Json("lost");
        line["work_lost"] = r.workLost.empty() ? Json(nullptr) : Json(r.workLost);
    }
    // The verdict the configuration leads with: the counted work's where
    // both sides were counted, "verdict" (the time's) beside it then being
    // the noisier figure.
    line["leading_figure"] = r.work.counted ? "work" : "time";
    // A picture mismatch overrides the leading verdict as well, whichever figure leads.
    line["leading_verdict"] = r.pictureDiffers ? "not compared" : rcBenchVerdictWord(r.leadingVerdict);
    // An indent of -1 gives a compact dump with no newlines, which keeps one object per line;
    // invalid UTF-8 is replaced rather than thrown.
    return line.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string rcBenchJsonLine(const BenchResult* r, const BenchRecord* record) {
    using Json = nlohmann::ordered_json;
    // Timing figures are written only for a timed result; for an untimed one they become null even
    // when the stored value is a number.
    bool timed = rcBenchTimed(r);
    // A figure that was not measured is null.
    auto figure = [timed](double value, int decimals) { return timed ? rounded(value, decimals) : Json(nullptr); };
    Json line;
    line["name"] = r->name;
    line["renderer"] = r->renderer;
    line["gl_version"] = r->version;
    line["width"] = r->width;
    line["height"] = r->height;
    line["frames"] = r->frames;
    line["step_ms"] = r->stepMs;
    line["median_ms"] = figure(r->stats.medianMs, 4);
    line["worst_ms"] = figure(r->stats.worstMs, 4);
    line["mean_ms"] = figure(r->stats.meanMs, 4);
    line["fps"] = figure(r->stats.fps, 2);
    line["startup_ms"] = figure(r->startupMs, 3);
    // Window initialisation time is written whether or not the configuration was timed.
    line["window_init_ms"] = rounded(r->windowInitMs, 3);
    line["triangles"] = r->loadMeasured ? Json(r->triangles) : Json(nullptr);
    line["mpixels"] = r->loadMeasured ? rounded(rcBenchMegapixels(r), 6) : Json(nullptr);
    line["depth_complexity"] = r->loadMeasured ? rounded(rcBenchDepthComplexity(r), 4) : Json(nullptr);
    line["own_work_ms"] = r->ownMeasured ? rounded(r->ownWorkMs, 5) : Json(nullptr);
    // The own-work share needs both the own work measured and the frames timed.
    line["own_work_share"] = r->ownMeasured && timed ? rounded(rcBenchOwnShare(r), 5) : Json(nullptr);
    line["score"] = timed ? Json(r->stats.score) : Json(nullptr);
    // An unvalidated result writes only "validation": null; the difference, share and note keys
    // are left out entirely.
    if (r->validation == RC_BENCH_NOT_VALIDATED) {
        line["validation"] = nullptr;
    } else {
        line["validation"] = r->validation == RC_BENCH_PASS ? "pass" : "fail";
        line["worst_difference"] = r->worstDifference;
        line["over_tolerance_share"] = rounded(r->overShare, 6);
        line["validation_note"] = r->validationNote;
    }
    // json_run treats an integer "format" as the mark of an unpaired line and refuses lines whose
    // format is newer than its own.
    line["format"] = static_cast<int>(RC_BENCH_JSON_FORMAT);
    line["driver"] = r->driver.empty() ? Json(nullptr) : Json(r->driver);
    line["rounds"] = r->rounds;
    line["p95_ms"] = figure(r->stats.p95Ms, 4);
    line["p99_ms"] = figure(r->stats.p99Ms, 4);
    line["median_ci_low_ms"] = figure(r->stats.medianLowMs, 4);
    line["median_ci_high_ms"] = figure(r->stats.medianHighMs, 4);
    line["median_ci_method"] = "order statistics";
    line["cpu_ms"] = figure(r->cpuMs, 4);
    line["gpu_ms"] = figure(r->gpuMs, 4);
    line["round_spread"] = figure(rcBenchRoundSpread(r), 5);
    Json roundMedians = Json::array();
    for (double ms : r->roundMedianMs) roundMedians.push_back(rounded(ms, 4));
    line["round_median_ms"] = roundMedians;
    // A negative swap interval stands for an unknown one and is written as null.
    line["swap_interval"] = r->swapInterval >= 0 ? Json(r->swapInterval) : Json(nullptr);
    line["swap_control"] = r->swapControl.empty() ? Json(nullptr) : Json(r->swapControl);
    line["platform"] = r->platform;
    line["device"] = r->device.empty() ? Json(nullptr) : Json(r->device);
    line["frame_end"] = r->frameEnd;
    line["accumulation"] = r->accumulation.empty() ? Json(nullptr) : Json(r->accumulation);
    line["instructions_per_frame"] = r->workCounted ? rounded(r->instructionsPerFrame, 1) : Json(nullptr);
    // A peak RSS of zero or less counts as not measured.
    line["peak_rss_kib"] = r->peakRssKib > 0 ? Json(r->peakRssKib) : Json(nullptr);
    Json lost = Json::array();
    for (const LostFigure& figure : r->lost) lost.push_back(Json{{"what", figure.what}, {"why", figure.why}});
    line["lost"] = lost;
    // json_run refuses to import any line whose "interrupted" is true.
    line["interrupted"] = r->interrupted;
    addExpectations(r->failures, r->nowPasses, &line);
    addFacts(record, &line);
    Json frames = Json::array();
    // Every pooled frame time is written at 4 decimals, in the order frameMs holds them.
    for (double ms : r->frameMs) frames.push_back(rounded(ms, 4));
    line["frame_ms"] = frames;
    // Invalid UTF-8 in a driver's strings is replaced rather than thrown at.
    return line.dump(-1, ' ', false, Json::error_handler_t::replace);
}

namespace {

// What the history keeps of the run beside its facts: when and how it was
// started (and a paired run's baseline as messages name it), so that a run
// the history did not take can be added from its lines later (--import).
// A paired line also carries the pairs' verdict where the pictures
// differed and its "verdict" says "not compared".
std::string withRun(const std::string& line, const BenchRecord* record, const BenchPairedResult* paired) {
    using Json = nlohmann::ordered_json;
    // The line is reparsed into ordered_json, so the run fields below are appended after all the
    // existing keys.
    Json object = Json::parse(line);
    object["started"] = record->time;
    object["command_line"] = record->commandLine;
    if (paired != nullptr) {
        object["baseline"] = record->baseline;
        // This verdict is written even when "verdict" says "not compared"; readPaired requires it
        // and rejects a paired line that lacks it.
        object["pairs_verdict"] = rcBenchVerdictWord(paired->verdict);
    }
    return object.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace

// The record must not be null; it is dereferenced throughout.
bool rcBenchWriteJsonLines(const std::string& path, const BenchRecord* record, std::string* error) {
    std::string json;
    // Results of a skipped driver are written only if they carry timings.
    for (const BenchDriverRun& driver : record->drivers)
        for (const BenchResult& result : driver.results)
            if (!driver.skipped || rcBenchTimed(&result))
                json += withRun(rcBenchJsonLine(&result, record), record, nullptr) + '\n';
    // Paired lines follow any lines of rounds. rcBenchParseRunRecord rejects a file that mixes the
    // two kinds.
    for (const BenchPairedResult& result : record->paired)
        json += withRun(rcBenchPairedJsonLine(&result, record->baselineProgram, record), record, &result) + '\n';
    // The whole text is written in one call, with the path also naming the file in any error. A
    // record with no lines writes an empty file, which rcBenchParseRunRecord rejects as holding no
    // lines of a run.
    return rcBenchWriteWholeFile(path, json, path, error);
}
