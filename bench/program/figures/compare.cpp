/*
 * Turns a file written by --json into a SavedRun, checks it against this run's plan, and builds
 * and phrases each configuration's time comparison. rcBenchLoadSavedRun reads the file through
 * rcBenchReadSavedRun and rcBenchParseSavedRun, then checks it with rcBenchSameConfigSet and
 * rcBenchSameWork, stopping at the first check that fails. The parser keeps the rows of one driver
 * only, the one the first row names, and takes the setting from that first row. rcBenchCompareRuns
 * then measures one saved configuration's round medians against a new result's, and the text
 * functions turn that comparison into the results page's line and verdicts.
 */
#include "bench/program/figures/compare.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "bench/program/figures/result.h"
#include "bench/program/figures/stats.h"
#include "bench/program/setup/plan.h"

namespace {

using Json = nlohmann::json;

// An integer field of a row within [low, high]. A plain get<int> would wrap
// a number past an int's range (2^32 + 320 read as 320), so those are
// refused.
bool intField(const Json& row, const char* key, int low, int high, int* out) {
    // The key must exist and hold an integer, so a value such as 320.0 or "320" is refused just as
    // a missing key is.
    if (!row.contains(key) || !row[key].is_number_integer()) return false;
    const Json& value = row[key];
    if (value.is_number_unsigned()) {
        const uint64_t v = value.get<uint64_t>();
        // The low bound is checked only when it is not negative: a negative low cast to uint64_t
        // would become huge and refuse every value.
        if (v > static_cast<uint64_t>(high) || (low >= 0 && v < static_cast<uint64_t>(low))) return false;
    } else {
        const int64_t v = value.get<int64_t>();
        if (v < low || v > high) return false;
    }
    *out = value.get<int>();
    return true;
}

// sizeText(640, 480) gives "640x480", as the size-mismatch reason prints it.
std::string sizeText(int width, int height) { return std::to_string(width) + "x" + std::to_string(height); }

}  // namespace

bool rcBenchParseSavedRun(const std::string& text, const std::string& source, SavedRun* run, std::string* error) {
    *run = SavedRun();
    std::istringstream lines(text);
    std::string line;
    // Blank lines are counted too, so a reason names the line as it stands in the file.
    int number = 0;
    bool driverChosen = false;
    while (std::getline(lines, line)) {
        ++number;
        if (line.empty()) continue;
        std::string where = source + " line " + std::to_string(number);
        // Parsing without exceptions gives a discarded value for broken JSON, which the next check
        // turns into a reason.
        Json row = Json::parse(line, nullptr, false);
        if (row.is_discarded() || !row.is_object()) {
            *error = where + " is not a JSON object";
            return false;
        }
        int format = 0, width = 0, height = 0;
        // The newer-format check comes first so that such a row gets its own reason. With a format
        // F, a row of F + 1 or more stops here, while a row below F, or one with no format at all,
        // fails the exact check below.
        if (intField(row, "format", RC_BENCH_JSON_FORMAT + 1, INT_MAX, &format)) {
            *error = where + " is of format " + std::to_string(format) + ", newer than this program's " +
                     std::to_string(RC_BENCH_JSON_FORMAT) + ": compare it with the zarelloop-bench that wrote it, or a later one";
            return false;
        }
        if (!intField(row, "format", RC_BENCH_JSON_FORMAT, RC_BENCH_JSON_FORMAT, &format) || !row.contains("frame_ms") ||
            !row["frame_ms"].is_array() || !row.contains("round_median_ms") || !row["round_median_ms"].is_array()) {
            *error = where + " lacks the frame times and round medians a comparison needs (an older format; run it again with --json)";
            return false;
        }
        if (!row.contains("name") || !row["name"].is_string() || !intField(row, "width", 1, INT_MAX, &width) ||
            !intField(row, "height", 1, INT_MAX, &height)) {
            *error = where + " lacks the configuration's name or size";
            return false;
        }
        // An interrupted run's rounds stop part-way, some configurations
        // with fewer than the rest: no baseline to measure a change from.
        if (row.contains("interrupted") && row["interrupted"].is_boolean() && row["interrupted"].get<bool>()) {
            *error = where + " is of a run that was interrupted; compare with a run that finished";
            return false;
        }
        // A missing or non-string driver reads as empty, the system's own choice.
        std::string driver = row.contains("driver") && row["driver"].is_string() ? row["driver"].get<std::string>() : "";
        // The first well-formed row fixes the driver, and later rows of any other driver are
        // skipped. They still have to pass the checks above.
        if (!driverChosen) {
            run->driver = driver;
            driverChosen = true;
        }
        if (driver != run->driver) continue;
        // The setting comes from the first kept row only.
        if (run->configs.empty()) {
            // The setting, as the first line of the driver records it.
            auto text = [&row](const char* key) {
                if (!row.contains(key)) return std::string();
                const Json& value = row[key];
                if (value.is_string()) return value.get<std::string>();
                if (value.is_number_integer()) return std::to_string(value.get<long long>());
                return std::string();
            };
            BenchSetting& s = run->setting;
            s.machine = text("machine");
            s.cpuModel = text("cpu_model");
            s.cpuCores = text("cpu_cores");
            s.kernel = text("kernel");
            s.renderer = text("renderer");
            s.glVersion = text("gl_version");
            // With no driver named, the renderer's first word is used: "abc def" gives "abc", and
            // a renderer with no space is kept whole, since find then returns npos.
            s.driver = driver.empty() ? text("renderer").substr(0, text("renderer").find(' ')) : driver;
            s.platform = text("platform");
            s.device = text("device");
            s.programVersion = text("program_version");
        }
        // The benchmark writes one row per configuration and driver: a file
        // with two would leave it unclear which to compare with.
        const std::string name = row["name"].get<std::string>();
        // The check covers only the kept driver's rows, since rows of other drivers were skipped
        // above.
        for (const SavedConfig& earlier : run->configs) {
            if (earlier.config.name == name) {
                *error = where + " repeats configuration " + name;
                return false;
            }
        }
        SavedConfig saved;
        saved.config = {name, width, height};
        int frames = 0;
        // A frame count that is missing or below 1 leaves frames at 0, which rcBenchSameWork
        // treats as not recorded.
        if (intField(row, "frames", 1, INT_MAX, &frames)) saved.frames = frames;
        if (row.contains("platform") && row["platform"].is_string()) saved.platform = row["platform"].get<std::string>();
        // Either array may be empty. An empty round_median_ms is not refused here, but it leaves
        // the configuration untimed when it is compared.
        for (const Json& ms : row["frame_ms"]) {
            if (!ms.is_number() || !std::isfinite(ms.get<double>())) {
                *error = where + " has a frame time that is not a number";
                return false;
            }
            saved.frameMs.push_back(ms.get<double>());
        }
        for (const Json& ms : row["round_median_ms"]) {
            if (!ms.is_number() || !std::isfinite(ms.get<double>())) {
                *error = where + " has a round median that is not a number";
                return false;
            }
            saved.roundMedianMs.push_back(ms.get<double>());
        }
        // A null count is treated like a missing one: workCounted stays false.
        if (row.contains("instructions_per_frame") && !row["instructions_per_frame"].is_null()) {
            const Json& count = row["instructions_per_frame"];
            // The negated comparison refuses zero, negative values and NaN together.
            if (!count.is_number() || !(count.get<double>() > 0.0) || !std::isfinite(count.get<double>())) {
                *error = where + " has an instruction count that is not a positive number";
                return false;
            }
            saved.workCounted = true;
            saved.instructionsPerFrame = count.get<double>();
        }
        run->configs.push_back(std::move(saved));
    }
    // This is reached only when no line held a row, since the first valid row always sets the
    // driver and is kept.
    if (run->configs.empty()) {
        *error = source + " holds no configurations";
        return false;
    }
    return true;
}

bool rcBenchReadSavedRun(const std::string& path, SavedRun* run, std::string* error) {
    // Binary mode reads the bytes unchanged. Lines are split by getline, and blank lines are
    // skipped.
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        *error = "cannot read " + path;
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    // An empty file gets past this check; the parser then refuses it as holding no configurations.
    if (file.bad()) {
        *error = "cannot read " + path;
        return false;
    }
    return rcBenchParseSavedRun(text.str(), path, run, error);
}

bool rcBenchSameConfigSet(const SavedRun* run, const std::vector<PlannedConfig>& planned, std::string* error) {
    // Each planned configuration must appear at the same size. Saved configurations that were not
    // planned are ignored, and duplicates never reach here because the parser refuses them.
    for (const PlannedConfig& want : planned) {
        const SavedConfig* found = nullptr;
        for (const SavedConfig& saved : run->configs)
            if (saved.config.name == want.name) found = &saved;
        if (found == nullptr) {
            *error = "the saved run has no configuration " + want.name + "; compare runs of the same configurations";
            return false;
        }
        if (found->config.width != want.width || found->config.height != want.height) {
            *error = "the saved run has " + want.name + " at " + sizeText(found->config.width, found->config.height) +
                     ", this run at " + sizeText(want.width, want.height);
            return false;
        }
    }
    return true;
}

bool rcBenchSameWork(const SavedRun* run, int frames, const std::string& platform, std::string* error) {
    for (const SavedConfig& saved : run->configs) {
        // Only what the saved run recorded is checked: a frames value of 0 or an empty platform is
        // not compared.
        if (saved.frames > 0 && saved.frames != frames) {
            *error = "the saved run timed " + std::to_string(saved.frames) + " frames a round, this run " +
                     std::to_string(frames) + "; compare runs of the same --frames";
            return false;
        }
        if (!saved.platform.empty() && saved.platform != platform) {
            *error = "the saved run drew through " + saved.platform + ", this run through " + platform +
                     "; compare runs of the same --platform";
            return false;
        }
    }
    return true;
}

BenchComparison rcBenchCompareRuns(const SavedConfig* old, const BenchResult* result, int configurations) {
    // The verdict starts as inconclusive and is set once the estimate is in place. The interval's
    // level depends on how many configurations are compared, so that the whole set of intervals,
    // not each one alone, keeps its level.
    BenchComparison c{rcBenchGeometricMean(old->roundMedianMs), rcBenchGeometricMean(result->roundMedianMs),
                      rcBenchUnpairedEstimate(old->roundMedianMs, result->roundMedianMs,
                                              rcBenchIntervalLevel(configurations)),
                      RC_BENCH_INCONCLUSIVE};
    c.verdict = rcBenchVerdict(&c.estimate, RC_BENCH_THRESHOLD);
    return c;
}

bool rcBenchLoadSavedRun(const BenchPlan* plan, SavedRun* saved, std::string* error) {
    if (!rcBenchReadSavedRun(plan->options.compareFile, saved, error)) return false;
    std::vector<PlannedConfig> planned;
    // Each group lists indexes into plan->configs, and every configuration takes its group's
    // window size.
    for (const BenchGroup& group : plan->groups)
        for (size_t index : group.configs) planned.push_back({plan->configs[index]->name, group.width, group.height});
    // The && stops at the first failing check, so error holds only that check's reason.
    return rcBenchSameConfigSet(saved, planned, error) &&
           rcBenchSameWork(saved, plan->frames, rcBenchPlatformName(plan->platform), error);
}

std::string rcBenchComparisonText(const BenchConfigComparison* comparison) {
    // An untimed comparison has no line; the caller shows nothing for it.
    if (!comparison->timed) return "";
    const BenchComparison& c = comparison->time;
    const BenchEstimate& e = c.estimate;
    // snprintf cuts a longer line to fit the buffer. The includes text is added after formatting,
    // so it is never cut.
    char text[200];
    const std::string includes = comparison->includes.empty() ? "" : " (" + comparison->includes + ")";
    // The CI form needs an interval. Without one, the change is printed without bounds and with
    // the reason.
    if (e.interval)
        std::snprintf(text, sizeof text, "%.3f ms, was %.3f ms (the round medians' geometric mean): %+.1f%% (%s CI %+.1f%% to %+.1f%%, %d rounds), %s",
                      c.newMs, c.oldMs, 100.0 * e.change, rcBenchLevelText(e.level).c_str(), 100.0 * e.low,
                      100.0 * e.high, e.units, rcBenchVerdictWord(c.verdict));
    else
        std::snprintf(text, sizeof text, "%.3f ms, was %.3f ms (the round medians' geometric mean): %+.1f%%, %s (too few rounds for an interval)",
                      c.newMs, c.oldMs, 100.0 * e.change, rcBenchVerdictWord(c.verdict));
    return text + includes;
}

int rcBenchLeadingVerdict(const BenchConfigComparison* comparison) {
    // Counted work leads whenever both runs counted it, even when the time was also compared.
    if (comparison->work.counted) return comparison->work.verdict;
    return comparison->timed ? comparison->time.verdict : RC_BENCH_INCONCLUSIVE;
}

std::string rcBenchComparisonVerdicts(const BenchConfigComparison* comparison) {
    return rcBenchVerdictsText(&comparison->work, comparison->timed, comparison->time.verdict,
                               &comparison->time.estimate);
}
