/*
 * Builds what a benchmark run leaves for later reading: shell-quoted command lines, UTC
 * timestamps, history rows and an HTML results page. rcPrepareReportDir first makes the pictures
 * folder the running processes write last frames into. rcResultsPageFor then gathers the header,
 * the terminal table with a geometric-mean score, and the picture links for each configuration,
 * writing reference and difference images for validated runs. rcWriteResultsPage saves the page by
 * renaming a finished partial file.
 */
#include "bench/program/bench_publish.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "bench/program/bench_difference.h"
#include "bench/program/bench_image.h"
#include "bench/program/bench_stats.h"

namespace {

namespace fs = std::filesystem;

const char* const pictureFolder = "pictures";

// Leaves an argument bare only when it is nonempty and every character is alphanumeric or in the
// listed set. Otherwise it wraps the argument in single quotes and turns each embedded quote into
// '\'' (close, escaped quote, reopen). Example: it's becomes 'it'\''s', and an empty argument
// becomes ''.
std::string quoted(const std::string& arg) {
    bool plain = !arg.empty();
    for (char c : arg)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || std::string("-_./=,:+@%").find(c) != std::string::npos))
            plain = false;
    if (plain) return arg;
    std::string out = "'";
    for (char c : arg) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::string machine() {
    long cores = sysconf(_SC_NPROCESSORS_ONLN);
    // Physical memory is pages times page size, multiplied in double. Example: 4,194,304 pages of
    // 4096 bytes print as 16.0 GiB.
    double bytes = static_cast<double>(sysconf(_SC_PHYS_PAGES)) * static_cast<double>(sysconf(_SC_PAGESIZE));
    char text[96];
    std::snprintf(text, sizeof text, "%ld cores, %.1f GiB of memory", cores, bytes / (1024.0 * 1024.0 * 1024.0));
    return text;
}

// The reference and the difference picture of a validated configuration,
// beside its last frame.
void writeValidationPictures(const std::string& dir, const std::string& name, const PublishInfo* info,
                             PageRun* run) {
    RgbImage picture, reference;
    std::string error;
    // If either picture cannot be read, neither output is written and the error text is dropped.
    if (!rcReadPng(rcPicturePath(dir, name), &picture, &error)) return;
    if (!rcReadPng(info->referenceDir + "/" + name + ".png", &reference, &error)) return;
    std::string referenceFile = std::string(pictureFolder) + "/" + name + "-reference.png";
    std::string differenceFile = std::string(pictureFolder) + "/" + name + "-difference.png";
    RgbImage difference = rcDifferenceImage(&picture, &reference, RC_BENCH_CHANNEL_TOLERANCE);
    // A page link is set only when its file was written, so the page does not point at a picture
    // that failed to save.
    if (rcWritePng(dir + "/" + referenceFile, &reference, &error)) run->reference = referenceFile;
    if (rcWritePng(dir + "/" + differenceFile, &difference, &error)) run->difference = differenceFile;
}

std::string validationText(const BenchResult* result) {
    char text[160];
    // overShare is a fraction shown as a percent: 0.0123 prints as 1.23%.
    std::snprintf(text, sizeof text, "%s (worst difference %d, %.2f%% of pixels over %d)",
                  result->validation == RC_BENCH_PASS ? "pass" : "FAIL", result->worstDifference,
                  100.0 * result->overShare, RC_BENCH_CHANNEL_TOLERANCE);
    return text;
}

}  // namespace

std::string rcCommandLine(int argc, const char* const* argv) {
    std::string line;
    // Arguments are joined by single spaces, each quoted as needed, so pasting the line into a
    // shell gives back the same arguments.
    for (int i = 0; i < argc; ++i) line += (i > 0 ? " " : "") + quoted(argv[i]);
    return line;
}

std::string rcUtcTime(std::time_t when) {
    std::tm parts{};
    // gmtime_r fills the caller's tm instead of shared static storage; the Z suffix in the pattern
    // marks the result as UTC.
    gmtime_r(&when, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

HistoryRow rcHistoryRow(const BenchResult* result, const std::string& driver) {
    HistoryRow row;
    row.renderer = result->renderer;
    row.glVersion = result->version;
    row.driver = driver;
    row.configuration = result->name;
    row.width = result->width;
    row.height = result->height;
    row.frames = result->frames;
    row.medianMs = result->stats.medianMs;
    row.worstMs = result->stats.worstMs;
    row.fps = result->stats.fps;
    row.score = result->stats.score;
    // Unvalidated results leave row.validation as HistoryRow constructs it, so they stay distinct
    // from pass and fail.
    if (result->validation != RC_BENCH_NOT_VALIDATED) row.validation = result->validation == RC_BENCH_PASS ? "pass" : "fail";
    return row;
}

std::string rcPicturePath(const std::string& reportDir, const std::string& name) {
    return reportDir + "/" + pictureFolder + "/" + name + ".png";
}

bool rcPrepareReportDir(const std::string& dir, std::string* error) {
    std::error_code made;
    for (const char* folder : {pictureFolder}) {
        // The error_code overload reports failure through made instead of throwing; a folder that
        // already exists is not an error.
        fs::create_directories(fs::path(dir) / folder, made);
        if (made) {
            *error = "cannot make the folder " + (fs::path(dir) / folder).string() + ": " + made.message();
            return false;
        }
    }
    return true;
}

ResultsPage rcResultsPageFor(const std::string& dir, const std::vector<BenchResult>* results,
                             const PublishInfo* info) {
    ResultsPage page;
    // With no results the header shows - for renderer and GL version instead of reading a front
    // element that does not exist.
    const BenchResult* first = results->empty() ? nullptr : &results->front();
    page.header = {
        {"renderer", first != nullptr ? first->renderer : "-"},
        {"GL version", first != nullptr ? first->version : "-"},
        {"driver", info->driver},
        {"machine", machine()},
        {"date", info->time},
        {"swap interval", info->swapInterval},
        {"command line", info->commandLine},
    };

    page.table = rcBenchTableHeader(info->validate) + "\n";
    std::vector<double> scores;
    for (const BenchResult& result : *results) {
        page.table += rcBenchTableRow(&result, info->validate) + "\n";
        scores.push_back(result.stats.score);
    }
    char line[128];
    // The overall score is the geometric mean of the per-configuration scores. Example: scores 100
    // and 400 give 200.
    std::snprintf(line, sizeof line, "\nscore: %.0f (geometric mean of the configurations' scores)",
                  rcGeometricMean(scores));
    page.table += line;

    for (const BenchResult& result : *results) {
        PageConfig config;
        config.name = result.name;
        config.size = std::to_string(result.width) + "x" + std::to_string(result.height);
        PageRun run;
        run.driver = info->driver;
        // The link is relative to the page's folder and is set only when a last frame was actually
        // left there.
        if (fs::exists(rcPicturePath(dir, result.name))) run.picture = std::string(pictureFolder) + "/" + result.name + ".png";
        if (result.validation != RC_BENCH_NOT_VALIDATED) {
            run.failed = result.validation == RC_BENCH_FAIL;
            run.validation = validationText(&result);
            // Reference and difference pictures are compared against the last frame, so they are
            // made only when that frame exists.
            if (!run.picture.empty()) writeValidationPictures(dir, result.name, info, &run);
        }
        // Each configuration gets one run, which carries this run's driver.
        config.runs.push_back(run);
        page.configs.push_back(config);
    }
    return page;
}

bool rcWriteResultsPage(const std::string& dir, const ResultsPage* page, std::string* error) {
    std::string path = dir + "/index.html";
    // The page is written to a .partial file and then renamed over index.html, so a reader sees
    // either the old page or the whole new one.
    std::string partial = path + ".partial";
    {
        std::ofstream out(partial, std::ios::trunc | std::ios::binary);
        out << rcResultsPageHtml(page);
        out.close();
        // The stream is checked after close so that failures which only show up when buffered
        // bytes are flushed are caught too.
        if (!out) {
            *error = "cannot write " + partial;
            std::remove(partial.c_str());
            return false;
        }
    }
    std::error_code renamed;
    fs::rename(partial, path, renamed);
    if (renamed) {
        *error = "cannot write " + path + ": " + renamed.message();
        // When the rename fails, any earlier index.html stays in place and the partial file is
        // removed.
        std::remove(partial.c_str());
        return false;
    }
    return true;
}
