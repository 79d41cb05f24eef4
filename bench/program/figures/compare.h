// Comparing a run with one saved by --json: per configuration the change
// from the saved run's rounds to this run's, and its verdict. The unit is the
// round, not the frame: frames of one process are not independent. Across
// two sessions the change includes whatever the machine's speed did in
// between; a paired run (--against) excludes it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "bench/program/figures/result.h"
#include "bench/program/figures/setting.h"
#include "bench/program/figures/verdict.h"
#include "bench/program/figures/work.h"

// A configuration the way a run is planned or was saved.
struct PlannedConfig {
    std::string name;
    int width;
    int height;
};

struct SavedConfig {
    PlannedConfig config;
    std::vector<double> frameMs;
    std::vector<double> roundMedianMs;  // each round's median frame time
    int frames = 0;                     // timed frames per round; 0: not recorded
    std::string platform;               // empty: not recorded
    // The instructions per frame, where the saved run counted them (--count-work).
    bool workCounted = false;
    double instructionsPerFrame = 0.0;
};

// The saved rows of one driver (the first the file names).
struct SavedRun {
    std::string driver;  // empty: the system's own choice
    std::vector<SavedConfig> configs;
    // What its lines record of the setting (its first line of the driver);
    // a part a file from before the setting was kept lacks is empty.
    BenchSetting setting;
};

// Reads a --json file. False with a one-line reason for a file that cannot be
// read, is not one JSON object a line, or lacks the fields a comparison needs.
bool rcBenchReadSavedRun(const std::string& path, SavedRun* run, std::string* error);
// The same, from the file's text; source names it in the reasons.
bool rcBenchParseSavedRun(const std::string& text, const std::string& source, SavedRun* run, std::string* error);

// False with a one-line reason unless the saved run holds every planned
// configuration at the same window size; it may hold more, which this run
// is not compared on.
bool rcBenchSameConfigSet(const SavedRun* run, const std::vector<PlannedConfig>& planned, std::string* error);

// False with a one-line reason when the saved run did other work: another
// frame count or another platform, where it records them.
bool rcBenchSameWork(const SavedRun* run, int frames, const std::string& platform, std::string* error);

// Reads the file of --compare and checks it holds the planned
// configurations; false with a one-line reason.
struct BenchPlan;
bool rcBenchLoadSavedRun(const BenchPlan* plan, SavedRun* saved, std::string* error);

struct BenchComparison {
    // The geometric means of each side's round medians: the figures the
    // change is the ratio of, so the table's columns and its change agree.
    double oldMs;
    double newMs;
    // The change of the geometric mean of the round medians, with Welch's
    // interval over the rounds at the level for the configurations compared
    // (rcBenchIntervalLevel).
    BenchEstimate estimate;
    int verdict;  // BenchVerdict
};

// configurations: how many the run compares, all of which the interval's
// level allows for.
BenchComparison rcBenchCompareRuns(const SavedConfig* old, const BenchResult* result, int configurations);

// One configuration of this run against the saved run: the time where both
// have rounds, and the counted work where both counted it.
struct BenchConfigComparison {
    std::string name;
    size_t index = 0;    // of the configuration in the plan and in the driver's results
    bool timed = false;  // both have round medians: time holds the comparison
    BenchComparison time{};
    int oldRounds = 0;
    int newRounds = 0;
    bool oldWorkCounted = false;
    bool newWorkCounted = false;
    double oldInstructionsPerFrame = 0.0;
    double newInstructionsPerFrame = 0.0;
    // "includes the difference of machine and GL version" where the two
    // runs' settings differ; empty where they do not.
    std::string includes;
    // The counts compared, where both runs counted them: the work's
    // verdict then leads, and the time's is the noisier figure beside it.
    BenchWorkComparison work;
};

// The verdict the comparison leads with: the counted work's where both runs
// counted it, else the time's; RC_BENCH_INCONCLUSIVE with neither.
int rcBenchLeadingVerdict(const BenchConfigComparison* comparison);

// Its verdicts as the outputs state them (rcBenchVerdictsText).
std::string rcBenchComparisonVerdicts(const BenchConfigComparison* comparison);

// "median 3.210 ms, was 3.190 ms: +0.6% (95% CI -1.0% to +2.2%, 4 rounds),
// same": the change as the results page shows it beside a configuration,
// with what it includes where the settings differ.
std::string rcBenchComparisonText(const BenchConfigComparison* comparison);
