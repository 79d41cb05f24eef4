// The progress line of a round's child on standard error while its timed
// frames run: a counter on a terminal, otherwise the configuration's name
// and one dot for every tenth of the frames.
#pragma once

#include <string>

struct BenchProgress {
    bool terminal;
    std::string name;
    int total;
    int shown;  // tenths or percent already shown
};

// Before the first frame.
void rcBenchProgressStart(BenchProgress* progress);

// After `done` of the frames.
void rcBenchProgressUpdate(BenchProgress* progress, int done);

// After the last frame: the counter wiped, or the line ended.
void rcBenchProgressEnd(BenchProgress* progress);
