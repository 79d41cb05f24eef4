// Frames per second of the whole program frame (scene pass, swap, ride
// step) with the default options at 320 x 200 and 1280 x 720, the same at a
// range of train lengths, and a search for the number of carriages that
// halves the default frame rate. Needs an X display; run from the build
// directory or install the program, so the texture files are found. The
// window the micro-benchmarks share is 1280 x 720; on a screen too small
// for it the large case is skipped, saying so.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "app/app_context.h"
#include "app/frame_loop.h"
#include "bench/micro/micro_window.h"
#include "ride/ride_physics.h"

namespace {

struct SceneBench {
    AppContext* app = nullptr;
    int windowWidth = 0, windowHeight = 0;
};

// One started program in the shared window for the whole run.
SceneBench* sceneBench() {
    static SceneBench bench = [] {
        SceneBench b;
        if (!rcMicroBenchWindow(&b.windowWidth, &b.windowHeight)) return b;
        b.app = new AppContext;
        rcResetContext(b.app);
        b.app->state.windowWidth = 320;
        b.app->state.windowHeight = 200;
        rcInitTrack(&b.app->state);
        rcInit(b.app);
        return b;
    }();
    return &bench;
}

AppContext* prepare(benchmark::State& state, int width, int height, int lastCarriage) {
    SceneBench* bench = sceneBench();
    if (bench->app == nullptr) {
        state.SkipWithError("no GL window (is DISPLAY set?)");
        return nullptr;
    }
    if (width > bench->windowWidth || height > bench->windowHeight) {
        const std::string reason = "skipped: the screen holds only a " + std::to_string(bench->windowWidth) + " x " +
                                   std::to_string(bench->windowHeight) + " window";
        state.SkipWithError(reason.c_str());
        return nullptr;
    }
    AppContext* app = bench->app;
    app->options = rcDefaultOptions();
    app->options.lastCarriage = lastCarriage;
    rcReshape(app, width, height);
    return app;
}

// Frames per second from the median frame time over at least the given
// time (and at least nine frames), after a short warm-up. The frame time is
// wall-clock time, which other programs on the machine disturb; the median
// keeps the figure steadier, and the carriage search below takes the middle
// of three such figures for the same reason.
double measureFramesPerSecond(AppContext* app, double seconds) {
    for (int i = 0; i < 3; ++i) rcFrame(app);
    auto now = [] {
        timespec t{};
        clock_gettime(CLOCK_MONOTONIC, &t);
        return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
    };
    std::vector<double> times;
    double elapsed = 0;
    while (elapsed < seconds || times.size() < 9) {
        const double start = now();
        rcFrame(app);
        const double t = now() - start;
        times.push_back(t);
        elapsed += t;
    }
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    return 1.0 / times[times.size() / 2];
}

void runFrames(benchmark::State& state, AppContext* app) {
    for (auto _ : state) rcFrame(app);
    state.SetItemsProcessed(state.iterations());  // items per second = frames per second
}

void BM_SceneDefault(benchmark::State& state) {
    AppContext* app = prepare(state, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), 0);
    if (app != nullptr) runFrames(state, app);
}
BENCHMARK(BM_SceneDefault)->Args({320, 200})->Args({1280, 720})->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SceneCarriages(benchmark::State& state) {
    AppContext* app = prepare(state, 320, 200, static_cast<int>(state.range(0)));
    if (app != nullptr) runFrames(state, app);
}
BENCHMARK(BM_SceneCarriages)
    ->Arg(0)->Arg(3)->Arg(10)->Arg(30)->Arg(100)->Arg(300)->Arg(1000)
    ->Unit(benchmark::kMillisecond)->UseRealTime();

// The frame time grows by the same amount with every carriage (one frame
// evaluation, one matrix and one list call each), so the count that halves
// the frame rate is the default frame time over that amount. The amount is
// measured across a long train, where it stands well clear of the noise of
// a busy machine, on one still picture (the ride at its start, paused); then
// the train of the predicted length is measured to check the prediction
// (halvedRatio: default rate over the rate with that train, ideally 2).
void BM_SceneCarriagesThatHalveTheFrameRate(benchmark::State& state) {
    AppContext* app = prepare(state, 320, 200, 0);
    if (app == nullptr) return;
    // The argument chooses textured (1) or plain (0) carriages.
    app->options.texturedCarriages = static_cast<int32_t>(state.range(0));
    app->options.paused = 1;
    app->state.param = app->state.paramInitial;
    rcInitRide(&app->state, &app->options);
    auto rateWith = [&](int lastCarriage) {
        app->options.lastCarriage = lastCarriage;
        double rates[3];
        for (double& rate : rates) rate = measureFramesPerSecond(app, 1.0);
        std::sort(rates, rates + 3);
        return rates[1];
    };
    const int longTrain = 400;
    for (auto _ : state) {
        const double base = rateWith(0);
        const double slow = rateWith(longTrain);
        const double perCarriage = (1.0 / slow - 1.0 / base) / longTrain;
        const int extra = perCarriage > 0 ? static_cast<int>(1.0 / base / perCarriage + 0.5) : 0;
        state.counters["defaultFps"] = base;
        state.counters["usPerCarriage"] = perCarriage * 1e6;
        // The lead carriage plus the extra ones.
        state.counters["carriages"] = extra + 1;
        state.counters["halvedRatio"] = base / rateWith(extra);
    }
    app->options = rcDefaultOptions();
}
BENCHMARK(BM_SceneCarriagesThatHalveTheFrameRate)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
