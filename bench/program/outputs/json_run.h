// A run read back from its JSON lines (--json), as far as the history keeps
// it: so that a run the history did not take (its server was down) can be
// added afterwards (--import), with the rows the run itself would have
// written (rcBenchHistoryRun on the record read back). Figures come back at
// the precision the lines keep them (a ten-thousandth of a millisecond).
#pragma once

#include <string>

#include "bench/program/figures/run_record.h"

// Fills *record from the lines' text: the run's facts, start time and
// command line, and its results (a run of rounds) or paired results. False
// with a one-line reason, source naming the file, for text that is not the
// JSON lines of one finished run of this program: not JSON objects of a
// run, of a newer format, without a run id (an older format), lines of
// different runs mixed, or an interrupted run.
bool rcBenchParseRunRecord(const std::string& text, const std::string& source, BenchRecord* record,
                           std::string* error);
