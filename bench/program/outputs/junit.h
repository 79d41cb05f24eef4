// The run as a JUnit XML report (--junit FILE), the form CI systems show
// without a plug-in: one <testcase> per configuration, failed for a failed
// picture, a lost figure, or a "slower" verdict or more work past
// --fail-on-slower, as the run decided them, with the figures in the case's
// <system-out>. An inconclusive paired verdict passes and says so. A case
// whose failures --expect all foresaw is skipped, with them as its message.
// Each case's time is its measuring's (the timed frames of its rounds, or
// its pairs' wall time), each suite's their sum, with the run's start and
// the machine's host name. In an interrupted run, each configuration the
// interruption cut short is an error case (type "interrupted"), with the
// figures it has.
#pragma once

#include <string>
#include <vector>

#include "bench/program/figures/run_record.h"

// The report's XML: for a run of rounds one <testsuite> per driver, for a
// paired run one suite of its own; each configuration a <testcase>, failed
// for each gate the run decided it fails (figures/decisions.h).
std::string rcBenchJunitXml(const BenchRecord* record);

// Writes the report; false with a one-line reason.
bool rcBenchWriteJunit(const std::string& file, const BenchRecord* record, std::string* error);
