/*
 * Prints a run on the terminal. It shows the opening line, each driver's header, and progress
 * marks while pairs, counts and traces are made. At the end it prints the report's sections, with
 * paragraphs wrapped to the terminal's width and table cells padded column by column.
 * rcBenchTerminalObserver plugs the progress functions into a BenchObserver, and they all ignore
 * its void* argument. Headers and the report go to standard output, flushed after each; the
 * progress marks go to standard error.
 */
#include "bench/program/outputs/terminal.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/program/setup/configs.h"

namespace {

// The swap interval a window's frames ran with.
void showSwapInterval(const std::string& prefix, const BenchDriverRun* driver) {
    // There are three cases: no swap control at all, a negative interval (0 was asked for but
    // cannot be read back), or the read-back value. Example: an interval of 1 prints "swap
    // interval: 1 (set through ...)" followed by the warning that the figures may be capped.
    if (driver->swapControl.empty())
        std::printf("%swarning: no swap interval could be set (no GLX swap control); the figures may be capped by "
                    "the display's refresh rate\n",
                    prefix.c_str());
    else if (driver->swapInterval < 0)
        std::printf("%sswap interval: 0 asked for through %s, which cannot read it back\n", prefix.c_str(),
                    driver->swapControl.c_str());
    else
        std::printf("%sswap interval: %d (set through %s)%s\n", prefix.c_str(), driver->swapInterval,
                    driver->swapControl.c_str(),
                    driver->swapInterval != 0 ? "; the figures may be capped by the display's refresh rate" : "");
}

void showDriverHeader(void*, const BenchPlan* plan, const BenchDriverRun* driver) {
    // The "driver X: " prefix appears when the plan has more than one driver or this driver has a
    // name; a single unnamed driver's lines have none.
    std::string prefix =
        plan->drivers.size() > 1 || !driver->name.empty() ? "driver " + rcBenchDriverLabel(driver) + ": " : "";
    std::printf("%sGL renderer: %s; version %s\n", prefix.c_str(), driver->renderer.c_str(), driver->version.c_str());
    // The swap frame end is spelled out as "a buffer swap"; any other frame end is named by
    // rcBenchFrameEndName.
    std::printf("%splatform: %s on %s, frames ending in %s\n", prefix.c_str(), rcBenchPlatformName(plan->platform),
                driver->device.c_str(), plan->frameEnd == RC_BENCH_FRAME_END_SWAP ? "a buffer swap" : rcBenchFrameEndName(plan->frameEnd));
    // An offscreen surface has no swap that could wait for the display.
    if (plan->platform != RC_BENCH_PLATFORM_EGL) showSwapInterval(prefix, driver);
    std::fflush(stdout);
}

void showSkipped(void*, const BenchDriverRun* driver) {
    std::printf("driver %s %s; skipped\n", rcBenchDriverLabel(driver).c_str(), driver->skipReason.c_str());
    std::fflush(stdout);
}

// A paired run's progress: the configuration's name, then a mark per pair.
// The child's progress line, left open, is ended.
void showChildCut(void*) { std::fputc('\n', stderr); }

// The name is followed by a space with no newline, so the marks of showPairEnd follow on the same
// line until showPairsEnd ends it.
void showPairsStart(void*, const BenchConfig* config) { std::fprintf(stderr, "%s ", config->name); }

// A kept pair shows '.', and a pair not kept shows 'x'.
void showPairEnd(void*, bool kept) { std::fputc(kept ? '.' : 'x', stderr); }

void showPairsEnd(void*, const BenchConfig*) { std::fputc('\n', stderr); }

// The counts' progress: what is counted, then a mark per count.
void showCountsStart(void*, size_t processes, bool paired) {
    // A paired count names both this program and the baseline. processes is the number of
    // processes the counts run.
    if (paired)
        std::fprintf(stderr,
                     "counting the work per frame under valgrind, this program and the baseline (%zu processes) ",
                     processes);
    else
        std::fprintf(stderr, "counting the work per frame under valgrind (%zu processes) ", processes);
}

void showCountEnd(void*, bool counted) {
    std::fputc(counted ? '.' : 'x', stderr);
    std::fflush(stderr);
}

void showCountsEnd(void*) { std::fputc('\n', stderr); }

// The traces' progress: a mark per configuration, '-' for one left out.
void showTracesStart(void*, size_t configs) {
    std::fprintf(stderr, "recording the traces with apitrace and replaying them (%zu configurations) ", configs);
}

void showTraceEnd(void*, bool good, bool leftOut) {
    // '-' takes precedence: a left-out configuration shows '-' whatever good is.
    std::fputc(leftOut ? '-' : good ? '.' : 'x', stderr);
    std::fflush(stderr);
}

std::string padded(const std::string& text, const BenchColumn& column) {
    // The gap always comes first. Text as wide as the column or wider is not cut, so a width of 0
    // gives the gap and then the text. Example: gap 1, width 6, right-aligned "3.2" gives 1 space,
    // 3 fill spaces, then "3.2".
    std::string out(static_cast<size_t>(column.gap), ' ');
    const size_t width = static_cast<size_t>(column.width);
    if (text.size() >= width) return out + text;
    const std::string fill(width - text.size(), ' ');
    return out + (column.left ? text + fill : fill + text);
}

// The width paragraphs are wrapped to: the terminal's, where standard
// output is one; else COLUMNS where it is set; else a width that keeps a
// log readable.
int terminalWidth() {
    winsize size{};
    // A terminal narrower than 20 columns, or an ioctl that fails, falls back to COLUMNS.
    if (isatty(STDOUT_FILENO) && ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col >= 20) return size.ws_col;
    return rcBenchColumnsWidth(std::getenv("COLUMNS"));
}

}  // namespace

int rcBenchColumnsWidth(const char* columns) {
    // Read digit by digit: atoi on a number past an int's range is
    // undefined, and glibc's wraps 4294967316 to 20.
    if (columns == nullptr || *columns == '\0') return RC_BENCH_LOG_WIDTH;
    // Example: "132" gives 132. "9x", "" or "12" give RC_BENCH_LOG_WIDTH, the last because it is
    // under 20. Checking after each digit stops the value as soon as it passes
    // RC_BENCH_MAX_COLUMNS.
    int width = 0;
    for (const char* p = columns; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9') return RC_BENCH_LOG_WIDTH;
        width = width * 10 + (*p - '0');
        if (width > RC_BENCH_MAX_COLUMNS) return RC_BENCH_LOG_WIDTH;
    }
    return width >= 20 ? width : RC_BENCH_LOG_WIDTH;
}

std::string rcBenchWrapParagraph(const std::string& paragraph, int width) {
    // The paragraph's leading spaces become the margin of every wrapped line. An all-space or
    // empty paragraph becomes a single blank line.
    const size_t indent = paragraph.find_first_not_of(' ');
    if (indent == std::string::npos) return "\n";
    const std::string margin(indent, ' ');
    std::string out, line = margin;
    size_t at = indent;
    while (at < paragraph.size()) {
        size_t end = paragraph.find(' ', at);
        if (end == std::string::npos) end = paragraph.size();
        const std::string word = paragraph.substr(at, end - at);
        at = end + 1;
        // Runs of spaces yield empty words, which are skipped, so the wrapped text has single
        // spaces between words.
        if (word.empty()) continue;
        // A line is broken only once it holds a word, so a word wider than the width sits alone
        // and overflows. Example: at width 10, "aaaa bbbb cc" gives "aaaa bbbb" (9), since adding
        // " cc" would make 12; "cc" starts the next line.
        if (line.size() > margin.size() && line.size() + 1 + word.size() > static_cast<size_t>(width)) {
            out += line + "\n";
            line = margin;
        }
        line += (line.size() > margin.size() ? " " : "") + word;
    }
    return out + line + "\n";
}

void rcBenchShowRunStart(const BenchPlan* plan) {
    // Only a run of more than one round mentions the interleaved rounds.
    if (plan->rounds > 1)
        std::printf("Zarelloop benchmark: %d timed frames per configuration in each of %d interleaved rounds, the "
                    "ride clock stepping %d ms a frame\n",
                    plan->frames, plan->rounds, plan->stepMs);
    else
        std::printf("Zarelloop benchmark: %d timed frames per configuration, the ride clock stepping %d ms a frame\n",
                    plan->frames, plan->stepMs);
    std::fflush(stdout);
}

BenchObserver rcBenchTerminalObserver() {
    BenchObserver observer;
    observer.driverStarted = showDriverHeader;
    observer.driverSkipped = showSkipped;
    observer.childCut = showChildCut;
    observer.pairsStarted = showPairsStart;
    observer.pairEnded = showPairEnd;
    observer.pairsEnded = showPairsEnd;
    observer.countsStarted = showCountsStart;
    observer.countEnded = showCountEnd;
    observer.countsEnded = showCountsEnd;
    observer.tracesStarted = showTracesStart;
    observer.traceEnded = showTraceEnd;
    // The traces' end reuses showCountsEnd, which only ends the line of marks.
    observer.tracesEnded = showCountsEnd;
    return observer;
}

void rcBenchShowRunEnd(const BenchRecord* record) {
    // Nothing is printed when the display stayed.
    if (record->displayLost) std::printf("the X display was lost; the figures not yet measured are lost with it\n");
}

std::string rcBenchTableText(const BenchTable* table) {
    // A table with no columns gives no text, not even a heading line, which is how a section
    // without a table is shown.
    if (table->columns.empty()) return "";
    std::string text;
    for (const BenchColumn& column : table->columns)
        if (!column.remark) text += padded(column.heading, column);
    text += "\n";
    for (const std::vector<std::string>& row : table->rows) {
        // A row shorter than the columns stops early, and cells beyond the columns are ignored. An
        // empty remark cell prints nothing, not even its gap.
        for (size_t i = 0; i < table->columns.size() && i < row.size(); ++i) {
            const BenchColumn& column = table->columns[i];
            if (!column.remark || !row[i].empty()) text += padded(row[i], column);
        }
        text += "\n";
    }
    return text;
}

void rcBenchShowReport(const BenchReport* report) {
    // The width is read once for the whole report.
    const int width = terminalWidth();
    for (const BenchSection& section : report->sections) {
        // Each section opens with a blank line.
        std::printf("\n");
        for (const std::string& paragraph : section.before)
            std::printf("%s", rcBenchWrapParagraph(paragraph, width).c_str());
        std::printf("%s", rcBenchTableText(&section.table).c_str());
        for (const std::string& paragraph : section.after)
            std::printf("%s", rcBenchWrapParagraph(paragraph, width).c_str());
    }
    std::fflush(stdout);
}
