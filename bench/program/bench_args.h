// The benchmark's command line.
#pragma once

#include <string>
#include <vector>

#include "bench/program/bench_configs.h"

enum { RC_BENCH_DEFAULT_FRAMES = 300, RC_BENCH_MAX_FRAMES = 1000000, RC_BENCH_MAX_SIDE = 8192 };

struct BenchArgs {
    bool help = false;
    bool list = false;
    bool validate = false;
    // The chosen configurations in table order, each once; all when --only is absent.
    std::vector<const BenchConfig*> configs;
    int frames = RC_BENCH_DEFAULT_FRAMES;
    bool framesGiven = false;
    int width = 320;
    int height = 200;
    bool sizeGiven = false;
    std::string jsonFile;    // empty: no JSON
    std::string pictureDir;  // empty: no pictures saved
};

// Reads argv[1 ...]. Options take their value as the next argument or after
// '=' (--frames=60). Returns false with a one-line reason in *error for an
// unknown option, a missing or malformed value, or an unknown configuration.
bool rcParseBenchArgs(int argc, const char* const* argv, BenchArgs* args, std::string* error);

// The usage text, naming the program as given.
std::string rcBenchUsage(const char* program);

// Reads a positive decimal number no larger than limit; nothing else may follow.
bool rcParseBenchCount(const char* text, int limit, int* value);
// Reads "WxH" with both sides in 1 .. RC_BENCH_MAX_SIDE.
bool rcParseBenchSize(const char* text, int* width, int* height);
