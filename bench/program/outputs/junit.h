// The run as a JUnit XML report (--junit FILE), the form CI systems show
// without a plug-in: one <testsuite> per driver, one <testcase> per
// configuration, failed for a failed validation, a lost figure, or a
// "slower" verdict past --fail-on-slower, with the figures in the case's
// <system-out>.
#pragma once

#include <string>
#include <vector>

#include "bench/program/figures/compare.h"
#include "bench/program/figures/run_record.h"
#include "bench/program/setup/plan.h"

struct BenchPairedResult;

// Whether FILE can be written: its folder exists and is writable, and the
// file, where it exists, too. False with a one-line reason. Nothing is made.
bool rcBenchCheckJunitFile(const std::string& file, std::string* error);

// The report's XML; saved is the run compared with (nullptr: none).
std::string rcBenchJunitXml(const BenchPlan* plan, const BenchRecord* record, const SavedRun* saved);

// Writes the report; false with a one-line reason.
bool rcBenchWriteJunit(const std::string& file, const BenchPlan* plan, const BenchRecord* record,
                       const SavedRun* saved, std::string* error);

// A paired run's report (--against): one <testcase> per configuration,
// failed when it is slower than --fail-on-slower allows (as the exit status
// counts it), when the two sides draw different pictures, or when fewer than
// two pairs were kept; an inconclusive verdict passes and says so in the
// case's <system-out>.
std::string rcBenchPairedJunitXml(const BenchPlan* plan, const std::vector<BenchPairedResult>* results);

bool rcBenchWritePairedJunit(const std::string& file, const BenchPlan* plan,
                             const std::vector<BenchPairedResult>* results, std::string* error);
