// Cost of one ride step with its camera update, and of the start-up
// measurement of the track.
#include <benchmark/benchmark.h>

#include "base/display_options.h"
#include "ride/camera.h"
#include "ride/coaster_state.h"
#include "ride/ride_physics.h"

namespace {

void rcStartRide(CoasterState* state, const DisplayOptions* options) {
    rcInitTrack(state);
    state->windowWidth = 320;
    state->windowHeight = 200;
    rcInitCamera(state);
    state->param = state->paramInitial;
    rcInitRide(state, options);
}

// One step at a 60 Hz frame time; the train laps the track during the run.
void rcBenchAdvanceRide(benchmark::State& bench) {
    DisplayOptions options = rcDefaultOptions();
    options.onBoardView = static_cast<int32_t>(bench.range(0));
    options.lastCarriage = 3;
    options.rideCarriage = options.onBoardView ? 2 : 0;
    CoasterState state{};
    rcStartRide(&state, &options);
    state.timeStep = 1.0f / 60.0f;
    for (auto _ : bench) {
        rcAdvanceRide(&state, &options);
        benchmark::DoNotOptimize(state.camera.modelview);
    }
    bench.SetLabel(options.onBoardView ? "on-board view, seat 2" : "chase view");
}
BENCHMARK(rcBenchAdvanceRide)->Arg(0)->Arg(1);

void rcBenchInitRide(benchmark::State& bench) {
    DisplayOptions options = rcDefaultOptions();
    CoasterState state{};
    rcStartRide(&state, &options);
    for (auto _ : bench) {
        state.param = state.paramInitial;
        rcInitRide(&state, &options);
        benchmark::DoNotOptimize(state.trackLength);
    }
}
BENCHMARK(rcBenchInitRide);

}  // namespace
