// What a history backend does behind the entry points of history.h: an
// SQLite file (history_sqlite.h) or a PostgreSQL server (history_postgres.h).
// history.cpp picks one by the location and calls it; the calls mean what
// the entry points of the same names say.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "bench/program/outputs/history.h"
#include "bench/program/outputs/history_schema.h"

// Takes each row of a query, its values in the query's order.
using HistoryTake = std::function<void(const std::vector<HistoryValue>* values)>;

// Runs one query of a reading session with its parameters (?1.. or $1..,
// in order) and hands each row to take. A failure ends the session: what
// it returns is returned by the reads that called it.
using HistoryRunQuery = std::function<HistoryError(const HistoryQuery* query,
                                                   const std::vector<HistoryValue>* parameters, const HistoryTake& take)>;

// The reads of a session: any number of queries, each chosen from what the
// ones before gave. Called again from the start when a server's passing
// failure is tried again, so it starts its outputs afresh each time.
using HistoryReads = std::function<HistoryError(const HistoryRunQuery& query)>;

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
    // Runs the reads in one reading transaction on a checked schema.
    HistoryError (*session)(const std::string& location, const HistoryOptions* options, const HistoryReads& reads,
                            std::string* message);
};

// For the tests: with ZARELLOOP_HISTORY_FAULT=slow-create, a writer that
// finds no history waits a second before it makes one, so that many
// writers started together all find it missing. Nothing otherwise.
void rcBenchHistoryFaultBeforeCreate();
