// The benchmark's one-line messages on standard error.
#pragma once

#include <string>

// The program's name, as its messages begin.
extern const char* const rcBenchProgramName;

// The line a message is printed as, without its line end:
// "zarelloop-bench: message", with every control character the message
// carries from outside (a line break in an argument or a file name) written
// as \n, \r, \t or \xNN, so that it stays one line.
std::string rcBenchErrorLine(const std::string& message);

// A bad argument: the message and a pointer to --help, on standard error
// (the usage text itself would bury the one line that matters).
// Returns the exit status for it, RC_BENCH_EXIT_USAGE.
int rcBenchUsageError(const std::string& message);

// A problem that ends the run or spoils its outputs: one line on standard
// error, "zarelloop-bench: message". Returns status, for the caller to end with.
int rcBenchError(int status, const std::string& message);
