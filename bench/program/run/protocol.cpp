/*
 * Carries messages over a pipe as a fixed header, then payloadBytes bytes: a writer sends both
 * from one buffer, and a reader takes the header first and sizes the payload from it. Each decoder
 * checks a message against one kind: the kind itself, the exact payload size, and for frames and
 * segments that every time is a clock's reading. Frames and segments are decoded into locals and
 * handed out only once every check passes, so a refused message leaves the caller's values as they
 * were.
 */
#include "bench/program/run/protocol.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

namespace {

// The largest payload a reader accepts: a million frames' samples.
const uint32_t maxPayload = sizeof(FramesMessage) + 1000000u * sizeof(FrameSample);

// Loops because a pipe write may take only part of the bytes; a signal retries, while any other
// error or a write of nothing ends with false.
bool writeAll(int fd, const char* bytes, size_t left) {
    while (left > 0) {
        ssize_t n = write(fd, bytes, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// Reads until size bytes have come: a read of 0 is the end of the stream, so a message cut short
// by a dying child gives false, not a part.
bool readAll(int fd, char* bytes, size_t size) {
    size_t got = 0;
    while (got < size) {
        ssize_t n = read(fd, bytes + got, size - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        got += static_cast<size_t>(n);
    }
    return true;
}

// Copies a payload of exactly the record's size into it.
template <typename Record>
bool decodeFixed(const BenchMessage* message, int32_t kind, Record* record) {
    // Both the kind and the size must match, so a payload a byte short or long is refused rather
    // than read past or copied in part.
    if (message->header.kind != kind || message->payload.size() != sizeof(Record)) return false;
    std::memcpy(record, message->payload.data(), sizeof(Record));
    return true;
}

// A time a clock could have given: the frame and segment times drive
// deadlines, loops and casts, so one that is not is refused whole.
bool clockTime(double ms) { return ms >= 0.0 && ms <= RC_BENCH_MAX_MESSAGE_MS; }

// N is deduced from the array, so a 128-byte field gets its zero at index 127, whatever the sender
// left there.
template <size_t N>
void terminate(char (&field)[N]) {
    field[N - 1] = '\0';
}

}  // namespace

void rcBenchCopyText(char* field, size_t size, const char* text) {
    if (size == 0) return;
    // snprintf cuts the text to size - 1 characters and ends it with a zero; a null text leaves
    // only the terminator.
    std::snprintf(field, size, "%s", text != nullptr ? text : "");
}

bool rcBenchWriteMessage(int fd, int32_t kind, int32_t config, int32_t value, const void* payload, size_t bytes) {
    // One buffer, so that a message is one write where the pipe allows.
    BenchMessageHeader header{kind, config, value, static_cast<uint32_t>(bytes)};
    // The header goes out as its raw bytes, so the writer and the reader must lay out
    // BenchMessageHeader alike.
    std::string buffer(reinterpret_cast<const char*>(&header), sizeof header);
    if (bytes > 0) buffer.append(static_cast<const char*>(payload), bytes);
    return writeAll(fd, buffer.data(), buffer.size());
}

bool rcBenchReadMessage(int fd, BenchMessage* message) {
    if (!readAll(fd, reinterpret_cast<char*>(&message->header), sizeof message->header)) return false;
    // The size is checked before anything is allocated, so a corrupt header cannot make the reader
    // reserve gigabytes.
    if (message->header.payloadBytes > maxPayload) return false;
    message->payload.assign(message->header.payloadBytes, 0);
    // An empty payload needs no read; otherwise every byte must come, or the message counts as
    // torn.
    return message->payload.empty() || readAll(fd, message->payload.data(), message->payload.size());
}

bool rcBenchDecodeWindow(const BenchMessage* message, WindowMessage* window) {
    if (!decodeFixed(message, RC_MSG_WINDOW, window)) return false;
    terminate(window->renderer);
    terminate(window->version);
    terminate(window->swapControl);
    terminate(window->device);
    terminate(window->vendor);
    return true;
}

bool rcBenchDecodeFrames(const BenchMessage* message, FramesMessage* head, std::vector<FrameSample>* samples) {
    // The sample count is the header's value, so a negative one is refused before the cast to
    // size_t would make it huge.
    if (message->header.kind != RC_MSG_FRAMES || message->header.value < 0) return false;
    const size_t count = static_cast<size_t>(message->header.value);
    // The count is bounded first so that the multiplication cannot overflow; then the payload must
    // be the head plus exactly count samples, 8 + 10 * 24 = 248 bytes for ten samples with 8-byte
    // doubles.
    if (count > (maxPayload - sizeof(FramesMessage)) / sizeof(FrameSample) ||
        message->payload.size() != sizeof(FramesMessage) + count * sizeof(FrameSample))
        return false;
    FramesMessage readHead;
    std::vector<FrameSample> read(count);
    std::memcpy(&readHead, message->payload.data(), sizeof readHead);
    if (count > 0) std::memcpy(read.data(), message->payload.data() + sizeof readHead, count * sizeof(FrameSample));
    if (!clockTime(readHead.startupMs)) return false;
    // NaN fails both comparisons in clockTime, so a NaN wall or CPU time is refused; only the GPU
    // time may be NaN.
    for (const FrameSample& sample : read)
        if (!clockTime(sample.wallMs) || !clockTime(sample.cpuMs) ||
            !(std::isnan(sample.gpuMs) || clockTime(sample.gpuMs)))
            return false;
    *head = readHead;
    *samples = std::move(read);
    return true;
}

bool rcBenchDecodePicture(const BenchMessage* message, PictureMessage* picture) {
    if (!decodeFixed(message, RC_MSG_PICTURE, picture)) return false;
    terminate(picture->note);
    return true;
}

bool rcBenchDecodeLoad(const BenchMessage* message, LoadMessage* load) {
    return decodeFixed(message, RC_MSG_LOAD, load);
}

bool rcBenchDecodeOwn(const BenchMessage* message, double* ownMs) { return decodeFixed(message, RC_MSG_OWN, ownMs); }

bool rcBenchDecodeLost(const BenchMessage* message, std::string* why) {
    // No size check: any payload is taken, and one without a zero is taken whole.
    if (message->header.kind != RC_MSG_LOST) return false;
    const std::vector<char>& payload = message->payload;
    *why = std::string(payload.begin(), std::find(payload.begin(), payload.end(), '\0'));
    return true;
}

bool rcBenchDecodeSegment(const BenchMessage* message, SegmentMessage* segment) {
    SegmentMessage read;
    if (!decodeFixed(message, RC_MSG_SEGMENT_DONE, &read) || !clockTime(read.wallMs) || !clockTime(read.cpuMs))
        return false;
    *segment = read;
    return true;
}

bool rcBenchDecodePixels(const BenchMessage* message, RgbImage* picture) {
    const int width = message->header.value;
    if (message->header.kind != RC_MSG_PIXELS || width <= 0) return false;
    // Each row holds width pixels of three bytes; the height follows from the payload, so width 4
    // with 36 bytes gives 3 rows.
    const size_t row = static_cast<size_t>(width) * 3;
    if (message->payload.empty() || message->payload.size() % row != 0) return false;
    picture->width = width;
    picture->height = static_cast<int>(message->payload.size() / row);
    picture->pixels.assign(message->payload.begin(), message->payload.end());
    return true;
}
