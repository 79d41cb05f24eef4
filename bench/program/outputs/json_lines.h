// The JSON lines of a run (--json FILE): one object per configuration (and
// driver), one a line, with every pooled frame time or every pair's
// log-ratio, so another tool can redo the statistics. Each line says
// whether an interruption cut its configuration short ("interrupted").
#pragma once

#include <string>
#include <vector>

#include "bench/program/figures/result.h"
#include "bench/program/figures/run_record.h"

// One JSON object on one line (no line end); with the run's record, its id,
// label, machine, CPU, kernel and program version too, and where the run
// was compared with a saved one, the parts of the setting that differ.
std::string rcBenchJsonLine(const BenchResult* result, const BenchRecord* record = nullptr);

// A paired run's line of one configuration: what each side drew with, the
// verdict, the change and its interval, whether the pictures agreed and
// passed their validation, and every pair's log-ratios.
std::string rcBenchPairedJsonLine(const BenchPairedResult* result, const std::string& baseline,
                                  const BenchRecord* record = nullptr);

// Writes the run's lines: for a run of rounds, those of every result whose
// driver ran (or that has timings); for a paired run, per configuration the
// verdict, the change and its interval, and every pair's log-ratios. False
// with the reason when the file cannot be written.
bool rcBenchWriteJsonLines(const std::string& path, const BenchRecord* record, std::string* error);
