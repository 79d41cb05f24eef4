#include "bench/program/run/protocol.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

namespace {

// The largest payload a reader accepts: a million frames' samples.
const uint32_t maxPayload = sizeof(FramesMessage) + 1000000u * sizeof(FrameSample);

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

}  // namespace

const char* rcBenchPhaseName(int32_t phase) {
    switch (phase) {
        case RC_PHASE_TIMING: return "timings";
        case RC_PHASE_PICTURE: return "picture";
        case RC_PHASE_OWN: return "own work";
        case RC_PHASE_LOAD: return "load figures";
        default: return "figures";
    }
}

void rcBenchCopyText(char* field, size_t size, const char* text) {
    if (size == 0) return;
    std::snprintf(field, size, "%s", text != nullptr ? text : "");
}

bool rcBenchWriteMessage(int fd, int32_t kind, int32_t config, int32_t value, const void* payload, size_t bytes) {
    // One buffer, so that a message is one write where the pipe allows.
    BenchMessageHeader header{kind, config, value, static_cast<uint32_t>(bytes)};
    std::string buffer(reinterpret_cast<const char*>(&header), sizeof header);
    if (bytes > 0) buffer.append(static_cast<const char*>(payload), bytes);
    return writeAll(fd, buffer.data(), buffer.size());
}

bool rcBenchReadMessage(int fd, BenchMessage* message) {
    if (!readAll(fd, reinterpret_cast<char*>(&message->header), sizeof message->header)) return false;
    if (message->header.payloadBytes > maxPayload) return false;
    message->payload.assign(message->header.payloadBytes, 0);
    return message->payload.empty() || readAll(fd, message->payload.data(), message->payload.size());
}
