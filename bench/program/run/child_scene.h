// The scene a child draws: built once on the surface made current, and put
// back before each configuration to where every configuration starts.
#pragma once

#include <memory>

#include "app/app_context.h"
#include "base/frame_clock.h"
#include "bench/program/setup/configs.h"

// The scene on the surface just made current, as the program builds it at
// start-up; null when the track cannot be read. A window's frames end in a
// swap, an offscreen surface's in glFinish. Large (the feedback buffer alone
// is half a megabyte): on the heap.
std::unique_ptr<AppContext> rcBenchBuildScene(int width, int height, bool windowed);

// Puts the ride, the options and the clocks back to where every
// configuration starts: the state just after start-up (*base), the
// configuration's options, a fresh frame clock on the fixed-step ride clock
// *clock, the first depth-range half, and the window's viewport and
// projection (the antialiasing passes leave a jittered projection behind).
void rcBenchStartConfig(AppContext* app, const CoasterState* base, const BenchConfig* config, SteppingClock* clock);
