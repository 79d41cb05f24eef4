// The reference-picture reader on arbitrary file contents.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/png_file.h"
#include "bench/program/setup/errors.h"
#include "tests/fuzz/scratch.h"

// The scratch folder is made and entered once per process, so each input's picture.png is written
// into the same fresh directory and replaced on every run.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::enterScratchFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::writeFile("picture.png", data, size);
    RgbImage image;
    std::string error;
    if (rcReadPng("picture.png", &image, &error)) {
        fuzz::require(image.width > 0 && image.height > 0, "a picture without pixels");
        // Three bytes per pixel with no row padding: a 4 by 2 picture must hold exactly 24 bytes.
        fuzz::require(image.pixels.size() == static_cast<size_t>(image.width) * image.height * 3,
                      "a picture whose pixels do not match its size");
    } else {
        fuzz::require(!error.empty() && rcBenchErrorLine(error).find('\n') == std::string::npos,
                      "a refusal without its one line");
    }
    return 0;
}
