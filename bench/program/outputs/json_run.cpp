/*
 * Reads a run's JSON lines back into a BenchRecord for the history. rcBenchParseRunRecord goes
 * through the text line by line, skipping blanks. It accepts only objects that carry a string
 * name, a boolean interrupted, and either paired_with or an integer format no newer than this
 * program's, plus a well-shaped run id, a start time and a command line. The first accepted line
 * fixes the run's facts and kind, and later lines must match both. Field readers map absent or
 * wrongly typed values to defaults: empty text, NaN figures, zero integers, and not-validated.
 */
#include "bench/program/outputs/json_run.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "bench/program/figures/result.h"
#include "bench/program/figures/verdict.h"

namespace {

using Json = nlohmann::json;

// NaN marks a figure the line left out or wrote as null, matching json_lines turning non-finite
// figures into null.
const double kNotMeasured = std::numeric_limits<double>::quiet_NaN();

std::string textOf(const Json& line, const char* key) {
    // A missing or non-string field, including the nulls orNull writes for empty text, reads back
    // as empty text.
    return line.contains(key) && line[key].is_string() ? line[key].get<std::string>() : "";
}

// A figure the line gives as a number; null (not measured) is NaN.
double figureOf(const Json& line, const char* key) {
    return line.contains(key) && line[key].is_number() ? line[key].get<double>() : kNotMeasured;
}

int integerOf(const Json& line, const char* key) {
    // A non-integer value such as 12.5 or null reads as 0.
    if (!line.contains(key) || !line[key].is_number_integer()) return 0;
    const int64_t value = line[key].get<int64_t>();
    // A value outside the int range reads as 0 instead of being truncated; for example, 3000000000
    // gives 0.
    return value < INT_MIN || value > INT_MAX ? 0 : static_cast<int>(value);
}

int validationOf(const Json& line, const char* key) {
    const std::string word = textOf(line, key);
    // A missing or null word means not validated; any word other than "pass" counts as a fail,
    // mirroring validationWord.
    if (word.empty()) return RC_BENCH_NOT_VALIDATED;
    return word == "pass" ? RC_BENCH_PASS : RC_BENCH_FAIL;
}

// The verdict a word names; false for one that names none.
bool verdictOf(const std::string& word, int* verdict) {
    // Only the four verdict words are tried, so "not compared" and the work-only "lost" match
    // none.
    for (int v : {RC_BENCH_SAME, RC_BENCH_FASTER, RC_BENCH_SLOWER, RC_BENCH_INCONCLUSIVE})
        if (word == rcBenchVerdictWord(v)) {
            *verdict = v;
            return true;
        }
    return false;
}

std::vector<double> numbersOf(const Json& line, const char* key) {
    std::vector<double> out;
    if (line.contains(key) && line[key].is_array())
        for (const Json& v : line[key]) out.push_back(v.is_number() ? v.get<double>() : kNotMeasured);
    return out;
}

void readResult(const Json& line, BenchResult* r) {
    r->name = textOf(line, "name");
    r->driver = textOf(line, "driver");
    r->renderer = textOf(line, "renderer");
    r->version = textOf(line, "gl_version");
    r->width = integerOf(line, "width");
    r->height = integerOf(line, "height");
    r->frames = integerOf(line, "frames");
    r->rounds = integerOf(line, "rounds");
    r->stepMs = integerOf(line, "step_ms");
    r->frameMs = numbersOf(line, "frame_ms");
    r->roundMedianMs = numbersOf(line, "round_median_ms");
    r->stats.medianMs = figureOf(line, "median_ms");
    r->stats.worstMs = figureOf(line, "worst_ms");
    r->stats.meanMs = figureOf(line, "mean_ms");
    r->stats.fps = figureOf(line, "fps");
    r->stats.p95Ms = figureOf(line, "p95_ms");
    r->stats.p99Ms = figureOf(line, "p99_ms");
    r->stats.medianLowMs = figureOf(line, "median_ci_low_ms");
    r->stats.medianHighMs = figureOf(line, "median_ci_high_ms");
    // An untimed line has a null score, which reads as 0.
    r->stats.score = integerOf(line, "score");
    r->cpuMs = figureOf(line, "cpu_ms");
    r->gpuMs = figureOf(line, "gpu_ms");
    r->platform = textOf(line, "platform");
    r->device = textOf(line, "device");
    r->frameEnd = textOf(line, "frame_end");
    r->accumulation = textOf(line, "accumulation");
    // A null or missing instruction count reads as NaN, which leaves workCounted false and
    // instructionsPerFrame untouched.
    const double work = figureOf(line, "instructions_per_frame");
    r->workCounted = std::isfinite(work);
    if (r->workCounted) r->instructionsPerFrame = work;
    r->validation = validationOf(line, "validation");
}

// False where the line's verdict names none.
bool readPaired(const Json& line, BenchPairedResult* r, std::string* baseline) {
    r->name = textOf(line, "name");
    r->renderer = textOf(line, "renderer");
    r->baselineRenderer = textOf(line, "baseline_renderer");
    r->driver = textOf(line, "driver");
    r->baselineDriver = textOf(line, "baseline_driver");
    // Only the measure word "cpu" marks the software renderer; any other word leaves it false.
    r->softwareRenderer = textOf(line, "measure") == "cpu";
    BenchEstimate& e = r->estimate;
    e.units = integerOf(line, "pairs");
    e.change = figureOf(line, "change");
    // The interval flag comes from ci_low alone, since json_lines writes the four ci_ fields null
    // together.
    e.interval = line.contains("ci_low") && !line["ci_low"].is_null();
    e.low = figureOf(line, "ci_low");
    e.high = figureOf(line, "ci_high");
    e.level = figureOf(line, "ci_level");
    r->cpuLogRatios = numbersOf(line, "pair_cpu_log_ratios");
    r->wallLogRatios = numbersOf(line, "pair_wall_log_ratios");
    // A non-string reason is kept as empty text, so the count of dropped pairs survives.
    if (line.contains("dropped_pairs") && line["dropped_pairs"].is_array())
        for (const Json& why : line["dropped_pairs"]) r->dropped.push_back(why.is_string() ? why.get<std::string>() : "");
    r->pictureDiffers = line.contains("picture_differs") && line["picture_differs"].is_boolean() &&
                        line["picture_differs"].get<bool>();
    r->validation = validationOf(line, "validation");
    r->baselineValidation = validationOf(line, "baseline_validation");
    *baseline = textOf(line, "baseline");
    // A missing or unknown pairs_verdict returns false, which the caller reports as an older
    // format.
    return verdictOf(textOf(line, "pairs_verdict"), &r->verdict);
}

void readFacts(const Json& line, BenchRecord* record) {
    BenchRunFacts& facts = record->facts;
    facts.runId = textOf(line, "run_id");
    facts.label = textOf(line, "label");
    facts.machine = textOf(line, "machine");
    facts.cpuModel = textOf(line, "cpu_model");
    facts.cpuCores = integerOf(line, "cpu_cores");
    facts.kernel = textOf(line, "kernel");
    facts.programVersion = textOf(line, "program_version");
    record->time = textOf(line, "started");
    record->commandLine = textOf(line, "command_line");
    // The host is taken from the machine field.
    record->host = facts.machine;
}

// A run id as the program makes them: 36 characters of hex digits and dashes.
bool runIdShape(const std::string& id) {
    // Only the length and the character set are checked; where the dashes fall is not.
    if (id.size() != 36) return false;
    for (char c : id)
        if (!(std::isxdigit(static_cast<unsigned char>(c)) || c == '-')) return false;
    return true;
}

}  // namespace

bool rcBenchParseRunRecord(const std::string& text, const std::string& source, BenchRecord* record,
                           std::string* error) {
    *record = BenchRecord();
    // Drivers start empty, so the grouping below opens a new driver at the first result.
    record->drivers.clear();
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    bool first = true;
    while (std::getline(lines, line)) {
        // Blank lines are counted too, so error messages name the line's real position in the
        // file.
        ++number;
        if (line.empty()) continue;
        const std::string where = source + " line " + std::to_string(number);
        // Parsing without exceptions yields a discarded value for malformed JSON, which fails
        // is_object and is reported as not a line of this program.
        const Json row = Json::parse(line, nullptr, false);
        const bool paired = row.is_object() && row.contains("paired_with");
        const bool ours = row.is_object() && row.contains("name") && row["name"].is_string() &&
                          row.contains("interrupted") && row["interrupted"].is_boolean() &&
                          (paired || (row.contains("format") && row["format"].is_number_integer()));
        if (!ours) {
            *error = where + " is not a line of zarelloop-bench --json";
            return false;
        }
        // Only lines of rounds carry a format, so paired lines skip this check.
        if (!paired && row["format"].get<int64_t>() > RC_BENCH_JSON_FORMAT) {
            *error = where + " is of format " + std::to_string(row["format"].get<int64_t>()) +
                     ", newer than this program's " + std::to_string(RC_BENCH_JSON_FORMAT) +
                     ": import it with the zarelloop-bench that wrote it, or a later one";
            return false;
        }
        const std::string runId = textOf(row, "run_id");
        // The command line must be present but may hold any value.
        if (runId.empty() || textOf(row, "started").empty() || !row.contains("command_line")) {
            *error = where + " has no run id and start time (an older format): its run cannot be added to a history";
            return false;
        }
        if (!runIdShape(runId)) {
            *error = where + " has a run id that is not one: " + runId;
            return false;
        }
        // Facts come from the first accepted line only; later lines are checked just for the same
        // run id and kind.
        if (first) {
            readFacts(row, record);
            record->kind = paired ? RC_BENCH_RUN_PAIRED : RC_BENCH_RUN_ROUNDS;
        } else if (runId != record->facts.runId) {
            *error = where + " is of the run " + runId + ", the lines before of the run " + record->facts.runId +
                     ": the file mixes runs";
            return false;
        } else if (paired != (record->kind == RC_BENCH_RUN_PAIRED)) {
            *error = where + " mixes paired lines with lines of rounds";
            return false;
        }
        first = false;
        // A single interrupted line rejects the whole file.
        if (row["interrupted"].get<bool>()) {
            *error = where + ": the run " + runId +
                     " was interrupted; a partial run is not added to a history (its trends would bend)";
            return false;
        }
        if (paired) {
            BenchPairedResult result;
            if (!readPaired(row, &result, &record->baseline)) {
                *error = where + " lacks the pairs' verdict (an older format): its run cannot be added to a history";
                return false;
            }
            record->paired.push_back(std::move(result));
            // Paired results skip the driver grouping below.
            continue;
        }
        BenchResult result;
        readResult(row, &result);
        // A new driver starts whenever the name differs from the previous line's; for example,
        // lines of drivers A, A, B, A give three drivers: A, B, A.
        if (record->drivers.empty() || record->drivers.back().name != result.driver) {
            record->drivers.emplace_back();
            record->drivers.back().name = result.driver;
            record->drivers.back().started = true;
            record->drivers.back().renderer = result.renderer;
        }
        record->drivers.back().results.push_back(std::move(result));
    }
    // No non-blank line was read, so the text held no run.
    if (first) {
        *error = source + " holds no lines of a run";
        return false;
    }
    return true;
}
