#include "bench/program/figures/result.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "base/rgb_image.h"

namespace {

std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));

std::string format(const char* pattern, ...) {
    char buffer[512];
    va_list args;
    va_start(args, pattern);
    std::vsnprintf(buffer, sizeof buffer, pattern, args);
    va_end(args);
    return buffer;
}

const char* validationWord(int32_t validation) {
    switch (validation) {
        case RC_BENCH_PASS: return "pass";
        case RC_BENCH_FAIL: return "FAIL";
        default: return "-";
    }
}

// A figure in a column, or "-" when it is not known.
std::string cell(int width, int decimals, double value, bool known = true) {
    if (!known || !std::isfinite(value)) return format("%*s", width, "-");
    return format("%*.*f", width, decimals, value);
}

// A number for JSON rounded to a few decimals (JSON has no NaN: null).
nlohmann::ordered_json rounded(double value, int decimals) {
    if (!std::isfinite(value)) return nullptr;
    double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

}  // namespace

double rcBenchDepthComplexity(const BenchResult* result) {
    double pixels = static_cast<double>(result->width) * result->height;
    return pixels > 0.0 ? result->area / pixels : 0.0;
}

double rcBenchMegapixels(const BenchResult* result) { return result->area / 1e6; }

double rcBenchOwnShare(const BenchResult* result) {
    return result->stats.medianMs > 0.0 ? result->ownWorkMs / result->stats.medianMs : 0.0;
}

double rcBenchRoundSpread(const BenchResult* result) {
    if (!(result->stats.medianMs > 0.0)) return 0.0;
    double worst = 0.0;
    for (double ms : result->roundMedianMs)
        worst = std::fmax(worst, std::fabs(ms - result->stats.medianMs) / result->stats.medianMs);
    return worst;
}

bool rcBenchTimed(const BenchResult* result) { return result->rounds > 0 && !result->frameMs.empty(); }

std::string rcBenchTableHeader(bool validating) {
    std::string header = format("%-18s %9s %6s %9s %17s %8s %8s %8s %8s %8s %6s %7s %7s", "configuration",
                                "size", "frames", "median ms", "95% CI of median", "p95 ms", "p99 ms", "worst ms",
                                "cpu ms", "gpu ms", "rounds", "spread", "score");
    if (validating) header += "  picture";
    return header;
}

std::string rcBenchTableRow(const BenchResult* r, bool validating) {
    std::string size = format("%dx%d", r->width, r->height);
    bool timed = rcBenchTimed(r);
    std::string interval = timed ? format("%.3f-%.3f", r->stats.medianLowMs, r->stats.medianHighMs) : "-";
    std::string spread = timed ? format("%.1f%%", 100.0 * rcBenchRoundSpread(r)) : "-";
    std::string row = format("%-18s %9s %6d ", r->name.c_str(), size.c_str(),
                             static_cast<int>(timed ? r->frameMs.size() : 0)) +
                      cell(9, 3, r->stats.medianMs, timed) + format(" %17s ", interval.c_str()) +
                      cell(8, 3, r->stats.p95Ms, timed) + " " + cell(8, 3, r->stats.p99Ms, timed) + " " +
                      cell(8, 3, r->stats.worstMs, timed) + " " + cell(8, 3, r->cpuMs, timed) + " " +
                      cell(8, 3, r->gpuMs, timed) + format(" %6d %7s ", r->rounds, spread.c_str()) +
                      (timed ? format("%7d", r->stats.score) : format("%7s", "-"));
    if (validating) {
        if (r->validation == RC_BENCH_NOT_VALIDATED) {
            row += "  -";
        } else {
            row += format("  %s (worst difference %d, %.2f%% of pixels over %d)", validationWord(r->validation),
                          r->worstDifference, 100.0 * r->overShare, RC_IMAGE_CHANNEL_TOLERANCE);
            if (!r->validationNote.empty()) row += ": " + r->validationNote;
        }
    }
    std::string lost = rcBenchLostText(r);
    if (!lost.empty()) row += "  " + lost;
    return row;
}

std::string rcBenchLoadHeader() {
    return format("%-18s %8s %9s %9s %7s %6s %6s", "configuration", "fps", "start ms", "triangles", "Mpixel",
                  "depth", "own %");
}

std::string rcBenchLoadRow(const BenchResult* r) {
    bool timed = rcBenchTimed(r);
    std::string row = format("%-18s ", r->name.c_str()) + cell(8, 1, r->stats.fps, timed) + " " +
                      cell(9, 1, r->startupMs, timed) + " ";
    row += r->loadMeasured ? format("%9d %7.3f %6.2f", r->triangles, rcBenchMegapixels(r), rcBenchDepthComplexity(r))
                           : format("%9s %7s %6s", "-", "-", "-");
    row += " " + cell(6, 2, 100.0 * rcBenchOwnShare(r), timed && r->ownMeasured);
    return row;
}

std::string rcBenchLostText(const BenchResult* r) {
    std::string text;
    for (const LostFigure& lost : r->lost) text += (text.empty() ? "lost: " : "; ") + lost.what + ": " + lost.why;
    return text;
}

std::string rcBenchJsonLine(const BenchResult* r) {
    using Json = nlohmann::ordered_json;
    bool timed = rcBenchTimed(r);
    // A figure that was not measured is null.
    auto figure = [timed](double value, int decimals) { return timed ? rounded(value, decimals) : Json(nullptr); };
    Json line;
    line["name"] = r->name;
    line["renderer"] = r->renderer;
    line["gl_version"] = r->version;
    line["width"] = r->width;
    line["height"] = r->height;
    line["frames"] = r->frames;
    line["step_ms"] = r->stepMs;
    line["median_ms"] = figure(r->stats.medianMs, 4);
    line["worst_ms"] = figure(r->stats.worstMs, 4);
    line["mean_ms"] = figure(r->stats.meanMs, 4);
    line["fps"] = figure(r->stats.fps, 2);
    line["startup_ms"] = figure(r->startupMs, 3);
    line["window_init_ms"] = rounded(r->windowInitMs, 3);
    line["triangles"] = r->loadMeasured ? Json(r->triangles) : Json(nullptr);
    line["mpixels"] = r->loadMeasured ? rounded(rcBenchMegapixels(r), 6) : Json(nullptr);
    line["depth_complexity"] = r->loadMeasured ? rounded(rcBenchDepthComplexity(r), 4) : Json(nullptr);
    line["own_work_ms"] = r->ownMeasured ? rounded(r->ownWorkMs, 5) : Json(nullptr);
    line["own_work_share"] = r->ownMeasured && timed ? rounded(rcBenchOwnShare(r), 5) : Json(nullptr);
    line["score"] = timed ? Json(r->stats.score) : Json(nullptr);
    if (r->validation == RC_BENCH_NOT_VALIDATED) {
        line["validation"] = nullptr;
    } else {
        line["validation"] = r->validation == RC_BENCH_PASS ? "pass" : "fail";
        line["worst_difference"] = r->worstDifference;
        line["over_tolerance_share"] = rounded(r->overShare, 6);
        line["validation_note"] = r->validationNote;
    }
    line["format"] = static_cast<int>(RC_BENCH_JSON_FORMAT);
    line["driver"] = r->driver.empty() ? Json(nullptr) : Json(r->driver);
    line["rounds"] = r->rounds;
    line["p95_ms"] = figure(r->stats.p95Ms, 4);
    line["p99_ms"] = figure(r->stats.p99Ms, 4);
    line["median_ci_low_ms"] = figure(r->stats.medianLowMs, 4);
    line["median_ci_high_ms"] = figure(r->stats.medianHighMs, 4);
    line["median_ci_method"] = "order statistics";
    line["cpu_ms"] = figure(r->cpuMs, 4);
    line["gpu_ms"] = figure(r->gpuMs, 4);
    line["round_spread"] = figure(rcBenchRoundSpread(r), 5);
    Json roundMedians = Json::array();
    for (double ms : r->roundMedianMs) roundMedians.push_back(rounded(ms, 4));
    line["round_median_ms"] = roundMedians;
    line["swap_interval"] = r->swapInterval >= 0 ? Json(r->swapInterval) : Json(nullptr);
    line["swap_control"] = r->swapControl.empty() ? Json(nullptr) : Json(r->swapControl);
    line["peak_rss_kib"] = r->peakRssKib > 0 ? Json(r->peakRssKib) : Json(nullptr);
    Json lost = Json::array();
    for (const LostFigure& figure : r->lost) lost.push_back(Json{{"what", figure.what}, {"why", figure.why}});
    line["lost"] = lost;
    Json frames = Json::array();
    for (double ms : r->frameMs) frames.push_back(rounded(ms, 4));
    line["frame_ms"] = frames;
    // Invalid UTF-8 in a driver's strings is replaced rather than thrown at.
    return line.dump(-1, ' ', false, Json::error_handler_t::replace);
}
