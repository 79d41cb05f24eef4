/*
 * Derives the figures and texts the outputs show from one BenchResult: names for phases and
 * validations, shares of the frame time, and the remark and validation strings. Each function
 * reads only the result or code it is given and returns a new value, so they can run in any order
 * once the result is filled.
 */
#include "bench/program/figures/result.h"

#include <cmath>
#include <cstdio>

#include "base/rgb_image.h"

const char* rcBenchPhaseName(int32_t phase) {
    switch (phase) {
        case RC_PHASE_TIMING: return "timings";
        case RC_PHASE_PICTURE: return "picture";
        case RC_PHASE_OWN: return "own work";
        case RC_PHASE_LOAD: return "load figures";
        default: return "figures";
    }
}

const char* rcBenchValidationWord(int32_t validation) {
    switch (validation) {
        case RC_BENCH_PASS: return "pass";
        case RC_BENCH_FAIL: return "FAIL";
        default: return "-";
    }
}

// Width is made a double before the multiply so large windows cannot overflow an int; 1,536,000
// square pixels in a 640x480 window give 5.0, and a window with no pixels gives 0 instead of a
// division by zero.
double rcBenchDepthComplexity(const BenchResult* result) {
    double pixels = static_cast<double>(result->width) * result->height;
    return pixels > 0.0 ? result->area / pixels : 0.0;
}

double rcBenchMegapixels(const BenchResult* result) { return result->area / 1e6; }

double rcBenchOwnShare(const BenchResult* result) {
    return result->stats.medianMs > 0.0 ? result->ownWorkMs / result->stats.medianMs : 0.0;
}

double rcBenchRoundSpread(const BenchResult* result) {
    // The negated test returns 0 for a NaN median as well as for zero or a negative one.
    if (!(result->stats.medianMs > 0.0)) return 0.0;
    double worst = 0.0;
    // Round medians of 9 and 12 around a pooled 10 ms give 0.1 and 0.2, so 0.2.
    for (double ms : result->roundMedianMs)
        worst = std::fmax(worst, std::fabs(ms - result->stats.medianMs) / result->stats.medianMs);
    return worst;
}

bool rcBenchTimed(const BenchResult* result) { return result->rounds > 0 && !result->frameMs.empty(); }

std::string rcBenchLostText(const BenchResult* r) {
    std::string text;
    // The first lost figure opens with "lost: ", each later one follows "; ".
    for (const LostFigure& lost : r->lost) text += (text.empty() ? "lost: " : "; ") + lost.what + ": " + lost.why;
    return text;
}

std::string rcBenchAccumulationText(const BenchResult* result) {
    return result->accumulation == "emulated" ? "accumulation: emulated" : "";
}

std::string rcBenchRowRemarks(const BenchResult* result) {
    const std::string accumulation = rcBenchAccumulationText(result), lost = rcBenchLostText(result);
    return accumulation + (!accumulation.empty() && !lost.empty() ? "; " : "") + lost;
}

std::string rcBenchResultDriver(const BenchResult* result) {
    if (!result->driver.empty()) return result->driver;
    // Without a space, find gives npos and substr keeps the whole renderer; an empty renderer
    // gives an empty driver.
    return result->renderer.substr(0, result->renderer.find(' '));
}

std::string rcBenchValidationText(const BenchResult* result) {
    char text[160];
    // snprintf cuts the text at the 160-byte buffer rather than writing past it.
    std::snprintf(text, sizeof text, "%s (worst difference %d, %.2f%% of pixels over %d)",
                  rcBenchValidationWord(result->validation), result->worstDifference, 100.0 * result->overShare,
                  RC_IMAGE_CHANNEL_TOLERANCE);
    std::string out = text;
    if (!result->validationNote.empty()) out += ": " + result->validationNote;
    return out;
}
