// The program's own work in a configuration's frames, timed apart from GL:
// the ride step, the scene pass's choice of track sections and levels, and
// the placement of every carriage, in every antialiasing pass when
// antialiasing is on, replayed from the same start for the same frames with
// the same options.
#pragma once

#include "app/app_context.h"

// The best of three replays of `frames` frames from *base, the ride moving
// stepMs a frame: ms per frame.
double rcBenchMeasureOwnWork(const CoasterState* base, const DisplayOptions* options, int frames, int stepMs);
