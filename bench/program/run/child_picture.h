// A drawing child's pictures: a frame drawn again and read back from the
// back buffer, compared with its reference picture, and written to a file.
#pragma once

#include <cstdint>
#include <string>

#include "app/app_context.h"
#include "base/rgb_image.h"
#include "bench/program/run/protocol.h"
#include "bench/program/setup/plan.h"

// Draws the frame of the state given once more into the back buffer
// without the swap, and reads it from there: what a swap leaves in the back
// buffer is undefined, and the front buffer of a window cannot be read back
// on every GLX driver (on Mesa's software one it reads black). Leaves
// app->state at *state.
RgbImage rcBenchRedrawPicture(AppContext* app, const CoasterState* state, int32_t nearHalf);

// Compares the picture with NAME.png of the plan's reference folder, into
// *result: the verdict, the worst difference and the share over the
// tolerance, and a note when the reference cannot be read or differs in size.
void rcBenchValidatePicture(const BenchPlan* plan, const char* name, const RgbImage* picture, PictureMessage* result);

// Writes a picture where the run keeps it; false with the reason (also
// printed) when it cannot.
bool rcBenchKeepPicture(const std::string& path, const RgbImage* picture, std::string* error);
