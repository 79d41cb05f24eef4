/*
 * Formats the program's one-line error messages with its name in front, prints them to standard
 * error, and hands back the exit status the caller should end with.
 */
#include "bench/program/setup/errors.h"

#include <cstdio>

#include "base/diagnostics.h"
#include "bench/program/setup/exit_status.h"

const char* const rcBenchProgramName = "zarelloop-bench";

std::string rcBenchErrorLine(const std::string& message) {
    return std::string(rcBenchProgramName) + ": " + rcPrintableText(message);
}

int rcBenchUsageError(const std::string& message) {
    std::fprintf(stderr, "%s\nTry '%s --help' for more information.\n", rcBenchErrorLine(message).c_str(),
                 rcBenchProgramName);
    return RC_BENCH_EXIT_USAGE;
}

int rcBenchError(int status, const std::string& message) {
    std::fprintf(stderr, "%s\n", rcBenchErrorLine(message).c_str());
    return status;
}
