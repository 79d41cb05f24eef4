// Figures from a run's frame times.
#pragma once

#include <cstddef>
#include <vector>

struct FrameStats {
    double medianMs;  // the middle frame time (the mean of the two middle ones for an even count)
    double p95Ms;     // 95th and 99th percentiles (nearest rank)
    double p99Ms;
    double worstMs;   // the longest frame time
    double meanMs;
    double fps;       // frames per second over the whole run: 1000 / meanMs
    // The 95 % confidence interval of the median from order statistics: the
    // ranks the binomial distribution of "frames below the true median" puts
    // 2.5 % beyond on either side. Needs no assumption about the shape of
    // the distribution; with fewer than nine frames it is the whole range.
    double medianLowMs;
    double medianHighMs;
    int score;        // rcBenchScore(medianMs)
};

// All zero for no frames.
FrameStats rcBenchFrameStats(const std::vector<double>& frameMs);

// The median of the values (the mean of the two middle ones for an even
// count); NaN for none.
double rcBenchMedian(std::vector<double> values);

// The p-th percentile (0 < p <= 100) by nearest rank of the sorted values;
// NaN for none.
double rcBenchPercentile(const std::vector<double>& sorted, double p);

// For n sorted values, the count j of them below the median's confidence
// interval at the level (and as many above): the interval runs from the j-th
// smallest to the j-th largest, exactly, from the binomial distribution (for
// up to a thousand values). 0 when even the extremes cover less. *coverage,
// when asked, is the interval's own confidence, the level or more.
size_t rcBenchMedianRanksBeyond(size_t n, double level, double* coverage);

// The 0-based ranks of the lower and upper bound of the median's 95 %
// confidence interval among n sorted values: exact binomial ranks up to a
// thousand values, the normal approximation beyond.
void rcBenchMedianConfidenceRanks(size_t n, size_t* low, size_t* high);

// The score of a configuration: ten times the frame rate its median frame
// time allows, 10 * 1000 / medianMs, rounded to a whole number. The median
// keeps one stalled frame from moving it. 0 when the median is not positive.
int rcBenchScore(double medianMs);

// The geometric mean of the positive values (0 when there are none): the
// overall score, so that every configuration weighs the same whatever its
// frame rate.
double rcBenchGeometricMean(const std::vector<double>& values);

// The largest distance of a value from the median of the values, as a share
// of that median: 0.05 when the furthest lies 5 % off. 0 for fewer than two
// values or a median that is not positive.
double rcBenchWorstOffMedian(const std::vector<double>& values);
