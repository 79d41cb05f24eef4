// The benchmark's command line on arbitrary argument vectors: the input split
// at its zero bytes, each piece one argument after the program's name.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/program/setup/options.h"
#include "bench/program/setup/errors.h"
#include "tests/fuzz/scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> arguments{"zarelloop-bench"};
    std::string piece;
    // Each zero byte ends an argument, so "a\0\0b" gives "a", "", "b" and empty arguments reach
    // the parser.
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            arguments.push_back(piece);
            piece.clear();
        } else {
            piece.push_back(static_cast<char>(data[i]));
        }
    }
    // Empty input adds nothing, leaving only the program name; otherwise the last piece is added
    // even when empty, so "a\0" gives "a" and "".
    if (size > 0) arguments.push_back(piece);
    std::vector<const char*> argv;
    // The pointers point into the strings in arguments, which stay unchanged until the parse ends;
    // the closing null matches the usual argv layout.
    for (const std::string& argument : arguments) argv.push_back(argument.c_str());
    argv.push_back(nullptr);

    BenchOptions options;
    std::string error;
    bool parsed = rcBenchParseOptions(static_cast<int>(arguments.size()), argv.data(), &options, &error);
    fuzz::require(parsed || !error.empty(), "a refused command line without a reason");
    // Checked on success too, when error may be empty.
    fuzz::require(rcBenchErrorLine(error).find('\n') == std::string::npos, "a reason printed on more than one line");
    if (parsed) {
        // Frames and repeat may be left unset and are only range-checked when present; width,
        // height and the time limit are always checked.
        fuzz::require(!options.frames || (*options.frames >= 1 && *options.frames <= RC_BENCH_MAX_FRAMES),
                      "frames out of range");
        fuzz::require(!options.repeat || (*options.repeat >= 1 && *options.repeat <= RC_BENCH_MAX_REPEAT),
                      "repeat out of range");
        fuzz::require(options.width >= 1 && options.width <= RC_BENCH_MAX_SIDE && options.height >= 1 &&
                          options.height <= RC_BENCH_MAX_SIDE,
                      "size out of range");
        fuzz::require(options.timeLimitS >= 1, "time limit out of range");
    }
    return 0;
}
