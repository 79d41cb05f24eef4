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
