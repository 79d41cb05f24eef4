/*
 * Turns callgrind output into per-frame instruction counts and compares two counts against a fixed
 * threshold, with no interval. rcBenchParseCallgrindTotal yields a total and rcBenchWorkPerFrame
 * divides it by the frames. rcBenchCompareWork gathers the change and verdict, which
 * rcBenchVerdictsText puts ahead of the time's verdict and rcBenchWorkPastAllowance checks against
 * an allowance.
 */
#include "bench/program/figures/work.h"

#include <cmath>
#include <cstdio>
#include <sstream>
#include <vector>

#include "bench/program/figures/verdict.h"

namespace {

// The words of a line after its key ("events: Ir Dr" -> {"Ir", "Dr"}).
std::vector<std::string> wordsAfter(const std::string& line, size_t keyLength) {
    std::istringstream words(line.substr(keyLength));
    std::vector<std::string> out;
    for (std::string word; words >> word;) out.push_back(word);
    return out;
}

bool startsWith(const std::string& line, const char* key, size_t length) { return line.compare(0, length, key) == 0; }

}  // namespace

bool rcBenchParseCallgrindTotal(const std::string& text, uint64_t* instructions, std::string* error) {
    std::istringstream lines(text);
    std::vector<std::string> events, summary;
    bool sawEvents = false, sawSummary = false;
    for (std::string line; std::getline(lines, line);) {
        // Drops a trailing carriage return, so CRLF output still matches the keys and its last
        // word parses as a number.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // A later events or summary line replaces an earlier one, so the last of each is the one
        // used.
        if (startsWith(line, "events:", 7)) {
            events = wordsAfter(line, 7);
            sawEvents = true;
        } else if (startsWith(line, "summary:", 8)) {
            summary = wordsAfter(line, 8);
            sawSummary = true;
        }
    }
    if (!sawEvents || !sawSummary) {
        *error = sawEvents ? "the callgrind output has no summary line (the counted process did not end normally)"
                           : "not a callgrind output (no events line)";
        return false;
    }
    // The summary lists its totals in the events line's column order, so the index of Ir among the
    // events is its index in the summary.
    size_t column = 0;
    while (column < events.size() && events[column] != "Ir") ++column;
    if (column == events.size()) {
        *error = "the callgrind output does not count instructions (no Ir event)";
        return false;
    }
    if (column >= summary.size()) {
        *error = "the callgrind summary line has no instruction total";
        return false;
    }
    const std::string& total = summary[column];
    uint64_t value = 0;
    for (char c : total) {
        // Rejects the next digit once value exceeds (UINT64_MAX - 9) / 10, so value * 10 + 9 can
        // never wrap.
        if (c < '0' || c > '9' || value > (UINT64_MAX - 9) / 10) {
            *error = "the callgrind instruction total '" + total + "' is not a count";
            return false;
        }
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    *instructions = value;
    return true;
}

bool rcBenchWorkPerFrame(uint64_t count, int frames, double* perFrame, std::string* error) {
    if (frames < 1) {
        *error = "no frames were counted";
        return false;
    }
    if (count == 0) {
        *error = "the count of the counted frames is zero";
        return false;
    }
    *perFrame = static_cast<double>(count) / frames;
    return true;
}

double rcBenchWorkChange(double oldCount, double newCount) { return newCount / oldCount - 1.0; }

int rcBenchWorkVerdict(double oldCount, double newCount) {
    const double change = rcBenchWorkChange(oldCount, newCount);
    // Only a change strictly beyond 1 % counts: old 100 and new 102 give +0.02, slower; new 99.5
    // gives -0.005, same.
    if (change > RC_BENCH_WORK_THRESHOLD) return RC_BENCH_SLOWER;
    if (change < -RC_BENCH_WORK_THRESHOLD) return RC_BENCH_FASTER;
    return RC_BENCH_SAME;
}

BenchWorkComparison rcBenchCompareWork(bool oldCounted, double oldCount, bool newCounted, double newCount) {
    BenchWorkComparison work;
    work.oldCount = oldCount;
    work.newCount = newCount;
    // Requiring both counts to be positive keeps a zero old count out of the division. When the
    // comparison is not counted, change and verdict keep their defaults.
    work.counted = oldCounted && newCounted && oldCount > 0.0 && newCount > 0.0;
    if (!work.counted) return work;
    work.change = rcBenchWorkChange(oldCount, newCount);
    work.verdict = rcBenchWorkVerdict(oldCount, newCount);
    return work;
}

std::string rcBenchVerdictsText(const BenchWorkComparison* work, bool timed, int timeVerdict,
                                const BenchEstimate* time) {
    char text[200];
    std::string timeText = "not compared";
    // Three cases: timed with units shows the word, the change and either the interval or a note
    // that there is none; timed without units shows the word alone; untimed stays "not compared".
    if (timed && time->units > 0) {
        std::snprintf(text, sizeof text, "%s, %+.1f%%", rcBenchVerdictWord(timeVerdict), 100.0 * time->change);
        // The buffer is copied into timeText before it is reused for the bracket, and reused again
        // for the work text below.
        timeText = text;
        if (time->interval)
            std::snprintf(text, sizeof text, " (%s CI %+.1f%% to %+.1f%%)", rcBenchLevelText(time->level).c_str(),
                          100.0 * time->low, 100.0 * time->high);
        else
            std::snprintf(text, sizeof text, " (too few for an interval)");
        timeText += text;
    } else if (timed) {
        timeText = rcBenchVerdictWord(timeVerdict);
    }
    if (!work->counted) return timeText;
    std::snprintf(text, sizeof text, "%s in work (%+.2f%%)", rcBenchVerdictWord(work->verdict), 100.0 * work->change);
    return text + std::string("; time, the noisier figure: ") + timeText;
}

bool rcBenchWorkPastAllowance(double oldCount, double newCount, double allowance) {
    // Both gates must pass. With an allowance of 0.5, a rise of 0.8 % is still "same" in work and
    // does not count; with an allowance of 5, a rise of 6 % does.
    return allowance >= 0.0 && rcBenchWorkVerdict(oldCount, newCount) == RC_BENCH_SLOWER &&
           100.0 * rcBenchWorkChange(oldCount, newCount) > allowance;
}

std::string rcBenchInstructionsText(double perFrame) {
    // NaN and both infinities print "-".
    if (!std::isfinite(perFrame)) return "-";
    char text[32];
    // 812,345 gives "812 k" and 41,200,000 gives "41.2 M". Values below 1000, negatives included,
    // print as a whole number.
    if (perFrame >= 1e9)
        std::snprintf(text, sizeof text, "%.2f G", perFrame / 1e9);
    else if (perFrame >= 1e6)
        std::snprintf(text, sizeof text, "%.1f M", perFrame / 1e6);
    else if (perFrame >= 1e3)
        std::snprintf(text, sizeof text, "%.0f k", perFrame / 1e3);
    else
        std::snprintf(text, sizeof text, "%.0f", perFrame);
    return text;
}
