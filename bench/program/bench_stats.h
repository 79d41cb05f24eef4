// Figures from a run's frame times.
#pragma once

#include <vector>

struct FrameStats {
    double medianMs;  // the middle frame time (the mean of the two middle ones for an even count)
    double worstMs;   // the longest frame time
    double meanMs;
    double fps;       // frames per second over the whole run: 1000 / meanMs
    int score;        // rcBenchScore(medianMs)
};

// All zero for no frames.
FrameStats rcFrameStats(const std::vector<double>& frameMs);

// The score of a configuration: ten times the frame rate its median frame
// time allows, 10 * 1000 / medianMs, rounded to a whole number. The median
// keeps one stalled frame from moving it. 0 when the median is not positive.
int rcBenchScore(double medianMs);

// The geometric mean of the positive values (0 when there are none): the
// overall score, so that every configuration weighs the same whatever its
// frame rate.
double rcGeometricMean(const std::vector<double>& values);
