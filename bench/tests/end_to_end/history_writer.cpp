// bench-history-writer: writes made-up runs into a benchmark history through
// the history functions the benchmark uses, and reads a history back, so
// that a test can have many writers at once without measuring frames.
//
// bench-history-writer --history LOCATION --machine NAME --runs N [--rows K]
//   appends N runs of K rows (configurations c0 .. cK-1; K defaults to 3)
//   and prints how long a write took;
//   with --level MS: each row's median is MS (times 1.5 for each further
//   configuration) with a relative noise of --noise SHARE (default 0.01),
//   and from the run --step-at N on (0-based) it is --step SHARE higher,
//   the runs labelled build-0, build-1, ..., and their GL version changing
//   from "4.5 Mesa 24.0" to "4.5 Mesa 24.1" at --driver-at N;
//   with --daily, the runs a day apart, the newest a day before now, as a
//   nightly job's (else a minute apart on 2026-01-01);
// bench-history-writer --history LOCATION --read --rows K
//   prints the runs, rows and machines it holds, and fails unless every
//   run has exactly K rows.
// --retry-waits MS[,MS...] replaces the waits before a server's passing
// failure is tried again (none: 0), so a test of giving up stays short.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <set>
#include <string>

#include "bench/program/outputs/history.h"

namespace {

// A planted series: a level, its noise, and a step.
struct Planted {
    double level = 0.0;  // 0: the old made-up medians, rising by 0.1 ms a run
    double noise = 0.01;
    int stepAt = -1;
    double step = 0.0;
    int driverAt = -1;
    bool daily = false;
    int runs = 0;  // of the writer's, with --daily: the newest is dated a day before now
};

// Noise of unit spread from a fixed sequence (the sum of four uniform draws).
double noiseDraw(uint64_t* state) {
    double sum = 0.0;
    for (int k = 0; k < 4; ++k) {
        *state = *state * 6364136223846793005ull + 1442695040888963407ull;
        sum += static_cast<double>(*state >> 11) / 9007199254740992.0 - 0.5;
    }
    return sum * 1.7320508075688772;
}

HistoryRun madeUpRun(const std::string& machine, int index, int rows, const Planted* planted, uint64_t* state) {
    HistoryRun run;
    char time[32];
    if (planted->daily) {
        const std::time_t when = std::time(nullptr) - static_cast<std::time_t>(planted->runs - index) * 86400;
        std::tm utc{};
        gmtime_r(&when, &utc);
        std::strftime(time, sizeof time, "%Y-%m-%dT%H:%M:%SZ", &utc);
    } else {
        std::snprintf(time, sizeof time, "2026-01-01T%02d:%02d:00Z", index / 60 % 24, index % 60);
    }
    run.time = time;
    run.commandLine = "bench-history-writer";
    run.machine = machine;
    if (planted->level > 0.0) run.label = "build-" + std::to_string(index);
    for (int k = 0; k < rows; ++k) {
        HistoryRow row;
        row.renderer = "llvmpipe (made up)";
        row.glVersion = "4.5";
        row.driver = "llvmpipe";
        row.configuration = k == 0 ? "default" : "c" + std::to_string(k);
        row.width = 320;
        row.height = 200;
        row.frames = 100;
        row.medianMs = 2.0 + 0.1 * index + 0.5 * k;
        if (planted->level > 0.0) {
            row.medianMs = planted->level * (1.0 + 0.5 * k) * (1.0 + planted->noise * noiseDraw(state));
            if (planted->stepAt >= 0 && index >= planted->stepAt) row.medianMs *= 1.0 + planted->step;
            row.glVersion = planted->driverAt >= 0 && index >= planted->driverAt ? "4.5 Mesa 24.1" : "4.5 Mesa 24.0";
        }
        row.worstMs = 3 * row.medianMs;
        row.p95Ms = 1.5 * row.medianMs;
        row.fps = 1000.0 / row.medianMs;
        row.score = static_cast<int>(10000.0 / row.medianMs);
        run.rows.push_back(row);
    }
    return run;
}

int readBack(const std::string& location, int rows) {
    HistoryOptions options;
    std::vector<HistoryPoint> points;
    std::string message;
    if (rcBenchReadHistory(location, &options, &points, &message) != RC_HISTORY_OK) {
        std::fprintf(stderr, "bench-history-writer: %s\n", message.c_str());
        return 1;
    }
    std::map<int64_t, int> perRun;
    std::set<std::string> machines;
    for (const HistoryPoint& p : points) {
        ++perRun[p.runId];
        machines.insert(p.machine);
    }
    int torn = 0;
    for (const auto& run : perRun) torn += run.second != rows;
    std::printf("runs %zu rows %zu machines %zu torn %d\n", perRun.size(), points.size(), machines.size(), torn);
    return torn == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::string location, machine = "writer";
    int runs = 1, rows = 3;
    Planted planted;
    bool read = false;
    HistoryOptions options;
    options.tell = [](const std::string& line) { std::fprintf(stderr, "bench-history-writer: %s\n", line.c_str()); };
    for (int i = 1; i < argc; ++i) {
        const bool more = i + 1 < argc;
        if (std::strcmp(argv[i], "--history") == 0 && more) location = argv[++i];
        else if (std::strcmp(argv[i], "--machine") == 0 && more) machine = argv[++i];
        else if (std::strcmp(argv[i], "--runs") == 0 && more) runs = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--rows") == 0 && more) rows = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--read") == 0) read = true;
        else if (std::strcmp(argv[i], "--retry-waits") == 0 && more) {
            options.retryWaitsMs.clear();
            for (const char* at = argv[++i]; *at != '\0';) {
                char* end = nullptr;
                const long wait = std::strtol(at, &end, 10);
                if (end == at || wait < 0 || wait > 60000) return 2;
                if (wait > 0) options.retryWaitsMs.push_back(static_cast<int>(wait));
                at = *end == ',' ? end + 1 : end;
                if (*end != ',' && *end != '\0') return 2;
            }
        }
        else if (std::strcmp(argv[i], "--level") == 0 && more) planted.level = std::atof(argv[++i]);
        else if (std::strcmp(argv[i], "--noise") == 0 && more) planted.noise = std::atof(argv[++i]);
        else if (std::strcmp(argv[i], "--step-at") == 0 && more) planted.stepAt = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--step") == 0 && more) planted.step = std::atof(argv[++i]);
        else if (std::strcmp(argv[i], "--driver-at") == 0 && more) planted.driverAt = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--daily") == 0) planted.daily = true;
        else {
            std::fprintf(stderr, "usage: bench-history-writer --history LOCATION (--machine NAME --runs N | --read)"
                                 " [--rows K] [--retry-waits MS[,MS...]]\n");
            return 2;
        }
    }
    if (location.empty() || rows < 1) return 2;
    planted.runs = runs;
    if (read) return readBack(location, rows);

    double totalMs = 0.0;
    uint64_t state = 12345;
    for (int i = 0; i < runs; ++i) {
        HistoryRun run = madeUpRun(machine, i, rows, &planted, &state);
        int64_t id = 0;
        std::string message;
        auto start = std::chrono::steady_clock::now();
        HistoryError error = rcBenchAppendHistory(location, &options, &run, &id, &message);
        totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (error != RC_HISTORY_OK) {
            std::fprintf(stderr, "bench-history-writer: %s\n", message.c_str());
            return 1;
        }
    }
    std::printf("%s: %d runs written, %.2f ms a write\n", machine.c_str(), runs, totalMs / runs);
    return 0;
}
