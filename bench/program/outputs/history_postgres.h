// The run history on a PostgreSQL server, for a fleet of machines that
// write into one place at once. The location is a libpq connection URI
// (postgresql://user@host/database, or ?host=/folder for a Unix socket).
// The schema is the SQLite history's, in tables runs, results and paired, with the
// schema version in a table of its own (zarelloop_schema). Each call is one
// transaction; a run whose writing breaks off leaves no row.
//
// For the tests, ZARELLOOP_HISTORY_FAULT makes an append break off after its
// first row: "error" with a failing statement, "disconnect" by the server
// ending the connection.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bench/program/outputs/history.h"

HistoryError rcBenchPostgresCheckHistory(const std::string& location, const HistoryOptions* options,
                                         std::string* message);
HistoryError rcBenchPostgresAppendHistory(const std::string& location, const HistoryOptions* options,
                                          const HistoryRun* run, int64_t* runId, std::string* message);
HistoryError rcBenchPostgresReadHistory(const std::string& location, const HistoryOptions* options,
                                        std::vector<HistoryPoint>* points, std::string* message);
HistoryError rcBenchPostgresReadPairedHistory(const std::string& location, const HistoryOptions* options,
                                              std::vector<HistoryPairedPoint>* points, std::string* message);
