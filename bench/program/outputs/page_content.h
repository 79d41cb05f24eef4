// The results page of a run (--report DIR) as the record fills it: the
// header, each configuration on each driver with its pictures and frame
// times or the pairs, and the page written whole into its folder.
#pragma once

#include <string>
#include <vector>

#include "bench/program/figures/result.h"
#include "bench/program/figures/run_record.h"
#include "bench/program/outputs/page.h"
#include "bench/program/outputs/report.h"
#include "bench/program/setup/plan.h"

// The swap interval in force, as the page's header says it.
std::string rcBenchSwapIntervalText(const BenchResult* result);
// "egl on surfaceless, frames ending in glFinish" or "glx on X display :0, frames
// ending in a buffer swap".
std::string rcBenchPlatformText(const BenchResult* result);

// Makes DIR and, in it, the run's stage (BenchPlan::reportStage) with its
// picture folder, empty. The stages that killed runs of this host left in
// DIR are removed; those of runs under way are left to them.
bool rcBenchPrepareReportDir(const std::string& dir, const std::string& stage, std::string* error);

// Removes the run's stage where it is left: the run wrote no page.
void rcBenchDiscardReportStage(const std::string& stage);

// One configuration on one driver as the page shows it: its frame times
// (per frame where perFrameCpuMs and perFrameGpuMs have one value a frame,
// else their medians), what was lost, and its picture where the run wrote
// one in dir (the stage). With validation, writes the reference and the
// difference picture beside it.
PageRun rcBenchPageRun(const std::string& dir, const BenchResult* result, const std::vector<double>* perFrameCpuMs,
                  const std::vector<double>* perFrameGpuMs, const std::string& referenceDir);

// The results page of the run, all but its history: the header (with
// the history's machine where it is not empty), the report's answer,
// verdicts and sections, and each configuration on each driver with its
// pictures (the validation's written beside the page) or the plot of the
// pairs.
ResultsPage rcBenchRunPage(const BenchPlan* plan, const BenchRecord* record, const BenchReport* report,
                           const std::string& historyMachine);

// Writes the page into the run's stage, then puts it and the stage's
// pictures in place of DIR's: all of them or, when a write fails part-way
// (a full disk), none, DIR's page left as it was and the stage removed.
// Runs that finish at once put their pages in place one after the other.
bool rcBenchWriteResultsPage(const std::string& dir, const std::string& stage, const ResultsPage* page,
                             std::string* error);
