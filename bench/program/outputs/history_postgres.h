// The run history on a PostgreSQL server, for a fleet of machines that
// write into one place at once. The location is a libpq connection URI
// (postgresql://user@host/database, or ?host=/folder for a Unix socket).
// The schema is the SQLite history's (history_schema.h) in the server's
// types, with the schema version in a table of its own (zarelloop_schema).
// Each call is one transaction; a run whose writing breaks off leaves no row.
//
// For the tests, ZARELLOOP_HISTORY_FAULT makes an append break off after its
// first row: "error" with a failing statement, "disconnect" by the server
// ending the connection ("slow-create": history_backend.h).
#pragma once

#include "bench/program/outputs/history_backend.h"

const HistoryBackend* rcBenchPostgresHistory();
