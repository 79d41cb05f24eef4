// The failures a run expected (--expect, setup/expectations.h), decided with
// the run's other decisions: a failure a line of the file names is marked
// as expected and counts against the run no more; a line that names a
// configuration the run checked for that failure, and whose failure did not
// happen, is noted for removal.
#pragma once

#include <string>
#include <vector>

#include "bench/program/figures/failure.h"
#include "bench/program/figures/run_record.h"
#include "bench/program/setup/plan.h"

// Marks the failures of the record (made, not yet tallied) that the plan's
// expectations name, and notes the lines that did not happen in the record
// and in each configuration they named.
void rcBenchApplyExpectations(const BenchPlan* plan, BenchRecord* record);

// Whether the failures are all expected ones (and there is one at least).
bool rcBenchAllExpected(const std::vector<BenchFailure>* failures);

// "expected: lost: load figures: driver crashed (line 2 of known.txt:
// softpipe crashes in feedback mode)" for each expected failure, joined by
// "; "; "flaky" in place of "expected" for a flake; empty when none was
// expected.
std::string rcBenchExpectedText(const std::vector<BenchFailure>* failures, const std::string& file);

// The short form a table's remark gives: "expected lost (line 2 of
// known.txt: softpipe crashes in feedback mode)", or empty.
std::string rcBenchExpectedRemark(const std::vector<BenchFailure>* failures, const std::string& file);

// What a report's answer says of the expectations: the configurations
// whose failures were expected, and each line that did not happen; none
// without --expect.
std::vector<std::string> rcBenchExpectationAnswer(const BenchRecord* record);
