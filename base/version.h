// The version of the programs, one number for the demo, the benchmark and
// their package.
#pragma once

const char* rcProgramVersion();
