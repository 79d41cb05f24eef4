#include "bench/program/setup/errors.h"

#include <cstdio>

#include "bench/program/setup/options.h"

const char* const rcBenchProgramName = "zarelloop-bench";

int rcBenchUsageError(const std::string& message) {
    std::fprintf(stderr, "%s: %s\n\n%s", rcBenchProgramName, message.c_str(), rcBenchUsage(rcBenchProgramName).c_str());
    return 2;
}

int rcBenchError(int status, const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", rcBenchProgramName, message.c_str());
    return status;
}
