#include "bench/program/outputs/history.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "bench/program/outputs/history_backend.h"
#include "bench/program/outputs/history_postgres.h"
#include "bench/program/outputs/history_sqlite.h"

namespace {

// The backend that keeps the history at this location.
const HistoryBackend* backendFor(const std::string& location) {
    return rcBenchHistoryIsServer(location) ? rcBenchPostgresHistory() : rcBenchSqliteHistory();
}

HistoryDialect dialectFor(const std::string& location) {
    return rcBenchHistoryIsServer(location) ? RC_HISTORY_POSTGRES : RC_HISTORY_SQLITE;
}

std::string textAt(const std::vector<HistoryValue>* values, size_t at) {
    const std::string* text = at < values->size() ? std::get_if<std::string>(&(*values)[at]) : nullptr;
    return text != nullptr ? *text : std::string();
}

// Each value the query first gives after the last one, from the first, one
// seek of an index each: the machines, or the configurations with their
// drivers, that the history recorded. *values gets them in the database's
// order.
HistoryError readDistinct(const HistoryRunQuery& run, const HistoryQuery* first, const HistoryQuery* next,
                          std::vector<std::vector<std::string>>* values) {
    values->clear();
    std::vector<HistoryValue> after;
    for (;;) {
        bool found = false;
        const HistoryError error =
            run(values->empty() ? first : next, &after, [&](const std::vector<HistoryValue>* row) {
                found = true;
                after = *row;
                std::vector<std::string> texts;
                for (size_t i = 0; i < row->size(); ++i) texts.push_back(textAt(row, i));
                values->push_back(texts);
            });
        if (error != RC_HISTORY_OK || !found) return error;
    }
}

HistoryError readMachines(const HistoryRunQuery& run, HistoryDialect dialect, std::vector<std::string>* machines) {
    const HistoryQuery first = rcBenchHistoryMachineQuery(dialect, false), next = rcBenchHistoryMachineQuery(dialect, true);
    std::vector<std::vector<std::string>> found;
    const HistoryError error = readDistinct(run, &first, &next, &found);
    machines->clear();
    for (const std::vector<std::string>& row : found) machines->push_back(row.at(0));
    return error;
}

// The reads of rcBenchReadHistoryWindow, within a session.
HistoryError readWindow(const HistoryRunQuery& run, HistoryDialect dialect, const HistoryWindow* window,
                        const std::function<void(std::vector<HistoryPoint>* series)>& take) {
    std::vector<std::string> machines;
    HistoryError error = RC_HISTORY_OK;
    if (window->machine.empty())
        error = readMachines(run, dialect, &machines);
    else
        machines = {window->machine};
    // The pairs of configuration and driver; those of configurations not
    // asked for are left out.
    const HistoryQuery first = rcBenchHistorySeriesQuery(dialect, false), next = rcBenchHistorySeriesQuery(dialect, true);
    std::vector<std::vector<std::string>> pairs;
    if (error == RC_HISTORY_OK) error = readDistinct(run, &first, &next, &pairs);
    const std::vector<std::string>& wanted = window->configurations;
    pairs.erase(std::remove_if(pairs.begin(), pairs.end(),
                               [&wanted](const std::vector<std::string>& pair) {
                                   return !wanted.empty() &&
                                          std::find(wanted.begin(), wanted.end(), pair.at(0)) == wanted.end();
                               }),
                pairs.end());
    // One machine's series after another, each in the order of the machines'
    // and configurations' names as this program compares them.
    std::sort(machines.begin(), machines.end());
    std::sort(pairs.begin(), pairs.end());
    const bool since = !window->since.empty();
    const HistoryQuery newest = rcBenchHistoryWindowQuery(dialect, window->runs, since);
    std::vector<HistoryPoint> series;
    for (size_t m = 0; m < machines.size() && error == RC_HISTORY_OK; ++m)
        for (size_t p = 0; p < pairs.size() && error == RC_HISTORY_OK; ++p) {
            std::vector<HistoryValue> parameters = {machines[m], pairs[p].at(0), pairs[p].at(1)};
            if (since) parameters.push_back(window->since);
            series.clear();
            error = run(&newest, &parameters, [&series](const std::vector<HistoryValue>* values) {
                series.emplace_back();
                rcBenchHistoryTakePoint(values, &series.back());
            });
            if (error != RC_HISTORY_OK || series.empty()) continue;
            std::reverse(series.begin(), series.end());
            take(&series);
        }
    return error;
}

// The reads of rcBenchReadLatestRuns, within a session.
HistoryError readLatest(const HistoryRunQuery& run, HistoryDialect dialect, std::vector<HistoryPoint>* points) {
    points->clear();
    std::vector<std::string> machines;
    HistoryError error = readMachines(run, dialect, &machines);
    std::sort(machines.begin(), machines.end());
    const HistoryQuery latest = rcBenchHistoryLatestRunQuery(dialect);
    for (size_t m = 0; m < machines.size() && error == RC_HISTORY_OK; ++m) {
        const std::vector<HistoryValue> parameters = {machines[m]};
        error = run(&latest, &parameters, [points](const std::vector<HistoryValue>* values) {
            points->emplace_back();
            rcBenchHistoryTakePoint(values, &points->back());
        });
    }
    return error;
}

}  // namespace

void rcBenchHistoryFaultBeforeCreate() {
    const char* fault = std::getenv("ZARELLOOP_HISTORY_FAULT");
    if (fault != nullptr && std::strcmp(fault, "slow-create") == 0)
        std::this_thread::sleep_for(std::chrono::seconds(1));
}

bool rcBenchHistoryIsServer(const std::string& location) {
    return location.rfind("postgresql://", 0) == 0 || location.rfind("postgres://", 0) == 0;
}

std::string rcBenchHistoryShownLocation(const std::string& location) {
    if (!rcBenchHistoryIsServer(location)) return location;
    // scheme://user:password@host/...: the password goes, the rest stays.
    size_t start = location.find("://") + 3;
    size_t at = location.find('@', start);
    size_t slash = location.find('/', start);
    if (at == std::string::npos || (slash != std::string::npos && slash < at)) return location;
    size_t colon = location.find(':', start);
    if (colon == std::string::npos || colon > at) return location;
    return location.substr(0, colon) + location.substr(at);
}

HistoryError rcBenchCheckHistory(const std::string& location, const HistoryOptions* options, std::string* message) {
    return backendFor(location)->check(location, options, message);
}

HistoryError rcBenchAppendHistory(const std::string& location, const HistoryOptions* options, const HistoryRun* run,
                                  int64_t* runId, std::string* message) {
    return backendFor(location)->append(location, options, run, runId, message);
}

HistoryError rcBenchFindHistoryRun(const std::string& location, const HistoryOptions* options,
                                   const std::string& runId, int64_t* id, std::string* message) {
    return backendFor(location)->find(location, options, runId, id, message);
}

HistoryError rcBenchReadHistory(const std::string& location, const HistoryOptions* options,
                                std::vector<HistoryPoint>* points, std::string* message) {
    return backendFor(location)->read(location, options, points, message);
}

HistoryError rcBenchReadPairedHistory(const std::string& location, const HistoryOptions* options,
                                      std::vector<HistoryPairedPoint>* points, std::string* message) {
    return backendFor(location)->readPaired(location, options, points, message);
}

HistoryError rcBenchReadHistoryWindow(const std::string& location, const HistoryOptions* options,
                                      const HistoryWindow* window, const std::function<void()>& start,
                                      const std::function<void(std::vector<HistoryPoint>* series)>& take,
                                      std::string* message) {
    const HistoryReads reads = [&](const HistoryRunQuery& run) {
        start();
        return readWindow(run, dialectFor(location), window, take);
    };
    return backendFor(location)->session(location, options, reads, message);
}

HistoryError rcBenchReadLatestRuns(const std::string& location, const HistoryOptions* options,
                                   std::vector<HistoryPoint>* points, std::string* message) {
    const HistoryReads reads = [&](const HistoryRunQuery& run) { return readLatest(run, dialectFor(location), points); };
    return backendFor(location)->session(location, options, reads, message);
}

HistoryError rcBenchReadMachineHistory(const std::string& location, const HistoryOptions* options,
                                       const HistoryWindow* window, HistoryMachineRead* read, std::string* message) {
    const HistoryDialect dialect = dialectFor(location);
    const HistoryReads reads = [&](const HistoryRunQuery& run) {
        read->points.clear();
        read->paired.clear();
        HistoryError error = readWindow(run, dialect, window, [read](std::vector<HistoryPoint>* series) {
            read->points.insert(read->points.end(), series->begin(), series->end());
        });
        if (error == RC_HISTORY_OK) error = readLatest(run, dialect, &read->latest);
        const HistoryQuery paired = rcBenchHistoryPairedQuery(dialect);
        const std::vector<HistoryValue> none;
        if (error == RC_HISTORY_OK)
            error = run(&paired, &none, [read](const std::vector<HistoryValue>* values) {
                read->paired.emplace_back();
                rcBenchHistoryTakePairedPoint(values, &read->paired.back());
            });
        return error;
    };
    return backendFor(location)->session(location, options, reads, message);
}
