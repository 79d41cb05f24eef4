// Comparing a run with one saved by --json: per configuration the change of
// the median frame time and a verdict from the Mann-Whitney U test on the
// two runs' frame times, with a noise floor below which no change is called.
#pragma once

#include <string>
#include <vector>

// A change is called only when the test gives p below this...
constexpr double RC_BENCH_SIGNIFICANCE = 0.01;
// ...and the medians differ by more than this share (run-to-run noise of a
// default run on an idle machine stays within it).
constexpr double RC_BENCH_NOISE_FLOOR = 0.03;

// A configuration the way a run is planned or was saved.
struct PlannedConfig {
    std::string name;
    int width;
    int height;
};

struct SavedConfig {
    PlannedConfig config;
    std::vector<double> frameMs;
};

// The saved rows of one driver (the first the file names).
struct SavedRun {
    std::string driver;  // empty: the system's own choice
    std::vector<SavedConfig> configs;
};

// Reads a --json file. False with a one-line reason for a file that cannot be
// read, is not one JSON object a line, or lacks the fields a comparison needs.
bool rcBenchReadSavedRun(const std::string& path, SavedRun* run, std::string* error);
// The same, from the file's text; source names it in the reasons.
bool rcBenchParseSavedRun(const std::string& text, const std::string& source, SavedRun* run, std::string* error);

// False with a one-line reason unless the saved run holds exactly the
// planned configurations at the same window sizes.
bool rcBenchSameConfigSet(const SavedRun* run, const std::vector<PlannedConfig>& planned, std::string* error);

// Reads the file of --compare and checks it holds the planned
// configurations; false with a one-line reason.
struct BenchPlan;
bool rcBenchLoadSavedRun(const BenchPlan* plan, SavedRun* saved, std::string* error);

enum BenchVerdict { RC_BENCH_NO_CHANGE = 0, RC_BENCH_FASTER = 1, RC_BENCH_SLOWER = 2 };

struct FrameComparison {
    double oldMedianMs;
    double newMedianMs;
    double change;  // (new - old) / old: positive is slower
    double p;       // Mann-Whitney U, two-sided
    int verdict;    // BenchVerdict
};

FrameComparison rcBenchCompareFrames(const std::vector<double>& oldMs, const std::vector<double>& newMs);
const char* rcBenchVerdictWord(int verdict);
