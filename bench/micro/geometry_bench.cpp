// Cost of compiling the scene's display lists at start-up: the track and
// supports alone, and everything (track, terrain, sky, both carriages); plus
// the GL-free sampling of the whole track. Run from the build directory, or
// install the programs, so the texture files are found.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/micro/micro_window.h"
#include "geometry/carriage_model.h"
#include "geometry/terrain.h"
#include "geometry/track_lists.h"
#include "platform/gl.h"
#include "render/scene.h"

namespace {

// The shared window's context for the whole run; 0 when no display.
int rcBenchContext() {
    int width = 0, height = 0;
    return rcMicroBenchWindow(&width, &height);
}

void rcDeleteTextureLists(TrackLists* lists) {
    if (lists->trackTextureList != 0) glDeleteLists(lists->trackTextureList, 1);
    if (lists->supportTextureList != 0) glDeleteLists(lists->supportTextureList, 1);
}

void rcBenchBuildTrackLists(benchmark::State& bench) {
    if (!rcBenchContext()) {
        bench.SkipWithError("no GL context (is DISPLAY set?)");
        return;
    }
    for (auto _ : bench) {
        CoasterState state{};
        TrackLists lists{};
        rcInitTrack(&state);
        if (!rcBuildTrackLists(&state, &lists)) {
            bench.SkipWithError("building the track lists failed");
            return;
        }
        glFinish();
        bench.PauseTiming();
        rcDeleteTrackLists(&state, &lists);
        rcDeleteTextureLists(&lists);
        bench.ResumeTiming();
    }
}
BENCHMARK(rcBenchBuildTrackLists)->Unit(benchmark::kMillisecond);

// Everything rcInit compiles from the geometry builders, in its order.
void rcBenchBuildAllLists(benchmark::State& bench) {
    if (!rcBenchContext()) {
        bench.SkipWithError("no GL context (is DISPLAY set?)");
        return;
    }
    auto grid = std::make_unique<TerrainGrid>();
    for (auto _ : bench) {
        CoasterState state{};
        TrackLists lists{};
        SceneObjects objects{};
        rcInitTrack(&state);
        if (!rcBuildTrackLists(&state, &lists)) {
            bench.SkipWithError("building the track lists failed");
            return;
        }
        rcMakeTerrain(grid.get());
        objects.sky = rcBuildSkyObject();
        objects.terrain = rcBuildTerrainObject(grid.get());
        objects.leadCarriage = rcBuildCarriageObject(RC_LEAD_CARRIAGE);
        objects.carriage = rcBuildCarriageObject(RC_ORDINARY_CARRIAGE);
        glFinish();
        bench.PauseTiming();
        rcDeleteTrackLists(&state, &lists);
        rcDeleteTextureLists(&lists);
        glDeleteLists(objects.sky.list, 1);
        glDeleteLists(objects.terrain.list, 1);
        for (const ObjectRecord* carriage : {&objects.leadCarriage, &objects.carriage}) {
            glDeleteLists(carriage->list, 1);
            glDeleteLists(carriage->texturedList, 1);
        }
        bench.ResumeTiming();
    }
}
BENCHMARK(rcBenchBuildAllLists)->Unit(benchmark::kMillisecond);

// The numbers behind the track lists without GL: sampling every section and
// computing its ribbon at all four levels, and every support panel.
void rcBenchComputeTrackGeometry(benchmark::State& bench) {
    CoasterState state{};
    rcInitTrack(&state);
    const float t0 = state.paramStart;
    const float t1 = state.paramEnd;
    const float h = (t1 - t0) / static_cast<float>(state.numSections);
    const float hs = (t1 - t0) / static_cast<float>(state.numSupports);
    std::vector<float> samples;
    for (auto _ : bench) {
        for (int k = 0; k < state.numSections; ++k) {
            const float ta = static_cast<float>(k) * h + t0;
            samples.clear();
            rcSampleSection(&state, &samples, ta, ta + h);
            samples.push_back(ta + h);
            for (int level = 0; level < RC_LEVELS; ++level) {
                benchmark::DoNotOptimize(
                    rcComputeRibbon(&state, samples, RC_TRACK_HALF_WIDTH, level == RC_SHADOW_LEVEL));
            }
        }
        for (int j = 0; j < state.numSupports; ++j) {
            for (int level = 0; level < RC_LEVELS; ++level) {
                benchmark::DoNotOptimize(rcComputeSupportPanel(&state, static_cast<float>(j) * hs + t0,
                                                               level == RC_SHADOW_LEVEL));
            }
        }
    }
}
BENCHMARK(rcBenchComputeTrackGeometry)->Unit(benchmark::kMicrosecond);

}  // namespace
