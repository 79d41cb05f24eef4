// The results page of a run (--report DIR) as the run fills it: the header,
// each configuration on each driver with its pictures and frame times, and
// the page written whole into its folder.
#pragma once

#include <string>
#include <vector>

#include "bench/program/figures/compare.h"
#include "bench/program/figures/result.h"
#include "bench/program/outputs/page.h"

// The swap interval in force, as the page's header says it.
std::string rcBenchSwapIntervalText(const BenchResult* result);
// "egl on surfaceless, frames ending in glFinish" or "glx on X display :0, frames
// ending in a buffer swap".
std::string rcBenchPlatformText(const BenchResult* result);

// Makes DIR and its picture folder.
bool rcBenchPrepareReportDir(const std::string& dir, std::string* error);

// One configuration on one driver as the page shows it: its frame times
// (per frame where perFrameCpuMs and perFrameGpuMs have one value a frame,
// else their medians), what was lost, and its picture where the run wrote
// one. With validation, writes the reference and the difference picture
// beside it.
PageRun rcBenchPageRun(const std::string& dir, const BenchResult* result, const std::vector<double>* perFrameCpuMs,
                  const std::vector<double>* perFrameGpuMs, const std::string& referenceDir);

// The header of the page: the renderer, GL version, driver and swap
// interval of each driver's first result, the machine, and the facts of the run.
std::vector<PageField> rcBenchPageHeader(const std::vector<const BenchResult*>& firsts, const std::string& time,
                                    const std::string& commandLine);

// The header of a paired run's page: the renderers the pairs drew with,
// the baseline, the machine, and the facts of the run.
struct BenchPairedResult;
std::vector<PageField> rcBenchPairedPageHeader(const std::vector<BenchPairedResult>* results,
                                               const std::string& baseline, const std::string& time,
                                               const std::string& commandLine);

// The change of a result against the same configuration of a saved run and
// its verdict; empty when either lacks frame times.
std::string rcBenchComparisonText(const SavedRun* saved, const BenchResult* result);

// Writes DIR/index.html whole or not at all (a temporary file renamed).
bool rcBenchWriteResultsPage(const std::string& dir, const ResultsPage* page, std::string* error);
