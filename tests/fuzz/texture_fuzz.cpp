// The texture-picture loaders on arbitrary file contents: any length, from
// empty to larger than the picture, read with every shape the demo asks for.
// No GL context is current, so the calls that specify the image do nothing;
// the reading, sizing, keying and freeing are the program's own.
#include <cstddef>
#include <cstdint>

#include "geometry/carriage_tables.h"
#include "geometry/texture_files.h"
#include "tests/fuzz/scratch.h"

namespace {

const char* const kPicture = "picture.raw";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::enterScratchFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::writeFile(kPicture, data, size);
    // The track (geometry/track_lists.cpp).
    fuzz::require(rcLoadTexture(kPicture, GL_RGB, GL_UNSIGNED_BYTE, 128, 128) == 1, "track picture not loaded");
    // The supports, white keyed out.
    fuzz::require(rcLoadTextureKeyed(kPicture, GL_RGB, 128, 128, 255, 255, 255) == 1, "support picture not loaded");
    // The two carriage models' pictures, keyed as geometry/carriage_model.cpp does.
    for (CarriageModel model : {RC_LEAD_CARRIAGE, RC_ORDINARY_CARRIAGE}) {
        CarriageTables tables = rcCarriageTables(model);
        fuzz::require(rcLoadTextureKeyed(kPicture, GL_RGB, tables.pictureWidth, tables.pictureHeight, 255, 255,
                                         255) == 1,
                      "carriage picture not loaded");
    }
    // The full-screen bands (app/full_screen.cpp).
    fuzz::require(rcLoadTexture(kPicture, GL_RGBA, GL_UNSIGNED_BYTE, 256, 128) == 1, "band picture not loaded");
    return 0;
}
