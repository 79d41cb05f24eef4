/*
 * Formats benchmark results for people and for machines: fixed-width terminal table rows and
 * one-line JSON records. Shared helpers compute the derived figures (megapixels, depth complexity,
 * own-work share), so the table and the JSON agree. Non-finite numbers become JSON null, and
 * strings are escaped for JSON.
 */
#include "bench/program/bench_report.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "bench/program/bench_image.h"

namespace {

// The attribute lets the compiler check each call's arguments against its printf pattern.
std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));

std::string format(const char* pattern, ...) {
    // vsnprintf cuts output longer than 511 characters short instead of writing past the buffer.
    char buffer[512];
    va_list args;
    va_start(args, pattern);
    std::vsnprintf(buffer, sizeof buffer, pattern, args);
    va_end(args);
    return buffer;
}

// A finite number for JSON, which has no NaN or infinity.
std::string jsonNumber(double value, int decimals) {
    if (!std::isfinite(value)) return "null";
    return format("%.*f", decimals, value);
}

const char* validationWord(int32_t validation) {
    switch (validation) {
        case RC_BENCH_PASS: return "pass";
        case RC_BENCH_FAIL: return "FAIL";
        default: return "-";
    }
}

}  // namespace

// The field is always terminated within size and long text is truncated. A null text gives an
// empty field, and a size of 0 writes nothing.
void rcBenchCopyText(char* field, size_t size, const char* text) {
    if (size == 0) return;
    std::snprintf(field, size, "%s", text != nullptr ? text : "");
}

double rcBenchDepthComplexity(const BenchResult* result) {
    // Covered area divided by screen pixels. Example: an area of 4,147,200 at 1920x1080 (2,073,600
    // pixels) gives 2.0. A zero-size screen gives 0 instead of dividing by zero.
    double pixels = static_cast<double>(result->width) * result->height;
    return pixels > 0.0 ? result->area / pixels : 0.0;
}

double rcBenchMegapixels(const BenchResult* result) { return result->area / 1e6; }

double rcBenchOwnShare(const BenchResult* result) {
    // Example: 1.5 ms of own work in a 6 ms median gives 0.25, which the table shows as 25.00. A
    // median that is not positive gives 0.
    return result->stats.medianMs > 0.0 ? result->ownWorkMs / result->stats.medianMs : 0.0;
}

std::string rcBenchTableHeader(bool validating) {
    // The widths match the row pattern in rcBenchTableRow column for column, so each header sits
    // over its values.
    std::string header = format("%-18s %9s %6s %9s %9s %8s %9s %9s %7s %6s %6s %7s", "configuration", "size",
                                "frames", "median ms", "worst ms", "fps", "start ms", "triangles", "Mpixel",
                                "depth", "own %", "score");
    if (validating) header += "  picture";
    return header;
}

std::string rcBenchTableRow(const BenchResult* r, bool validating) {
    std::string size = format("%dx%d", r->width, r->height);
    std::string row = format("%-18s %9s %6d %9.3f %9.3f %8.1f %9.1f %9d %7.3f %6.2f %6.2f %7d", r->name, size.c_str(),
                             r->frames, r->stats.medianMs, r->stats.worstMs, r->stats.fps, r->startupMs,
                             r->triangles, rcBenchMegapixels(r), rcBenchDepthComplexity(r),
                             100.0 * rcBenchOwnShare(r), r->stats.score);
    if (validating) {
        row += format("  %s (worst difference %d, %.2f%% of pixels over %d)", validationWord(r->validation),
                      r->worstDifference, 100.0 * r->overShare, RC_BENCH_CHANNEL_TOLERANCE);
        // A nonempty validation note is added after a colon.
        if (r->validationNote[0] != '\0') row += format(": %s", r->validationNote);
    }
    return row;
}

std::string rcJsonString(const char* text) {
    std::string out = "\"";
    // Reading bytes as unsigned keeps bytes above 0x7f out of the control-character branch, so
    // UTF-8 sequences pass through unchanged.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != '\0'; ++p) {
        switch (*p) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (*p < 0x20)
                    out += format("\\u%04x", *p);
                else
                    out += static_cast<char>(*p);
        }
    }
    return out + "\"";
}

std::string rcBenchJsonLine(const BenchResult* r) {
    std::string line = "{";
    line += "\"name\":" + rcJsonString(r->name);
    line += ",\"renderer\":" + rcJsonString(r->renderer);
    line += ",\"gl_version\":" + rcJsonString(r->version);
    line += format(",\"width\":%d,\"height\":%d,\"frames\":%d,\"step_ms\":%d", r->width, r->height, r->frames,
                   r->stepMs);
    line += ",\"median_ms\":" + jsonNumber(r->stats.medianMs, 4);
    line += ",\"worst_ms\":" + jsonNumber(r->stats.worstMs, 4);
    line += ",\"mean_ms\":" + jsonNumber(r->stats.meanMs, 4);
    line += ",\"fps\":" + jsonNumber(r->stats.fps, 2);
    line += ",\"startup_ms\":" + jsonNumber(r->startupMs, 3);
    line += ",\"window_init_ms\":" + jsonNumber(r->windowInitMs, 3);
    line += format(",\"triangles\":%d", r->triangles);
    line += ",\"mpixels\":" + jsonNumber(rcBenchMegapixels(r), 6);
    line += ",\"depth_complexity\":" + jsonNumber(rcBenchDepthComplexity(r), 4);
    line += ",\"own_work_ms\":" + jsonNumber(r->ownWorkMs, 5);
    line += ",\"own_work_share\":" + jsonNumber(rcBenchOwnShare(r), 5);
    line += format(",\"score\":%d", r->stats.score);
    // Unvalidated results get null and no difference fields. Validated ones use lowercase pass or
    // fail, unlike the FAIL shown in the table.
    if (r->validation == RC_BENCH_NOT_VALIDATED) {
        line += ",\"validation\":null";
    } else {
        line += format(",\"validation\":\"%s\",\"worst_difference\":%d", r->validation == RC_BENCH_PASS ? "pass" : "fail",
                       r->worstDifference);
        line += ",\"over_tolerance_share\":" + jsonNumber(r->overShare, 6);
        line += ",\"validation_note\":" + rcJsonString(r->validationNote);
    }
    return line + "}";
}
