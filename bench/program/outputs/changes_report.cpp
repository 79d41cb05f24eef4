#include "bench/program/outputs/changes_report.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>

#include "bench/program/outputs/run_history.h"
#include "bench/program/setup/errors.h"
#include "bench/program/setup/exit_status.h"

namespace {

std::string format(const char* pattern, double value) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

std::string valueText(const HistoryChange* change, double value) {
    return change->work ? format("%.0f instructions per frame", value) : format("%.3f ms", value);
}

std::string runText(const HistoryChange* change, const HistoryChangeRun* run) {
    return "run " + std::to_string(run->runId) + ", " + run->time + ", " +
           (run->label.empty() ? "no label" : "label " + run->label) + ", GL " + run->glVersion + ": " +
           valueText(change, run->value);
}

nlohmann::ordered_json runJson(const HistoryChangeRun* run) {
    using Json = nlohmann::ordered_json;
    return Json{{"run", run->runId},
                {"time", run->time},
                {"label", run->label.empty() ? Json(nullptr) : Json(run->label)},
                {"gl_version", run->glVersion},
                {"value", run->value}};
}

}  // namespace

std::string rcBenchChangeText(const HistoryChange* change) {
    const BenchEstimate& size = change->point.size;
    // Where the series counted its work, the work's changes lead and the
    // time's are the noisier figure beside them.
    const char* figure = change->work ? "work" : change->workLeads ? "time, the noisier figure (the counted work leads)" : "time";
    std::string text = change->series + ", " + figure + ": " +
                       (change->suspected ? "suspected " : "") + format("%+.1f%%", 100.0 * size.change) + " " +
                       rcBenchChangeDirection(change);
    if (change->suspected) {
        text += " in " +
                (change->newestRuns == 1 ? std::string("the newest run")
                                         : "the newest " + std::to_string(change->newestRuns) + " runs") +
                ", against the median " + valueText(change, change->baselineMedian) + " of the " +
                std::to_string(change->baselineRuns) + " runs before";
    }
    if (size.interval) text += " (95% CI " + format("%+.1f%%", 100.0 * size.low) + " to " +
                               format("%+.1f%%", 100.0 * size.high) + ")";
    if (change->newest && change->undone) text += ", undone by the newest runs";
    text += "\n  before: " + runText(change, &change->before) + "\n  after:  " + runText(change, &change->after) + "\n";
    if (change->driverVersionChanged)
        text += "  the driver's version changed between these runs: the change may be the driver's\n";
    return text;
}

std::string rcBenchChangeJsonLine(const HistoryChange* change) {
    using Json = nlohmann::ordered_json;
    const BenchEstimate& size = change->point.size;
    Json line;
    line["series"] = change->series;
    line["machine"] = change->machine;
    line["configuration"] = change->configuration;
    line["driver"] = change->driver;
    line["figure"] = change->work ? "work" : "time";
    line["leads"] = change->work == change->workLeads;
    line["direction"] = rcBenchChangeDirection(change);
    line["change"] = size.change;
    line["ci_low"] = size.interval ? Json(size.low) : Json(nullptr);
    line["ci_high"] = size.interval ? Json(size.high) : Json(nullptr);
    line["p_value"] = change->point.pValue;
    line["before"] = runJson(&change->before);
    line["after"] = runJson(&change->after);
    line["driver_version_changed"] = change->driverVersionChanged;
    line["newest"] = change->newest;
    line["undone"] = change->undone;
    line["suspected"] = change->suspected;
    if (change->suspected) {
        line["newest_runs"] = change->newestRuns;
        line["baseline_runs"] = change->baselineRuns;
        line["baseline_median"] = change->baselineMedian;
    }
    return line.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::vector<const HistoryChange*> rcBenchChangesSlowerThan(const std::vector<HistoryChange>* changes,
                                                           double percent) {
    std::vector<const HistoryChange*> out;
    for (const HistoryChange& change : *changes)
        if (change.newest && !change.undone && change.work == change.workLeads &&
            100.0 * change.point.size.change > percent)
            out.push_back(&change);
    return out;
}

int rcBenchShowChanges(const BenchOptions* options) {
    HistoryOptions historyOptions;
    std::string error;
    // Reading makes no history: a file that is not there is a mistake.
    if (!rcBenchHistoryIsServer(options->historyFile) && access(options->historyFile.c_str(), F_OK) != 0)
        return rcBenchError(RC_BENCH_EXIT_USAGE, "there is no history " + options->historyFile);
    // The series are read and looked at one at a time, each over the newest
    // runs the finder looks at: what is held stays one series' rows and the
    // changes found, however long the history.
    HistoryWindow window;
    window.machine = options->machine;
    window.since = options->since;
    window.runs = RC_BENCH_CHANGE_WINDOW;
    // --only names configurations; without it every one is looked at.
    if (options->configs.size() != static_cast<size_t>(rcBenchConfigCount()))
        for (const BenchConfig* config : options->configs) window.configurations.push_back(config->name);
    std::vector<HistoryChange> changes, suspected;
    const HistoryChangeFilter everything;
    const HistoryError read = rcBenchReadHistoryWindow(
        options->historyFile, &historyOptions, &window,
        [&changes, &suspected] {
            changes.clear();
            suspected.clear();
        },
        [&changes, &suspected, &everything](std::vector<HistoryPoint>* series) {
            rcBenchAddHistoryChanges(series, &everything, &changes, &suspected);
        },
        &error);
    if (read != RC_HISTORY_OK) return rcBenchError(rcBenchHistoryRefusal(read), error);
    rcBenchSortChanges(&changes);
    rcBenchSortChanges(&suspected);

    const BenchChangeSettings finder = rcBenchTimeChangeSettings();
    std::printf("changes in the history %s: %zu found, newest first\n",
                rcBenchHistoryShownLocation(options->historyFile).c_str(), changes.size());
    for (const HistoryChange& change : changes) std::printf("%s", rcBenchChangeText(&change).c_str());
    // The newest runs of a series, fewer than a change needs after it, are
    // never confirmed; what they suggest is said apart.
    std::printf("the newest %d runs of a series are too few to confirm a change (%d must follow it): %s\n",
                finder.minSegment - 1, finder.minSegment,
                suspected.empty() ? "they suggest none"
                                  : (std::to_string(suspected.size()) + " suspected, newest first").c_str());
    for (const HistoryChange& change : suspected) std::printf("%s", rcBenchChangeText(&change).c_str());
    if (!options->jsonFile.empty()) {
        std::ofstream json(options->jsonFile, std::ios::out | std::ios::trunc);
        for (const HistoryChange& change : changes) json << rcBenchChangeJsonLine(&change) << '\n';
        for (const HistoryChange& change : suspected) json << rcBenchChangeJsonLine(&change) << '\n';
        json.close();
        if (!json) return rcBenchError(RC_BENCH_EXIT_FAILED, "cannot write " + options->jsonFile);
    }
    std::fflush(stdout);
    if (options->failOnSlower < 0.0) return RC_BENCH_EXIT_OK;
    std::vector<const HistoryChange*> slower = rcBenchChangesSlowerThan(&changes, options->failOnSlower);
    for (const HistoryChange* change : rcBenchChangesSlowerThan(&suspected, options->failOnSlower))
        slower.push_back(change);
    if (slower.empty()) return RC_BENCH_EXIT_OK;
    std::string which;
    for (const HistoryChange* change : slower)
        which += (which.empty() ? "" : "; ") + change->series + format(" %+.1f%%", 100.0 * change->point.size.change) +
                 (change->suspected ? " (suspected)" : "");
    return rcBenchError(RC_BENCH_EXIT_SLOWER, "the newest change is slower than --fail-on-slower " +
                                                  format("%g", options->failOnSlower) + "% allows: " + which);
}
