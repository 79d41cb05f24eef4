// How the run was started, as its outputs record it: the command line, the
// time and the machine.
#pragma once

#include <ctime>
#include <string>

// The command line as a shell would take it back: arguments with spaces or
// special characters in single quotes.
std::string rcBenchCommandLine(int argc, const char* const* argv);

// ISO 8601 in UTC: "2026-12-14T01:21:22Z".
std::string rcBenchUtcTime(std::time_t when);

// The machine's host name; "unknown" when it has none.
std::string rcBenchHostName();

// What a run records of itself beside what each result says of the GL
// (renderer, GL version, driver, platform, device): which run it is, what
// it measured, and the machine and program it ran on.
struct BenchRunFacts {
    // A random UUID (version 4), made when the run starts: the same on every
    // JSON line and history row of the run, so a run can be found again.
    std::string runId;
    std::string label;     // --label: what the run measured ("mesa-24.1-3fa2b1c"); empty: none
    std::string machine;   // --machine, or the host name
    std::string cpuModel;  // "AMD EPYC 7B13"; empty when the system does not say
    int cpuCores = 0;      // online processors; 0 when unknown
    std::string kernel;    // "Linux 6.1.0-18-amd64"
    std::string programVersion;
};

// A new random UUID version 4 ("3f2a...-4...-8..."), from /dev/urandom.
std::string rcBenchNewRunId();

// This machine's facts for a run: a new run id, the label and machine name
// given (an empty machine: the host name), the CPU, kernel and version.
BenchRunFacts rcBenchRunFacts(const std::string& label, const std::string& machine);
