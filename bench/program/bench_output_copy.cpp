/*
 * Swaps standard output for a temporary file between a begin and an end call, then puts the saved
 * descriptor back, echoes the captured text to the real output and returns it.
 */
#include "bench/program/bench_output_copy.h"

#include <unistd.h>

bool rcBeginOutputCopy(OutputCopy* copy) {
    std::fflush(stdout);
    copy->file = std::tmpfile();
    if (copy->file == nullptr) return false;
    copy->savedFd = dup(STDOUT_FILENO);
    if (copy->savedFd < 0 || dup2(fileno(copy->file), STDOUT_FILENO) < 0) {
        if (copy->savedFd >= 0) close(copy->savedFd);
        std::fclose(copy->file);
        *copy = OutputCopy{};
        return false;
    }
    return true;
}

std::string rcEndOutputCopy(OutputCopy* copy) {
    if (copy->file == nullptr) return "";
    // Flushing before dup2 sends text still in the stdio buffer into the file rather than to the
    // restored terminal.
    std::fflush(stdout);
    dup2(copy->savedFd, STDOUT_FILENO);
    close(copy->savedFd);
    std::string text;
    std::rewind(copy->file);
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, copy->file)) > 0) text.append(chunk, n);
    std::fclose(copy->file);
    *copy = OutputCopy{};
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
    return text;
}
