#include "bench/program/setup/errors.h"

#include <cstdio>

#include "base/diagnostics.h"
#include "bench/program/setup/options.h"

const char* const rcBenchProgramName = "zarelloop-bench";

std::string rcBenchErrorLine(const std::string& message) {
    return std::string(rcBenchProgramName) + ": " + rcPrintableText(message);
}

int rcBenchUsageError(const std::string& message) {
    std::fprintf(stderr, "%s\n\n%s", rcBenchErrorLine(message).c_str(), rcBenchUsage(rcBenchProgramName).c_str());
    return 2;
}

int rcBenchError(int status, const std::string& message) {
    std::fprintf(stderr, "%s\n", rcBenchErrorLine(message).c_str());
    return status;
}
