#include "bench/program/setup/errors.h"

#include <cstdio>

#include "bench/program/setup/options.h"

const char* const rcBenchProgramName = "zarelloop-bench";

std::string rcBenchErrorLine(const std::string& message) {
    std::string line = std::string(rcBenchProgramName) + ": ";
    for (char c : message) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (c == '\n') {
            line += "\\n";
        } else if (c == '\r') {
            line += "\\r";
        } else if (c == '\t') {
            line += "\\t";
        } else if (byte < 0x20 || byte == 0x7f) {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            line += escaped;
        } else {
            line += c;
        }
    }
    return line;
}

int rcBenchUsageError(const std::string& message) {
    std::fprintf(stderr, "%s\n\n%s", rcBenchErrorLine(message).c_str(), rcBenchUsage(rcBenchProgramName).c_str());
    return 2;
}

int rcBenchError(int status, const std::string& message) {
    std::fprintf(stderr, "%s\n", rcBenchErrorLine(message).c_str());
    return status;
}
