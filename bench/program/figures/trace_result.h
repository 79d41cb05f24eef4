// What --traces found of each configuration: the trace apitrace recorded
// of its frames, and each driver's replay of it, the checksum of the last
// frame's picture that piglit's replayer compares, and how that picture
// stands beside the configuration's reference picture.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bench/program/figures/result.h"
#include "bench/program/setup/configs.h"

// One driver's replay of a trace.
struct BenchTraceReplay {
    std::string driver;  // as --driver gave it; empty: the system's own choice
    std::string device;  // the device the traces file gives the expectation ("gl-mesa-llvmpipe")
    bool replayed = false;
    // The md5 of the last frame's pixels as the replayer computes it (32
    // hexadecimal digits); empty when the replay gave no picture.
    std::string checksum;
    double replayMs = 0.0;  // eglretrace's whole replay, start to end
    // The replayed picture against the configuration's reference picture;
    // RC_BENCH_NOT_VALIDATED where the trace does not end on the
    // reference's frame.
    int validation = RC_BENCH_NOT_VALIDATED;
    int worstDifference = 0;
    double overShare = 0.0;
    std::string why;  // why there is no checksum, or why the picture failed where not the difference
};

// One configuration's trace.
struct BenchTrace {
    std::string name;  // the configuration
    std::string file;  // NAME.trace, in the traces folder
    // Why the configuration is left out of the traces (it cannot be traced
    // faithfully); empty when it is traced.
    std::string leftOut;
    bool recorded = false;
    std::string why;  // why the recording failed
    long long bytes = 0;
    double recordMs = 0.0;  // the traced process, start to end
    int frames = 0;
    std::vector<BenchTraceReplay> replays;  // one per driver that started, in the planned order
};

// The file of the traces folder piglit's replayer reads.
extern const char* const rcBenchTracesFileName;

// What the traces file says of what no trace holds (the load figures).
extern const char* const rcBenchTracesUntraced;

// Why a configuration is left out of the traces (it cannot be traced
// faithfully); empty when it is traced.
std::string rcBenchTraceLeftOut(const BenchConfig* config);

// Whether a replay's checksum can go into the traces file as its device's
// expectation: the replay gave one, and its picture, where it was compared
// with the reference, passed.
bool rcBenchReplaySound(const BenchTraceReplay* replay);

// The checksum piglit's replayer gives a picture: the md5, in lower-case
// hexadecimal, of its pixels as the PNG file stores them (Pillow's
// Image.tobytes(): top row first, every channel of the file).
std::string rcBenchPictureChecksum(const std::vector<uint8_t>& pixels);

// The device a driver's expectations are named for, as the replayer's
// trace collections name them: "gl-", then the first word (run of
// letters and digits) of the GL's vendor and of its renderer, lower case:
// "VMware, Inc." and "llvmpipe (LLVM 15.0.6, 256 bits)" give
// gl-vmware-llvmpipe, "Mesa/X.org" and "llvmpipe ..." gl-mesa-llvmpipe. A
// string without a letter or digit is left out.
std::string rcBenchTraceDeviceName(const std::string& vendor, const std::string& renderer);
