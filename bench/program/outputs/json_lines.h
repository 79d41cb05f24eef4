// The JSON lines of a run (--json FILE): one object per configuration and
// driver, one a line, with every pooled frame time, so another tool can redo
// the statistics.
#pragma once

#include <string>
#include <vector>

#include "bench/program/figures/result.h"
#include "bench/program/figures/run_record.h"

// One JSON object on one line (no line end).
std::string rcBenchJsonLine(const BenchResult* result);

// Writes the lines of every result whose driver ran (or that has timings);
// false with the reason when the file cannot be written.
bool rcBenchWriteJsonLines(const std::string& path, const BenchRecord* record, std::string* error);

struct BenchPairedResult;
// A paired run's lines: per configuration the verdict, the change and its
// interval, and every pair's log-ratios.
bool rcBenchWritePairedJsonLines(const std::string& path, const std::string& baseline,
                                 const std::vector<BenchPairedResult>* results, std::string* error);
