// What a run leaves behind besides the terminal and the JSON lines: its rows
// in the history (--history FILE) and its results page (--report DIR).
#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "bench/program/figures/compare.h"
#include "bench/program/outputs/history.h"
#include "bench/program/outputs/page.h"
#include "bench/program/figures/result.h"

// The command line as a shell would take it back: arguments with spaces or
// special characters in single quotes.
std::string rcBenchCommandLine(int argc, const char* const* argv);
std::string rcBenchUtcTime(std::time_t when);

// The driver a result was measured on: the name given to --driver, or else
// the renderer's first word ("llvmpipe"), so runs on one driver line up in
// the history however it was chosen.
std::string rcBenchResultDriver(const BenchResult* result);

// The history's row for a result whose frame times arrived.
HistoryRow rcBenchHistoryRow(const BenchResult* result);

// The swap interval in force, as the page's header says it.
std::string rcBenchSwapIntervalText(const BenchResult* result);

// Makes DIR and its picture folder.
bool rcBenchPrepareReportDir(const std::string& dir, std::string* error);
// Where the picture of a configuration on a driver is written, inside DIR.
std::string rcBenchReportPicturePath(const std::string& dir, const std::string& name, const std::string& driver);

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

// The change of a result against the same configuration of a saved run and
// its verdict; empty when either lacks frame times.
std::string rcBenchComparisonText(const SavedRun* saved, const BenchResult* result);

// Writes DIR/index.html whole or not at all (a temporary file renamed).
bool rcBenchWriteResultsPage(const std::string& dir, const ResultsPage* page, std::string* error);
