// The benchmark's result record, its table row and its JSON line.
#pragma once

#include <cstdint>
#include <string>

#include "bench/program/bench_stats.h"

enum BenchValidation : int32_t {
    RC_BENCH_NOT_VALIDATED = 0,
    RC_BENCH_PASS = 1,
    RC_BENCH_FAIL = 2,
};

// What one configuration's run found. A plain record of fixed size: the
// process that ran the configuration hands it over through a pipe as bytes.
struct BenchResult {
    char name[32];
    char renderer[128];  // GL_RENDERER
    char version[128];   // GL_VERSION
    int32_t width;
    int32_t height;
    int32_t frames;
    int32_t stepMs;       // the ride clock's step per frame
    double windowInitMs;  // opening this size's window and building the scene (once per size)
    double startupMs;     // from the configuration's set-up to the end of its first frame
    FrameStats stats;     // over the timed frames after the first (all of them when there is one)
    int32_t triangles;    // the feedback parser's count for the last frame
    float area;           // square pixels, the same frame
    double ownWorkMs;     // ride step, culling and carriage placement per frame, timed apart
    int32_t validation;   // BenchValidation
    int32_t worstDifference;  // largest difference of one colour channel, 0 .. 255
    double overShare;         // share of pixels with a channel difference above the tolerance
    char validationNote[160]; // why a validation failed, when not the difference
};

// Copies text into a fixed field, cut to fit and always terminated.
void rcBenchCopyText(char* field, size_t size, const char* text);

double rcBenchDepthComplexity(const BenchResult* result);
double rcBenchMegapixels(const BenchResult* result);
// ownWorkMs as a share of the median frame time (0 when there is no median).
double rcBenchOwnShare(const BenchResult* result);

// The header line and one aligned row of the table (no line end).
std::string rcBenchTableHeader(bool validating);
std::string rcBenchTableRow(const BenchResult* result, bool validating);
// One JSON object on one line (no line end).
std::string rcBenchJsonLine(const BenchResult* result);
// A JSON string literal with the needed escapes.
std::string rcJsonString(const char* text);
