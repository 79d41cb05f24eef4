// What the process that runs a window size tells the benchmark as it goes:
// a stream of messages through a pipe, each a fixed header and a payload.
// The phase messages say what is running, so that when the process dies or
// hangs the benchmark knows which figure was lost.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/rgb_image.h"
#include "bench/program/figures/result.h"

enum BenchMessageKind : int32_t {
    RC_MSG_WINDOW = 1,   // payload WindowMessage; config -1
    RC_MSG_PHASE = 2,    // a phase of a configuration begins; value: BenchPhase
    RC_MSG_FRAMES = 3,   // payload FramesMessage, then value x FrameSample
    RC_MSG_PICTURE = 4,  // payload PictureMessage
    RC_MSG_LOAD = 5,     // payload LoadMessage
    RC_MSG_OWN = 6,      // payload double: the own work per frame in ms
    RC_MSG_LOST = 7,     // a phase gave no figure; value: BenchPhase; payload: the reason, text
    RC_MSG_DONE = 8,     // the configuration's work in this process is over
    // A side of a paired run (run/pairs.h) and the benchmark that drives it:
    RC_MSG_HELLO = 20,         // side: value = the pair protocol it speaks, first of all; then
                               // RC_MSG_WINDOW once its scene is built
    RC_MSG_SEGMENT_DONE = 22,  // side: payload SegmentMessage
    RC_MSG_PIXELS = 23,        // side: value = width, payload the RGB picture, top row first
    RC_CMD_SEGMENT = 30,       // benchmark: draw value frames
    RC_CMD_PICTURE = 31,       // benchmark: draw the present frame again and send it
    // benchmark: start the configuration again, draw up to frame value
    // (1-based) and send that frame's picture, as a round's --validate takes it
    RC_CMD_FRAME_PICTURE = 33,
    RC_CMD_QUIT = 32,
};

// The version of the paired run's protocol: both programs of a paired run
// must speak the same. 2: a side takes --platform and --device, and draws
// the picture of a given frame.
enum { RC_BENCH_PAIR_PROTOCOL = 2 };

// The descriptors a side of a pair reads the benchmark's commands from and
// writes its answers to, as the benchmark hands them over when it starts it.
enum {
    RC_BENCH_PAIR_IN_FD = 3,
    RC_BENCH_PAIR_OUT_FD = 4,
};

// The times of one segment of frames on one side of a pair.
struct SegmentMessage {
    double wallMs;  // the whole segment
    double cpuMs;   // the process's CPU time over it, every thread
};

struct BenchMessageHeader {
    int32_t kind;
    int32_t config;  // index into the process's configuration list; -1 for the window
    int32_t value;
    uint32_t payloadBytes;
};

struct WindowMessage {
    char renderer[128];
    char version[128];
    char swapControl[32];  // empty: no swap control
    int32_t swapInterval;  // -1: not known
    int32_t gpuTimer;      // the GL offers timer queries
    int32_t driverRunning; // the driver asked for is the one drawing
    double windowInitMs;
    char device[64];       // what the GL draws on: the X display, or the offscreen device
    int32_t accumulation;  // BenchAccumulation: where antialiasing sums its passes
    char vendor[64];       // GL_VENDOR
};

// Where the antialiasing passes are summed on a child's surface.
enum BenchAccumulation : int32_t {
    RC_BENCH_ACCUM_BUFFER = 0,    // the surface's accumulation buffer
    RC_BENCH_ACCUM_EMULATED = 1,  // textures and a shader in its place
    RC_BENCH_ACCUM_NONE = 2,      // neither: antialiasing cannot be drawn
};

struct FramesMessage {
    double startupMs;
};

// One timed frame: wall-clock, process CPU and GL time in ms (gpu NaN when unknown).
struct FrameSample {
    double wallMs;
    double cpuMs;
    double gpuMs;
};

struct PictureMessage {
    int32_t validation;  // BenchValidation
    int32_t worstDifference;
    double overShare;
    char note[160];
};

struct LoadMessage {
    int32_t triangles;
    float area;
};

// The longest time in ms a frame or segment message may carry: far beyond
// any time limit, even as CPU time summed over many threads, and short
// enough that a deadline reckoned from twenty such frames stays within the
// clock's range. A time that is negative, not a number or longer than this
// is no clock's reading: the message is refused.
constexpr double RC_BENCH_MAX_MESSAGE_MS = 1e10;

// Copies text into a fixed field, cut to fit and always terminated.
void rcBenchCopyText(char* field, size_t size, const char* text);

// Writes one message whole; false when the reader is gone.
bool rcBenchWriteMessage(int fd, int32_t kind, int32_t config, int32_t value, const void* payload, size_t bytes);

struct BenchMessage {
    BenchMessageHeader header;
    std::vector<char> payload;
};

// Reads one whole message; false at the end of the stream or on a torn one.
bool rcBenchReadMessage(int fd, BenchMessage* message);

// The payloads of a message read, each false unless the message is of its
// kind and its payload has exactly the size the kind gives it. Text fields
// come out terminated whatever the sender wrote. The frames and a segment
// are refused unless every time is from 0 to RC_BENCH_MAX_MESSAGE_MS (a
// frame's GPU time may also be NaN, unknown).
bool rcBenchDecodeWindow(const BenchMessage* message, WindowMessage* window);
bool rcBenchDecodeFrames(const BenchMessage* message, FramesMessage* head, std::vector<FrameSample>* samples);
bool rcBenchDecodePicture(const BenchMessage* message, PictureMessage* picture);
bool rcBenchDecodeLoad(const BenchMessage* message, LoadMessage* load);
bool rcBenchDecodeOwn(const BenchMessage* message, double* ownMs);
bool rcBenchDecodeSegment(const BenchMessage* message, SegmentMessage* segment);
// A picture of value pixels a row; false unless the payload holds whole rows.
bool rcBenchDecodePixels(const BenchMessage* message, RgbImage* picture);
// A lost figure's reason: the payload up to its first zero.
bool rcBenchDecodeLost(const BenchMessage* message, std::string* why);
