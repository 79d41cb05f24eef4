// The note kept beside the reference pictures, on arbitrary text; a note
// read back from its own text must give the same figures.
#include <cstddef>
#include <cstdint>
#include <string>

#include "bench/program/setup/reference_info.h"
#include "bench/program/setup/errors.h"
#include "tests/fuzz/scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    ReferenceInfo info{};
    std::string error;
    if (!rcBenchParseReferenceInfo(text, &info, &error)) {
        fuzz::require(!error.empty() && rcBenchErrorLine(error).find('\n') == std::string::npos,
                      "a refusal without its one line");
        return 0;
    }
    ReferenceInfo again{};
    fuzz::require(rcBenchParseReferenceInfo(rcBenchReferenceInfoText(&info), &again, &error),
                  "a note's own text refused");
    fuzz::require(again.frames == info.frames && again.stepMs == info.stepMs, "a note's own text read otherwise");
    return 0;
}
