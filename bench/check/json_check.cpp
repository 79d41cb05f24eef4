// bench-json-check FILE: checks that a --json file of zarelloop-bench holds
// one well-formed JSON object a line, one for every configuration, each with
// its figures.
#include <cstdio>
#include <fstream>
#include <map>
#include <string>

#include "bench/program/bench_configs.h"
#include "bench/program/bench_json.h"

namespace {

// Every line must hold each of these fields as a number. Each field that is missing or of another
// kind counts as its own problem, and the line's remaining checks still run.
const char* const numberFields[] = {"width",      "height",   "frames",    "step_ms", "median_ms",
                                    "worst_ms",   "mean_ms",  "fps",       "startup_ms", "window_init_ms",
                                    "triangles",  "mpixels",  "depth_complexity", "own_work_ms", "score"};

}  // namespace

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
    // Counts the lines for each configuration name. After the whole file is read, the count shows
    // a configuration that appears twice or never.
    std::map<std::string, int> seen;
    int problems = 0;
    int lineNumber = 0;
    std::string line;
    while (std::getline(file, line)) {
        ++lineNumber;
        JsonValue value;
        std::string error;
        if (!rcParseJson(line, &value, &error)) {
            std::fprintf(stderr, "line %d: not JSON: %s\n", lineNumber, error.c_str());
            ++problems;
            continue;
        }
        const JsonValue* name = rcJsonMember(&value, "name");
        // Without a string "name" that matches a configuration in the table, the field checks are
        // skipped, since their messages could not say which configuration they belong to.
        if (name == nullptr || name->kind != JsonValue::String || rcFindBenchConfig(name->text.c_str()) == nullptr) {
            std::fprintf(stderr, "line %d: no known configuration name\n", lineNumber);
            ++problems;
            continue;
        }
        ++seen[name->text];
        for (const char* field : numberFields) {
            const JsonValue* member = rcJsonMember(&value, field);
            if (member == nullptr || member->kind != JsonValue::Number) {
                std::fprintf(stderr, "line %d (%s): no number \"%s\"\n", lineNumber, name->text.c_str(), field);
                ++problems;
            }
        }
        // Frames and score are checked for their values only when present; a missing field was
        // already counted by the loop above.
        const JsonValue* frames = rcJsonMember(&value, "frames");
        const JsonValue* score = rcJsonMember(&value, "score");
        if (frames != nullptr && frames->number < 1) {
            std::fprintf(stderr, "line %d (%s): no frames\n", lineNumber, name->text.c_str());
            ++problems;
        }
        if (score != nullptr && score->number <= 0) {
            std::fprintf(stderr, "line %d (%s): no score\n", lineNumber, name->text.c_str());
            ++problems;
        }
    }
    // operator[] inserts a zero count for a name no line gave. That configuration then reports "0
    // lines, expected 1".
    for (int i = 0; i < rcBenchConfigCount(); ++i) {
        int count = seen[rcBenchConfigs[i].name];
        if (count != 1) {
            std::fprintf(stderr, "configuration %s: %d lines, expected 1\n", rcBenchConfigs[i].name, count);
            ++problems;
        }
    }
    // Exit status is 2 for wrong usage, 1 for a file that cannot be opened or for any problem, and
    // 0 otherwise.
    if (problems > 0) return 1;
    // On success every line parsed and named a configuration, and each configuration appeared
    // exactly once. So lineNumber equals the number of configurations.
    std::printf("%s: %d configurations, all well-formed\n", argv[1], lineNumber);
    return 0;
}
