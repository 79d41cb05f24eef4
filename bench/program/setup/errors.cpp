#include "bench/program/setup/errors.h"

#include <cstdio>

const char* const rcBenchProgramName = "zarelloop-bench";

int rcBenchUsageError(const std::string& message) {
    std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", rcBenchProgramName, message.c_str(),
                 rcBenchProgramName);
    return 2;
}

int rcBenchError(int status, const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", rcBenchProgramName, message.c_str());
    return status;
}
