/*
 * Draws a round's progress on standard error: on a terminal a counter rewritten in place after a
 * carriage return, otherwise the name, then dots. Each call flushes, so the line shows while the
 * frames run.
 */
#include "bench/program/run/progress.h"

#include <cstdio>

void rcBenchProgressStart(BenchProgress* progress) {
    if (!progress->terminal) std::fprintf(stderr, "%s ", progress->name.c_str());
    std::fflush(stderr);
}

void rcBenchProgressUpdate(BenchProgress* progress, int done) {
    if (progress->terminal) {
        // 100LL keeps the product in 64 bits; the counter is redrawn only when the whole percent
        // changes: 25 of 200 frames gives 12, 26 gives 13.
        int percent = static_cast<int>(100LL * done / progress->total);
        if (percent == progress->shown) return;
        progress->shown = percent;
        std::fprintf(stderr, "\r%-28s %d/%d frames", progress->name.c_str(), done, progress->total);
    } else {
        int tenths = static_cast<int>(10LL * done / progress->total);
        if (tenths == progress->shown) return;
        // Catches up every tenth passed since the last call, so from 3 shown to 5 prints two dots.
        for (; progress->shown < tenths; ++progress->shown) std::fputc('.', stderr);
    }
    std::fflush(stderr);
}

void rcBenchProgressEnd(BenchProgress* progress) {
    if (progress->terminal)
        std::fprintf(stderr, "\r%-40s\r", "");
    else
        std::fputc('\n', stderr);
    std::fflush(stderr);
}
