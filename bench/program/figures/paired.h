// What a paired run (--against) found of one configuration: the log-ratios
// of the pairs kept, this program's time over the baseline's, and the
// verdict made of them; with --count-work, both sides' counted work.
#pragma once

#include <string>
#include <vector>

#include "bench/program/figures/failure.h"
#include "bench/program/figures/result.h"
#include "bench/program/figures/verdict.h"
#include "bench/program/figures/work.h"

struct BenchPairedResult {
    std::string name;
    // What each side drew with: the GL renderer its window reported, and
    // the driver asked for (empty: the system's own choice).
    std::string renderer, baselineRenderer;
    std::string driver, baselineDriver;
    bool softwareRenderer = false;  // CPU time is then the renderer's whole cost
    std::vector<double> cpuLogRatios;   // one per pair kept: log(this / baseline)
    std::vector<double> wallLogRatios;
    std::vector<std::string> dropped;   // why each dropped pair was dropped
    bool pictureDiffers = false;        // the baseline draws another picture
    // With --validate: each side's picture against the reference picture
    // (BenchValidation), and for a failed one what was wrong, from the first
    // pair that failed it.
    int validation = RC_BENCH_NOT_VALIDATED, baselineValidation = RC_BENCH_NOT_VALIDATED;
    std::string validationText, baselineValidationText;
    BenchEstimate estimate;             // of the measure the verdict rests on
    int verdict = RC_BENCH_INCONCLUSIVE;
    // With --count-work: both sides' instructions per frame (run/work_count.h),
    // or why they could not be counted.
    bool workCounted = false;
    double instructionsPerFrame = 0.0;
    double baselineInstructionsPerFrame = 0.0;
    std::string workLost;
    // The two sides' counts compared, decided once the run is over
    // (figures/decisions.h): where counted, the work's verdict leads and
    // the time's is the noisier figure beside it.
    BenchWorkComparison work;
    // The verdict it leads with (rcBenchPairedLeadingVerdict), decided with
    // the work's.
    int leadingVerdict = -1;
    // The run was interrupted before its pairs (or its count) were over,
    // or before they began.
    bool interrupted = false;
    // The gates it failed, decided once the run is over (figures/decisions.h).
    std::vector<BenchFailure> failures;
    // The lines of --expect that named it and did not happen (as BenchResult's).
    std::vector<std::string> nowPasses;
    // The wall time its pairs took, the dropped ones too, in ms.
    double measuredMs = 0.0;
    // Under --bisect, the answer (figures/bisect.h), decided with the gates.
    int bisectAnswer = -1;
};

// The verdict of the pairs kept, its interval at the level given: on CPU
// time with a software renderer, on wall time otherwise.
void rcBenchPairedVerdict(BenchPairedResult* result, double level);

// The verdict the configuration leads with: the counted work's where both
// sides were counted, else the time's ("not compared" pictures aside).
int rcBenchPairedLeadingVerdict(const BenchPairedResult* result);

// Its verdicts as the outputs state them (rcBenchVerdictsText).
std::string rcBenchPairedVerdicts(const BenchPairedResult* result);

// The measure the verdict rests on: "cpu" or "wall".
const char* rcBenchPairedMeasure(const BenchPairedResult* result);

// What one side of the run drew with (side 0 this program, 1 the
// baseline): its renderers over the configurations, each once, and the
// driver asked for: "softpipe, driver softpipe"; "-" for a renderer never
// reported.
std::string rcBenchPairedSideText(const std::vector<BenchPairedResult>* results, int side);

// Whether the two sides' pictures agreed: "agree", "differ", or "-" when no
// pair was kept.
const char* rcBenchPicturesWord(const BenchPairedResult* result);

// The log-ratios of that measure, one per pair kept.
const std::vector<double>& rcBenchPairedRatios(const BenchPairedResult* result);

// Whether a configuration whose verdict after `pairs` pairs is the one given
// gets two more: while inconclusive and below maxPairs, and past
// RC_BENCH_PAIRS_WITHOUT_A_CHANGE only while the change is at least half
// the threshold either way.
bool rcBenchWantsMorePairs(const BenchEstimate* estimate, int verdict, int pairs, int maxPairs);
