// What a history backend does behind the entry points of history.h: an
// SQLite file (history_sqlite.h) or a PostgreSQL server (history_postgres.h).
// history.cpp picks one by the location and calls it; the calls mean what
// the entry points of the same names say.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bench/program/outputs/history.h"

struct HistoryBackend {
    HistoryError (*check)(const std::string& location, const HistoryOptions* options, std::string* message);
    HistoryError (*append)(const std::string& location, const HistoryOptions* options, const HistoryRun* run,
                           int64_t* runId, std::string* message);
    HistoryError (*read)(const std::string& location, const HistoryOptions* options,
                         std::vector<HistoryPoint>* points, std::string* message);
    HistoryError (*find)(const std::string& location, const HistoryOptions* options, const std::string& runId,
                         int64_t* id, std::string* message);
    HistoryError (*readPaired)(const std::string& location, const HistoryOptions* options,
                               std::vector<HistoryPairedPoint>* points, std::string* message);
};

// For the tests: with ZARELLOOP_HISTORY_FAULT=slow-create, a writer that
// finds no history waits a second before it makes one, so that many
// writers started together all find it missing. Nothing otherwise.
void rcBenchHistoryFaultBeforeCreate();
