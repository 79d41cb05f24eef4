// What a run leaves behind besides the terminal and the JSON lines: its rows
// in the history (--history FILE) and its results page (--report DIR).
#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "bench/program/bench_history.h"
#include "bench/program/bench_page.h"
#include "bench/program/bench_report.h"

// Facts of the run that no result record holds.
struct PublishInfo {
    std::string commandLine;
    std::string time;          // when the run started, ISO 8601 UTC
    std::string driver;        // the GL driver the run used
    std::string swapInterval;  // the swap interval in force, as the header line says it
    std::string referenceDir;  // with validate: where NAME.png references are
    bool validate = false;
};

// The command line as a shell would take it back: arguments with spaces or
// special characters in single quotes.
std::string rcCommandLine(int argc, const char* const* argv);
std::string rcUtcTime(std::time_t when);

// The history's row for one result.
HistoryRow rcHistoryRow(const BenchResult* result, const std::string& driver);

// Where the last frame of a configuration is written, inside the page's folder.
std::string rcPicturePath(const std::string& reportDir, const std::string& name);

// Makes DIR and the folders the running processes write into.
bool rcPrepareReportDir(const std::string& dir, std::string* error);

// The page record of a run: the header, the table as the terminal shows it,
// and per configuration its frame times and the pictures found in dir. With
// validate, writes the reference and the difference picture beside the
// last frame.
ResultsPage rcResultsPageFor(const std::string& dir, const std::vector<BenchResult>* results,
                             const PublishInfo* info);

// Writes DIR/index.html whole or not at all (a temporary file renamed).
bool rcWriteResultsPage(const std::string& dir, const ResultsPage* page, std::string* error);
