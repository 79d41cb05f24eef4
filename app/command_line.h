// The demo's command line: --help and --version answer and end the program;
// every other argument is ignored, so the ride starts as it always has.
#pragma once

#include <string>

enum DemoRequest { RC_DEMO_RUN, RC_DEMO_HELP, RC_DEMO_VERSION };

// What argv[1 ...] asks for: the first --help or --version, else the ride.
DemoRequest rcReadDemoArguments(int argc, const char* const* argv);

// The text printed for --help and for --version, each ending in a newline.
std::string rcDemoHelpText();
std::string rcDemoVersionText();
