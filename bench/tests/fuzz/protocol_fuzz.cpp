// The child's messages on arbitrary byte streams: the input goes down a pipe
// whose writing end is then closed, as when the child dies, and the reader
// takes messages until the stream ends or tears, decoding each with every
// decoder the benchmark has.
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "bench/program/run/protocol.h"
#include "tests/fuzz/scratch.h"

namespace {

// A pipe holds this much with no reader waiting; longer inputs are skipped.
const int kPipeBytes = 1 << 20;

template <size_t N>
bool terminated(const char (&field)[N]) {
    return std::memchr(field, '\0', N) != nullptr;
}

// A time the runner may take into its deadlines and figures.
bool clockTime(double ms) { return ms >= 0.0 && ms <= RC_BENCH_MAX_MESSAGE_MS; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int fds[2];
    if (pipe(fds) != 0) fuzz::fail("no pipe");
    int capacity = fcntl(fds[1], F_SETPIPE_SZ, kPipeBytes);
    if (capacity < 0) capacity = fcntl(fds[1], F_GETPIPE_SZ);
    if (size > static_cast<size_t>(capacity)) {
        close(fds[0]);
        close(fds[1]);
        return 0;
    }
    if (size > 0 && write(fds[1], data, size) != static_cast<ssize_t>(size)) fuzz::fail("short write to the pipe");
    close(fds[1]);

    BenchMessage message;
    size_t consumed = 0;
    while (rcBenchReadMessage(fds[0], &message)) {
        consumed += sizeof message.header + message.payload.size();
        fuzz::require(consumed <= size, "a message longer than the stream");
        fuzz::require(message.payload.size() == message.header.payloadBytes, "a payload of another size");
        WindowMessage window;
        if (rcBenchDecodeWindow(&message, &window))
            fuzz::require(terminated(window.renderer) && terminated(window.version) && terminated(window.swapControl),
                          "window text not terminated");
        FramesMessage head;
        std::vector<FrameSample> samples;
        if (rcBenchDecodeFrames(&message, &head, &samples)) {
            fuzz::require(samples.size() == static_cast<size_t>(message.header.value), "frames of another count");
            fuzz::require(clockTime(head.startupMs), "a start-up time no clock gives");
            for (const FrameSample& sample : samples)
                fuzz::require(clockTime(sample.wallMs) && clockTime(sample.cpuMs) &&
                                  (std::isnan(sample.gpuMs) || clockTime(sample.gpuMs)),
                              "a frame time no clock gives");
        }
        SegmentMessage segment;
        if (rcBenchDecodeSegment(&message, &segment))
            fuzz::require(clockTime(segment.wallMs) && clockTime(segment.cpuMs), "a segment time no clock gives");
        RgbImage picture;
        if (rcBenchDecodePixels(&message, &picture))
            fuzz::require(picture.width > 0 && picture.height > 0 &&
                              picture.pixels.size() == static_cast<size_t>(picture.width) * picture.height * 3,
                          "a picture whose pixels do not match its size");
        PictureMessage said;
        if (rcBenchDecodePicture(&message, &said))
            fuzz::require(terminated(said.note), "picture note not terminated");
        LoadMessage load;
        rcBenchDecodeLoad(&message, &load);
        double ownMs = 0.0;
        rcBenchDecodeOwn(&message, &ownMs);
        std::string why;
        if (rcBenchDecodeLost(&message, &why))
            fuzz::require(why.size() <= message.payload.size(), "a reason longer than its payload");
    }
    close(fds[0]);
    return 0;
}
