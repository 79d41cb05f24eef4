#include "bench/program/outputs/run_outputs.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "base/durable_file.h"
#include "bench/program/figures/interrupted.h"
#include "bench/program/outputs/history.h"
#include "bench/program/outputs/json_lines.h"
#include "bench/program/outputs/junit.h"
#include "bench/program/outputs/page.h"
#include "bench/program/outputs/page_content.h"
#include "bench/program/outputs/run_history.h"
#include "bench/program/outputs/traces_file.h"
#include "bench/program/setup/errors.h"
#include "bench/program/setup/exit_status.h"
#include "bench/program/setup/reference_info.h"

namespace {

// Whether the run's file can be written once the run is over: it is opened
// for appending, which leaves a file that is there as it was, and where
// there is none, nothing is left behind: a run that ends early leaves
// nothing where nothing was.
// what names the file in the message ("the JUnit report "; empty: the
// file's name alone).
bool canWriteFile(const std::string& file, const std::string& what, std::string* error) {
    std::error_code status;
    const bool existed = std::filesystem::exists(file, status);
    if (existed && std::filesystem::is_directory(file, status)) {
        *error = "cannot write " + what + file + ": it is a folder";
        return false;
    }
    // A file not there yet is not made here: a file of a name of its own is
    // made beside it and removed. Making and removing the file itself would
    // remove it under another run that made it at the same moment (the
    // history, whose first writer adds its run at once).
    if (!existed) {
        std::string probe;
        const int fd = rcOpenPartialFile(file, &probe);
        if (fd < 0) {
            *error = "cannot write " + what + file + ": " + std::strerror(errno);
            return false;
        }
        close(fd);
        std::remove(probe.c_str());
        return true;
    }
    std::FILE* probe = std::fopen(file.c_str(), "a");
    if (probe == nullptr) {
        *error = "cannot write " + what + file + ": " + std::strerror(errno);
        return false;
    }
    std::fclose(probe);
    return true;
}

// Whether new files can be made in a folder that is there.
bool canWriteIn(const std::string& dir, std::string* error) {
    if (access(dir.c_str(), W_OK | X_OK) == 0) return true;
    *error = "cannot write in the folder " + dir + ": " + std::strerror(errno);
    return false;
}

// One output being written: the run, and what the outputs before it left
// for those after (the history read back for the page).
struct Writing {
    const BenchPlan* plan;
    const BenchRecord* record;
    const BenchReport* report;
    bool historyShown = false;
    HistoryReadBack history;
    // Why the history did not take the run; empty when it did.
    std::string historyFailure;
};

// What writing an output gave: 0, or the exit status it costs; and whether
// the outputs after it are left unwritten.
struct Written {
    int status = 0;
    bool stop = false;
};

// The note beside the saved pictures, which a later --validate reads: the
// frame and the clock's step they were drawn at. A run that lost figures
// leaves no note, so that its pictures are not taken for references.
Written writePictureNote(Writing* w) {
    if (w->record->tally.lost || w->record->interrupted != 0) return {};
    const std::string& dir = w->plan->options.pictureDir;
    ReferenceInfo info{w->plan->pictureFrame, w->plan->stepMs};
    std::string error;
    if (!rcBenchWriteReferenceInfo(dir + "/" + rcBenchReferenceInfoName, &info, &error))
        return {rcBenchError(RC_BENCH_EXIT_FAILED, error), false};
    std::printf("pictures written to %s\n", dir.c_str());
    return {};
}

Written writeJson(Writing* w) {
    std::string error;
    if (!rcBenchWriteJsonLines(w->plan->options.jsonFile, w->record, &error)) return {rcBenchError(RC_BENCH_EXIT_FAILED, error), false};
    return {};
}

Written writeJunit(Writing* w) {
    const std::string& file = w->plan->options.junitFile;
    std::string error;
    if (!rcBenchWriteJunit(file, w->record, &error)) return {rcBenchError(RC_BENCH_EXIT_FAILED, error), false};
    std::printf("JUnit report written to %s\n", file.c_str());
    return {};
}

// A history that does not take the run (it refuses it, its file cannot be
// written, its server went away) leaves the page showing the run without
// the history, and saying how to add the run later.
Written writeHistory(Writing* w) {
    const BenchOptions& options = w->plan->options;
    // A partial run would bend the history's trends.
    if (w->record->interrupted != 0) {
        std::printf("the run was interrupted: nothing was added to the history %s\n", options.historyFile.c_str());
        return {};
    }
    const HistoryRun run = rcBenchHistoryRun(w->record, rcBenchHistoryMachine(&options, w->record));
    const int outcome = rcBenchAddToHistory(options.historyFile, &run, !options.reportDir.empty(), &w->history);
    w->historyFailure = w->history.failure;
    switch (outcome) {
        case RC_BENCH_HISTORY_REFUSED: return {RC_BENCH_EXIT_USAGE, false};
        case RC_BENCH_HISTORY_UNWRITTEN: return {RC_BENCH_EXIT_FAILED, false};
        case RC_BENCH_HISTORY_GONE: return {RC_BENCH_EXIT_HISTORY_LOST, false};
        default: w->historyShown = true; return {};
    }
}

// The first picture the run should have left for the page and did not (its
// write failed, as on a full disk), or an empty text.
std::string missingPicture(const BenchPlan* plan, const BenchRecord* record) {
    if (record->kind != RC_BENCH_RUN_ROUNDS || plan->pictureFrame == 0) return "";
    const std::string& stage = plan->reportStage;
    std::error_code ignored;
    for (const BenchDriverRun& driver : record->drivers)
        for (const BenchResult& result : driver.results) {
            if (driver.renderer.empty() || !result.lost.empty() || result.interrupted || !rcBenchTimed(&result))
                continue;
            const std::string picture = rcBenchReportPicture(result.name, result.driver, "");
            if (!std::filesystem::exists(stage + "/" + picture, ignored)) return picture;
        }
    return "";
}

// What the page says of a history that did not take the run, and how to add
// the run to it later.
std::string historyMissed(const BenchOptions* options, const std::string& failure) {
    const std::string history = rcBenchHistoryShownLocation(options->historyFile);
    std::string text = "the history " + history + " did not take this run (" + failure + "); ";
    if (options->jsonFile.empty())
        return text + "run with --json FILE next time to be able to add such a run later with: zarelloop-bench --history " +
               history + " --import FILE";
    return text + "add it later with: zarelloop-bench --history " + history + " --import " + options->jsonFile;
}

Written writePage(Writing* w) {
    const BenchOptions& options = w->plan->options;
    const std::string missing = missingPicture(w->plan, w->record);
    if (!missing.empty())
        return {rcBenchError(RC_BENCH_EXIT_FAILED, "cannot write the results page " + options.reportDir + ": its picture " +
                                                       missing + " was not written; the page there is left as it was"),
                true};
    const std::string machine = options.historyFile.empty() ? "" : rcBenchHistoryMachine(&options, w->record);
    ResultsPage page = rcBenchRunPage(w->plan, w->record, w->report, machine);
    page.withHistory = w->historyShown;
    if (!w->historyFailure.empty()) page.historyMissed = historyMissed(&options, w->historyFailure);
    // The machine's series, read series by series, in the order of the runs
    // for the plots; the changes are found in the same rows.
    std::vector<HistoryPoint>& points = w->history.read.points;
    std::stable_sort(points.begin(), points.end(),
                     [](const HistoryPoint& a, const HistoryPoint& b) { return a.runId < b.runId; });
    static_assert(static_cast<int>(RC_BENCH_PAGE_RUNS) <= static_cast<int>(RC_BENCH_CHANGE_WINDOW),
                  "the history is read back as far as the changes need");
    const HistoryChangeFilter everything;
    rcBenchAddHistoryChanges(&points, &everything, &page.changes, &page.suspected);
    rcBenchSortChanges(&page.changes);
    rcBenchSortChanges(&page.suspected);
    page.history = rcBenchNewestPoints(&points, RC_BENCH_PAGE_RUNS);
    page.latest = w->history.read.latest;
    page.pairedHistory = w->history.read.paired;
    std::string error;
    if (!rcBenchWriteResultsPage(options.reportDir, w->plan->reportStage, &page, &error)) return {rcBenchError(RC_BENCH_EXIT_FAILED, error), true};
    std::printf("results page written to %s/index.html\n", options.reportDir.c_str());
    return {};
}

// The traces file beside the traces, and a line of figures a trace.
Written writeTraces(Writing* w) {
    const std::string& dir = w->plan->options.tracesDir;
    std::string error;
    if (!rcBenchWriteTracesFile(dir, w->record, w->plan->traceAgainstReference, &error))
        return {rcBenchError(RC_BENCH_EXIT_FAILED, error), false};
    for (const std::string& line : rcBenchTraceLines(w->record)) std::printf("%s\n", line.c_str());
    std::printf("traces written to %s, their expectations to %s/%s\n", dir.c_str(), dir.c_str(),
                rcBenchTracesFileName);
    return {};
}

// The outputs in the order they are written: each is asked for by an option
// naming its file or folder.
struct Output {
    const std::string BenchOptions::*file;
    Written (*write)(Writing* w);
};
const Output kOutputs[] = {
    {&BenchOptions::pictureDir, writePictureNote},
    {&BenchOptions::jsonFile, writeJson},
    {&BenchOptions::junitFile, writeJunit},
    {&BenchOptions::tracesDir, writeTraces},
    {&BenchOptions::historyFile, writeHistory},
    {&BenchOptions::reportDir, writePage},
};

}  // namespace

int rcBenchPrepareOutputs(const BenchPlan* plan) {
    const BenchOptions& options = plan->options;
    std::string error;
    std::error_code status;
    if (!options.historyFile.empty() && !rcBenchHistoryIsServer(options.historyFile) &&
        !std::filesystem::exists(options.historyFile, status)) {
        // A history file not there yet is made when the run is added, not
        // by the check: a run that ends before (an interrupted one among
        // them) leaves no empty history behind.
        if (!canWriteFile(options.historyFile, "the history ", &error)) return rcBenchError(RC_BENCH_EXIT_FAILED, error);
    } else if (!options.historyFile.empty()) {
        HistoryOptions historyOptions;
        const HistoryError checked = rcBenchCheckHistory(options.historyFile, &historyOptions, &error);
        if (checked != RC_HISTORY_OK) return rcBenchError(rcBenchHistoryRefusal(checked), error);
    }
    if (!options.junitFile.empty() && !canWriteFile(options.junitFile, "the JUnit report ", &error))
        return rcBenchError(RC_BENCH_EXIT_FAILED, error);
    if (!options.jsonFile.empty() && !canWriteFile(options.jsonFile, "", &error))
        return rcBenchError(RC_BENCH_EXIT_FAILED, error);
    if (!options.reportDir.empty() &&
        (!rcBenchPrepareReportDir(options.reportDir, plan->reportStage, &error) ||
         !canWriteIn(options.reportDir, &error) ||
         !canWriteIn(plan->reportStage + "/" + rcBenchReportPictureFolder, &error)))
        return rcBenchError(RC_BENCH_EXIT_FAILED, error);
    if (!options.tracesDir.empty()) {
        std::error_code made;
        std::filesystem::create_directories(options.tracesDir, made);
        if (made) return rcBenchError(RC_BENCH_EXIT_FAILED, "cannot make the folder " + options.tracesDir + ": " + made.message());
        if (!canWriteIn(options.tracesDir, &error)) return rcBenchError(RC_BENCH_EXIT_FAILED, error);
        if (!rcBenchCheckTracesFile(options.tracesDir, &error)) return rcBenchError(RC_BENCH_EXIT_USAGE, error);
    }
    if (!options.pictureDir.empty()) {
        std::error_code made;
        std::filesystem::create_directories(options.pictureDir, made);
        if (made) return rcBenchError(RC_BENCH_EXIT_FAILED, "cannot make the folder " + options.pictureDir + ": " + made.message());
        if (!canWriteIn(options.pictureDir, &error)) return rcBenchError(RC_BENCH_EXIT_FAILED, error);
    }
    return RC_BENCH_GO_AHEAD;
}

int rcBenchWriteOutputs(const BenchPlan* plan, const BenchRecord* record, const BenchReport* report) {
    // An interrupted run that kept no figure writes nothing.
    if (record->interrupted != 0 && !rcBenchKeptFigures(record)) {
        return rcBenchAbandonOutputs(plan, RC_BENCH_EXIT_OK);
    }
    Writing writing{plan, record, report, false, {}, {}};
    int status = RC_BENCH_EXIT_OK;
    for (const Output& output : kOutputs) {
        if ((plan->options.*output.file).empty()) continue;
        const Written written = output.write(&writing);
        if (written.status != 0) status = written.status;
        if (written.stop) break;
    }
    return rcBenchAbandonOutputs(plan, status);
}

int rcBenchAbandonOutputs(const BenchPlan* plan, int status) {
    if (plan->options.reportDir.empty()) return status;
    rcBenchDiscardReportStage(plan->reportStage);
    // The folder itself where the run made it and left nothing in it.
    rmdir(plan->options.reportDir.c_str());
    return status;
}
