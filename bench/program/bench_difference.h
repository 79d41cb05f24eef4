// The difference picture of a validation: where the last frame differs from
// its reference by more than the tolerance.
#pragma once

#include "bench/program/bench_image.h"

// A picture of the reference's size: every pixel with a colour channel more
// than tolerance away from the reference is pure red; every other pixel is
// the reference in grey, dimmed, so the red stands out and the scene still
// shows where it is. Where the two pictures differ in size, the pixels
// outside the picture count as differing.
RgbImage rcDifferenceImage(const RgbImage* picture, const RgbImage* reference, int tolerance);
