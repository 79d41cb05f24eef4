// bench-json-check FILE: checks that a --json file of zarelloop-bench holds
// one well-formed JSON object a line, one for every configuration, each with
// its figures.
#include <cstdio>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>

#include "bench/program/setup/configs.h"

namespace {

// Figures every line holds as numbers.
const char* const kNumberFields[] = {"width",          "height",    "frames",  "step_ms",          "median_ms",
                                     "worst_ms",       "mean_ms",   "fps",     "startup_ms",       "window_init_ms",
                                     "triangles",      "mpixels",   "depth_complexity", "own_work_ms", "score",
                                     "format",         "rounds",    "p95_ms",  "p99_ms",           "median_ci_low_ms",
                                     "median_ci_high_ms", "cpu_ms", "round_spread", "peak_rss_kib"};
// Arrays every line holds.
const char* const kArrayFields[] = {"round_median_ms", "lost", "frame_ms"};

}  // namespace

// Checks a benchmark --json file one line at a time and counts every problem without stopping, so
// one pass reports them all. Each line must parse as a JSON object that names a known
// configuration and holds the listed number and array fields. It must also pair the platform with
// its frame end, carry the same version 4 UUID run id as the other lines, and name the machine and
// program version. Its frames and score must be positive, and its frame_ms must have rounds ×
// (frames − 1) entries. At the end, each configuration in rcBenchConfigs must have appeared on
// exactly one line; the exit code is 2 for bad usage, 1 for an unopened file or any problem, and 0
// otherwise.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "Usage: %s FILE\n", argv[0]);
        return 2;
    }
    std::ifstream file(argv[1]);
    if (!file) {
        std::fprintf(stderr, "cannot open %s\n", argv[1]);
        return 1;
    }
    // Lines counted per configuration name; the final loop compares these counts with the
    // configuration list, so both a missing line and a repeated one fail.
    std::map<std::string, int> seen;
    int problems = 0;
    int lineNumber = 0;
    // The run id of the first line that had one; each later id must equal it.
    std::string firstRunId;
    std::string line;
    while (std::getline(file, line)) {
        ++lineNumber;
        nlohmann::json value;
        try {
            value = nlohmann::json::parse(line);
        } catch (const nlohmann::json::parse_error& e) {
            std::fprintf(stderr, "line %d: not JSON: %s\n", lineNumber, e.what());
            ++problems;
            // A line that is not JSON gets no further checks but still counts in lineNumber.
            continue;
        }
        // A value that parses but is not an object (a number, an array) is treated as having no
        // name instead of being searched.
        auto name = value.is_object() ? value.find("name") : value.end();
        if (name == value.end() || !name->is_string() ||
            rcBenchFindConfig(name->get<std::string>().c_str()) == nullptr) {
            std::fprintf(stderr, "line %d: no known configuration name\n", lineNumber);
            ++problems;
            continue;
        }
        std::string configName = name->get<std::string>();
        ++seen[configName];
        // From here on, a failing check is reported but the line's other checks still run.
        for (const char* field : kNumberFields) {
            auto member = value.find(field);
            if (member == value.end() || !member->is_number()) {
                std::fprintf(stderr, "line %d (%s): no number \"%s\"\n", lineNumber, configName.c_str(), field);
                ++problems;
            }
        }
        for (const char* field : kArrayFields) {
            auto member = value.find(field);
            if (member == value.end() || !member->is_array()) {
                std::fprintf(stderr, "line %d (%s): no array \"%s\"\n", lineNumber, configName.c_str(), field);
                ++problems;
            }
        }
        // The platform and how its frames ended, which go together.
        const std::string platform = value.value("platform", std::string()), end = value.value("frame_end", std::string());
        if (!((platform == "glx" && end == "swap") || (platform == "egl" && end == "glFinish"))) {
            std::fprintf(stderr, "line %d (%s): platform \"%s\" with frame end \"%s\"\n", lineNumber,
                         configName.c_str(), platform.c_str(), end.c_str());
            ++problems;
        }
        // One run id on every line of the run: a UUID of version 4.
        static const std::regex uuid("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
        const std::string runId = value.value("run_id", std::string());
        // Only the format is checked while firstRunId is empty. A line with no run id leaves it
        // empty, so the next line's id becomes the one the rest must match.
        if (!std::regex_match(runId, uuid) || (!firstRunId.empty() && runId != firstRunId)) {
            std::fprintf(stderr, "line %d (%s): run id \"%s\" is not the run's UUID\n", lineNumber, configName.c_str(),
                         runId.c_str());
            ++problems;
        }
        if (firstRunId.empty()) firstRunId = runId;
        if (value.value("machine", std::string()).empty() || value.value("program_version", std::string()).empty()) {
            std::fprintf(stderr, "line %d (%s): no machine or program version\n", lineNumber, configName.c_str());
            ++problems;
        }
        // A missing "frames" reads as 0 and fails here, on top of the "no number" report above.
        if (value.value("frames", 0) < 1) {
            std::fprintf(stderr, "line %d (%s): no frames\n", lineNumber, configName.c_str());
            ++problems;
        }
        if (value.value("score", 0) <= 0) {
            std::fprintf(stderr, "line %d (%s): no score\n", lineNumber, configName.c_str());
            ++problems;
        }
        // Only compared when all three fields exist with the right types, since the field checks
        // above already reported the missing ones.
        if (value.contains("frame_ms") && value["frame_ms"].is_array() && value.contains("rounds") &&
            value.contains("frames") && value["rounds"].is_number() && value["frames"].is_number()) {
            // Every round's timed frames but its first.
            size_t expected = value["rounds"].get<size_t>() * (value["frames"].get<size_t>() > 1
                                                                    ? value["frames"].get<size_t>() - 1
                                                                    : 1);
            if (value["frame_ms"].size() != expected) {
                std::fprintf(stderr, "line %d (%s): %zu frame times, expected %zu\n", lineNumber, configName.c_str(),
                             value["frame_ms"].size(), expected);
                ++problems;
            }
        }
    }
    for (int i = 0; i < rcBenchConfigCount(); ++i) {
        // operator[] yields 0 for a configuration never seen, which fails the count of 1.
        int count = seen[rcBenchConfigs[i].name];
        if (count != 1) {
            std::fprintf(stderr, "configuration %s: %d lines, expected 1\n", rcBenchConfigs[i].name, count);
            ++problems;
        }
    }
    if (problems > 0) return 1;
    // Reached only when every line passed and each configuration had one line, so lineNumber
    // equals the configuration count here.
    std::printf("%s: %d configurations, all well-formed\n", argv[1], lineNumber);
    return 0;
}
