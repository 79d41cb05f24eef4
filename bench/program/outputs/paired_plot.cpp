#include "bench/program/outputs/paired_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "bench/program/figures/paired.h"
#include "bench/program/figures/verdict.h"
#include "bench/program/outputs/page.h"

namespace {

// The plot's natural size in pixels: a column of names, then the changes.
constexpr double kWidth = 760.0;
constexpr double kLeft = 180.0;   // where the changes start
constexpr double kRight = 725.0;  // and end, leaving room for the last tick's label
constexpr double kTop = 12.0;
constexpr double kRowHeight = 38.0;
constexpr double kAxisHeight = 36.0;
// The widest half-axis, as a share (a change of a million per cent): a
// change beyond it sits at the edge. Without a bound, a change near the
// largest double (a side that reports a segment of 1e300 ms against one of
// a millisecond) made the axis infinite and the search for its step endless.
constexpr double kWidestShare = 1e4;

std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

// A tick's label: the ticks are whole per cents.
std::string tickLabel(double share) {
    char text[32];
    std::snprintf(text, sizeof text, "%+.0f%%", 100.0 * share);
    return text;
}

// The half-width of the axis, as a share, and the step of its ticks: wide
// enough for every dot and median and for twice the threshold, in whole steps
// of 1, 2 or 5 times a power of ten per cent. The intervals widen it up to
// three times that; a wider one (two pairs give a very wide interval) runs
// off the edge, so that it does not squeeze the dots into a point.
void axisExtent(const std::vector<PairedPlotRow>* rows, double threshold, double* extent, double* step) {
    double dots = 2.0 * threshold, intervals = 0.0;
    for (const PairedPlotRow& row : *rows) {
        for (double c : row.changes)
            if (std::isfinite(c)) dots = std::max(dots, std::fabs(c));
        if (std::isfinite(row.median)) dots = std::max(dots, std::fabs(row.median));
        if (row.interval && std::isfinite(row.low) && std::isfinite(row.high))
            intervals = std::max(intervals, std::max(std::fabs(row.low), std::fabs(row.high)));
    }
    const double widest = std::min(1.05 * std::max(dots, std::min(intervals, 3.0 * dots)), kWidestShare);
    *step = 0.01;
    for (double decade = 0.01;; decade *= 10.0) {
        for (double factor : {1.0, 2.0, 5.0}) {
            *step = factor * decade;
            if (widest / *step <= 4.0) {
                *extent = std::ceil(widest / *step) * *step;
                return;
            }
        }
    }
}

}  // namespace

std::vector<PairedPlotRow> rcBenchPairedPlotRows(const std::vector<BenchPairedResult>* results) {
    std::vector<PairedPlotRow> rows;
    for (const BenchPairedResult& r : *results) {
        PairedPlotRow row;
        row.name = r.name;
        row.verdict = r.pictureDiffers ? "not compared" : rcBenchVerdictWord(r.verdict);
        for (double ratio : rcBenchPairedRatios(&r)) row.changes.push_back(std::expm1(ratio));
        row.median = r.estimate.change;
        row.interval = r.estimate.interval;
        row.low = r.estimate.low;
        row.high = r.estimate.high;
        rows.push_back(row);
    }
    return rows;
}

std::string rcBenchPairedPlotSvg(const std::vector<PairedPlotRow>* rows, double threshold) {
    double extent = 0.0, step = 0.0;
    axisExtent(rows, threshold, &extent, &step);
    const double bottom = kTop + kRowHeight * static_cast<double>(rows->size());
    const double height = bottom + kAxisHeight;
    auto x = [&](double share) {
        const double clamped = std::max(-extent, std::min(extent, share));
        return kLeft + (clamped + extent) / (2.0 * extent) * (kRight - kLeft);
    };
    const std::string w = number(kWidth), h = number(height);
    std::string svg = "<svg class=\"paired\" xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + w + " " + h +
                      "\" width=\"" + w + "\" height=\"" + h + "\" role=\"img\" aria-label=\"each pair's change\">\n";
    // The band within which a change is no change, and zero.
    svg += "<rect class=\"band\" x=\"" + number(x(-threshold)) + "\" y=\"" + number(kTop) + "\" width=\"" +
           number(x(threshold) - x(-threshold)) + "\" height=\"" + number(bottom - kTop) + "\"><title>within " +
           rcBenchChangeText(threshold).substr(1) + " either way: no change worth calling</title></rect>\n";
    const int ticks = static_cast<int>(std::lround(extent / step));
    for (int k = -ticks; k <= ticks; ++k) {
        const double at = x(k * step);
        svg += "<line class=\"" + std::string(k == 0 ? "zero" : "grid") + "\" x1=\"" + number(at) + "\" x2=\"" +
               number(at) + "\" y1=\"" + number(kTop) + "\" y2=\"" + number(bottom) + "\"/>\n<text class=\"tick\" x=\"" +
               number(at) + "\" y=\"" + number(bottom + 15) + "\">" + (k == 0 ? std::string("0%") : tickLabel(k * step)) +
               "</text>\n";
    }
    svg += "<text class=\"axis\" x=\"" + number((kLeft + kRight) / 2) + "\" y=\"" + number(bottom + 31) +
           "\">change of this program against the baseline (faster left, slower right)</text>\n";
    for (size_t i = 0; i < rows->size(); ++i) {
        const PairedPlotRow& row = (*rows)[i];
        const double middle = kTop + kRowHeight * (static_cast<double>(i) + 0.5);
        svg += "<g class=\"config\">\n<text class=\"name\" x=\"8\" y=\"" + number(middle - 2) + "\">" +
               rcBenchHtmlEscape(row.name) + "</text>\n<text class=\"verdict\" x=\"8\" y=\"" + number(middle + 12) +
               "\">" + rcBenchHtmlEscape(row.verdict) + "</text>\n";
        if (!row.changes.empty() && row.interval) {
            svg += "<g class=\"interval\"><title>median " + rcBenchChangeText(row.median) + ", interval " +
                   rcBenchChangeText(row.low) + " to " + rcBenchChangeText(row.high) + "</title>\n<line x1=\"" +
                   number(x(row.low)) + "\" x2=\"" + number(x(row.high)) + "\" y1=\"" + number(middle + 8) +
                   "\" y2=\"" + number(middle + 8) + "\"/>\n";
            // Each end: a cap, or an arrow where it runs off the axis.
            for (double end : {row.low, row.high}) {
                const double at = x(end);
                if (std::fabs(end) <= extent) {
                    svg += "<line x1=\"" + number(at) + "\" x2=\"" + number(at) + "\" y1=\"" + number(middle + 4) +
                           "\" y2=\"" + number(middle + 12) + "\"/>\n";
                } else {
                    const double back = end < 0 ? at + 7 : at - 7;
                    svg += "<polygon class=\"beyond\" points=\"" + number(at) + "," + number(middle + 8) + " " +
                           number(back) + "," + number(middle + 4) + " " + number(back) + "," + number(middle + 12) +
                           "\"/>\n";
                }
            }
            svg += "</g>\n";
        }
        if (!row.changes.empty())
            svg += "<rect class=\"median\" x=\"" + number(x(row.median) - 2) + "\" y=\"" + number(middle + 2) +
                   "\" width=\"4\" height=\"12\"><title>median " + rcBenchChangeText(row.median) + "</title></rect>\n";
        // The dots a little above the bar, spread a little up and down so
        // that equal changes stay apart.
        for (size_t k = 0; k < row.changes.size(); ++k) {
            const double dy = static_cast<double>(static_cast<int>(k % 3) - 1) * 3.0;
            svg += "<circle class=\"pair\" cx=\"" + number(x(row.changes[k])) + "\" cy=\"" + number(middle - 6 + dy) +
                   "\" r=\"4\"><title>pair " + std::to_string(k + 1) + ": " + rcBenchChangeText(row.changes[k]) +
                   "</title></circle>\n";
        }
        if (row.changes.empty())
            svg += "<text class=\"none\" x=\"" + number(kLeft + 6) + "\" y=\"" + number(middle + 4) +
                   "\">no pair kept</text>\n";
        svg += "</g>\n";
    }
    return svg + "</svg>\n";
}
