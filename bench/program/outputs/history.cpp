#include "bench/program/outputs/history.h"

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
