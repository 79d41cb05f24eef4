/*
 * Times only the CPU side of a configuration's frames. For each frame, and once per antialiasing
 * pass, it chooses a section for every track section and builds the matrix of each shown carriage,
 * then advances the ride by stepMs. Each of three replays starts from fresh copies of *base and
 * *options, so the caller's state is left untouched. The fastest replay's time per frame is
 * returned.
 */
#include "bench/program/run/own_work.h"

#include "app/antialias.h"
#include "bench/program/run/child_clock.h"
#include "render/carriages.h"
#include "render/scene.h"
#include "ride/camera.h"
#include "ride/ride_physics.h"
#include "ride/track_curve.h"

namespace {

// Where the replay's results go, so it cannot be optimised away.
volatile float sinkFloat = 0.0f;

}  // namespace

double rcBenchMeasureOwnWork(const CoasterState* base, const DisplayOptions* options, int frames, int stepMs) {
    const int passes = options->antialias ? RC_JITTER_PASSES : 1;
    double best = 0.0;
    for (int replay = 0; replay < 3; ++replay) {
        CoasterState state = *base;
        DisplayOptions opts = *options;
        // The frame and camera are placed from the copy before the clock starts, so this setup is
        // not timed.
        rcTrackFrame(&state, state.param, &state.frame);
        rcUpdateCamera(&state, state.param, &state.camera, &opts);
        float chosen = 0.0f;
        BenchSteadyClock::time_point start = BenchSteadyClock::now();
        for (int frame = 0; frame < frames; ++frame) {
            for (int pass = 0; pass < passes; ++pass) {
                for (int g = 0; g < state.numSections; ++g) {
                    const SectionChoice choice = rcChooseSection(&state, &opts, g);
                    // Only drawn sections add their level and colour level, which gives the choice
                    // a result that ends in sinkFloat.
                    if (choice.drawn) chosen += static_cast<float>(choice.level + choice.levelColour);
                }
                if (opts.showCarriages) {
                    // The bound is inclusive: lastCarriage 3 places four carriages.
                    for (int k = 0; k <= opts.lastCarriage; ++k) {
                        TrackFrame placed;
                        float matrix[16];
                        rcTrackFrame(&state, rcCarriageParam(&state, k), &placed);
                        rcCarriageMatrix(&placed, matrix);
                        chosen += matrix[0];
                    }
                }
            }
            // The first frame advances by zero time and the rest by stepMs each: with stepMs 20,
            // each later frame moves the ride 0.02 s.
            state.timeStep = frame == 0 ? 0.0f : static_cast<float>(stepMs) / 1000.0f;
            rcAdvanceRide(&state, &opts);
        }
        // This is the mean for the replay: for example, 50 ms over 100 frames gives 0.5 ms.
        double ms = rcBenchMsBetween(start, BenchSteadyClock::now()) / frames;
        // Kept, so the compiler cannot drop the work whose result goes nowhere else.
        sinkFloat = chosen;
        // The first replay seeds best, and later ones replace it only when faster, so the minimum
        // of the three is returned.
        if (replay == 0 || ms < best) best = ms;
    }
    return best;
}
