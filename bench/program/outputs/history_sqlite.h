// The run history in an SQLite file, for one machine. The schema version is
// the file's user_version; a run is written in one IMMEDIATE transaction,
// waiting up to HistoryOptions::busyTimeoutMs for another writer.
#pragma once

#include "bench/program/outputs/history_backend.h"

const HistoryBackend* rcBenchSqliteHistory();
