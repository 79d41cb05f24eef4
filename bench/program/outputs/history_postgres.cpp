#include "bench/program/outputs/history_postgres.h"

#include <libpq-fe.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace {

const char* const kSchemaSql =
    "CREATE TABLE zarelloop_schema (version INTEGER NOT NULL);"
    "CREATE TABLE runs ("
    " id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,"
    " time TEXT NOT NULL,"
    " command_line TEXT NOT NULL,"
    " machine TEXT NOT NULL DEFAULT '');"
    "CREATE TABLE results ("
    " run_id BIGINT NOT NULL REFERENCES runs(id),"
    " time TEXT NOT NULL,"
    " renderer TEXT NOT NULL,"
    " gl_version TEXT NOT NULL,"
    " driver TEXT NOT NULL,"
    " configuration TEXT NOT NULL,"
    " width INTEGER NOT NULL,"
    " height INTEGER NOT NULL,"
    " frames INTEGER NOT NULL,"
    " median_ms DOUBLE PRECISION NOT NULL,"
    " p95_ms DOUBLE PRECISION,"
    " p99_ms DOUBLE PRECISION,"
    " worst_ms DOUBLE PRECISION NOT NULL,"
    " median_low_ms DOUBLE PRECISION,"
    " median_high_ms DOUBLE PRECISION,"
    " cpu_ms DOUBLE PRECISION,"
    " gpu_ms DOUBLE PRECISION,"
    " fps DOUBLE PRECISION NOT NULL,"
    " score INTEGER NOT NULL,"
    " validation TEXT,"
    " platform TEXT,"
    " device TEXT,"
    " frame_end TEXT,"
    " accumulation TEXT,"
    " instructions_per_frame DOUBLE PRECISION,"
    " PRIMARY KEY (run_id, driver, configuration));";

// The verdicts of paired runs (version 3), made with the schema or by the
// upgrade to it.
const char* const kPairedSql =
    "CREATE TABLE IF NOT EXISTS paired ("
    " run_id BIGINT NOT NULL REFERENCES runs(id),"
    " configuration TEXT NOT NULL,"
    " renderer TEXT NOT NULL,"
    " baseline TEXT NOT NULL,"
    " measure TEXT NOT NULL,"
    " change DOUBLE PRECISION,"
    " change_low DOUBLE PRECISION,"
    " change_high DOUBLE PRECISION,"
    " pairs INTEGER NOT NULL,"
    " dropped INTEGER NOT NULL,"
    " verdict TEXT NOT NULL,"
    " picture_differs BOOLEAN NOT NULL,"
    " PRIMARY KEY (run_id, configuration));";

// Writers that find no schema take this transaction lock before making it,
// so that two first runs at once do not both create the tables.
const char* const kSchemaLock = "SELECT pg_advisory_xact_lock(7436102501)";

// One open connection, closed on every way out.
struct Connection {
    PGconn* conn = nullptr;
    ~Connection() {
        if (conn != nullptr) PQfinish(conn);
    }
};

// One result, cleared on every way out.
struct Result {
    PGresult* res = nullptr;
    ~Result() { PQclear(res); }
    void reset(PGresult* next) {
        PQclear(res);
        res = next;
    }
};

// libpq's messages come in lines; ours are one.
std::string oneLine(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n') {
            out += text[i];
            continue;
        }
        while (i + 1 < text.size() && (text[i + 1] == ' ' || text[i + 1] == '\t')) ++i;
        out += "; ";
    }
    return out;
}

HistoryError fail(HistoryError error, const std::string& location, const std::string& detail,
                  std::string* message) {
    const std::string shown = rcBenchHistoryShownLocation(location);
    switch (error) {
        case RC_HISTORY_UNREACHABLE:
            *message = "cannot connect to the history " + shown + ": " + oneLine(detail);
            break;
        case RC_HISTORY_LOST:
            *message = "lost the connection to the history " + shown + ": " + oneLine(detail);
            break;
        case RC_HISTORY_CORRUPT:
            *message = "the history " + shown + " is not a benchmark history (" + detail + "); give another database";
            break;
        default: *message = "the history " + shown + " failed: " + oneLine(detail); break;
    }
    return error;
}

// The failure of the last command: a broken connection is told apart from
// a statement the server refused.
HistoryError failFrom(PGconn* conn, const std::string& location, std::string* message) {
    HistoryError error = PQstatus(conn) == CONNECTION_BAD ? RC_HISTORY_LOST : RC_HISTORY_FAILED;
    return fail(error, location, PQerrorMessage(conn), message);
}

HistoryError open(const std::string& location, Connection* connection, std::string* message) {
    // A server that does not answer must not hold a run for long; the URI
    // may set its own connect_timeout, which then wins.
    const char* keys[] = {"connect_timeout", "application_name", "dbname", nullptr};
    const char* values[] = {"10", "zarelloop-bench", location.c_str(), nullptr};
    connection->conn = PQconnectdbParams(keys, values, 1);
    if (connection->conn == nullptr) return fail(RC_HISTORY_UNREACHABLE, location, "out of memory", message);
    if (PQstatus(connection->conn) != CONNECTION_OK)
        return fail(RC_HISTORY_UNREACHABLE, location, PQerrorMessage(connection->conn), message);
    // Notices (such as "table exists") are not the user's business.
    PQsetNoticeProcessor(connection->conn, [](void*, const char*) {}, nullptr);
    return RC_HISTORY_OK;
}

bool run(PGconn* conn, const char* sql, Result* result) {
    result->reset(PQexec(conn, sql));
    ExecStatusType status = PQresultStatus(result->res);
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

// Inside a transaction: the schema is there and of our version; an empty
// database gets it. *version is 0 when there is no schema table.
HistoryError readVersion(PGconn* conn, const std::string& location, int* version, long* tables,
                         std::string* message) {
    Result result;
    if (!run(conn,
             "SELECT (SELECT count(*) FROM pg_class JOIN pg_namespace ON pg_namespace.oid = relnamespace"
             " WHERE nspname = current_schema() AND relkind IN ('r', 'p', 'v', 'm', 'f')),"
             " to_regclass('zarelloop_schema') IS NOT NULL",
             &result))
        return failFrom(conn, location, message);
    *tables = std::atol(PQgetvalue(result.res, 0, 0));
    *version = 0;
    if (std::strcmp(PQgetvalue(result.res, 0, 1), "t") != 0) return RC_HISTORY_OK;
    if (!run(conn, "SELECT max(version) FROM zarelloop_schema", &result)) return failFrom(conn, location, message);
    *version = PQgetisnull(result.res, 0, 0) ? -1 : std::atoi(PQgetvalue(result.res, 0, 0));
    return RC_HISTORY_OK;
}

HistoryError checkSchema(PGconn* conn, const std::string& location, std::string* message) {
    int version = 0;
    long tables = 0;
    HistoryError error = readVersion(conn, location, &version, &tables, message);
    if (error != RC_HISTORY_OK) return error;
    if (version == 0) {
        Result result;
        if (!run(conn, kSchemaLock, &result)) return failFrom(conn, location, message);
        // Another writer may have made the schema while this one waited.
        error = readVersion(conn, location, &version, &tables, message);
        if (error != RC_HISTORY_OK) return error;
        if (version == 0) {
            // Someone else's database: leave it alone.
            if (tables != 0) return fail(RC_HISTORY_CORRUPT, location, "it holds other tables", message);
            std::string sql = std::string(kSchemaSql) + kPairedSql + "INSERT INTO zarelloop_schema VALUES (" +
                              std::to_string(RC_HISTORY_SCHEMA_VERSION) + ")";
            if (!run(conn, sql.c_str(), &result)) return failFrom(conn, location, message);
            return RC_HISTORY_OK;
        }
    }
    if (version < 0) return fail(RC_HISTORY_CORRUPT, location, "its schema table holds no version", message);
    if (version > RC_HISTORY_SCHEMA_VERSION) {
        *message = "the history " + rcBenchHistoryShownLocation(location) + " has schema version " +
                   std::to_string(version) + ", newer than this program's " +
                   std::to_string(RC_HISTORY_SCHEMA_VERSION) + "; use a newer zarelloop-bench or another database";
        return RC_HISTORY_NEWER;
    }
    Result result;
    if (!run(conn, "SELECT to_regclass('runs') IS NOT NULL AND to_regclass('results') IS NOT NULL", &result))
        return failFrom(conn, location, message);
    if (std::strcmp(PQgetvalue(result.res, 0, 0), "t") != 0)
        return fail(RC_HISTORY_CORRUPT, location, "its tables runs and results are missing", message);
    if (version < RC_HISTORY_SCHEMA_VERSION) {
        // 1 to 2: the machine of each run; 2 to 3: the instructions per frame
        // of each row (--count-work).
        std::string upgrade;
        if (version < 2) upgrade += "ALTER TABLE runs ADD COLUMN IF NOT EXISTS machine TEXT NOT NULL DEFAULT '';";
        upgrade += "ALTER TABLE results ADD COLUMN IF NOT EXISTS instructions_per_frame DOUBLE PRECISION;";
        upgrade += "UPDATE zarelloop_schema SET version = " + std::to_string(RC_HISTORY_SCHEMA_VERSION);
        if (!run(conn, kSchemaLock, &result) || !run(conn, upgrade.c_str(), &result))
            return failFrom(conn, location, message);
    }
    if (version < 3) {
        const std::string sql = std::string(kPairedSql) + "UPDATE zarelloop_schema SET version = 3";
        if (!run(conn, kSchemaLock, &result) || !run(conn, sql.c_str(), &result))
            return failFrom(conn, location, message);
    }
    return RC_HISTORY_OK;
}

// Connects and begins a transaction on a checked schema.
HistoryError begin(const std::string& location, Connection* connection, std::string* message) {
    HistoryError error = open(location, connection, message);
    if (error != RC_HISTORY_OK) return error;
    Result result;
    if (!run(connection->conn, "BEGIN", &result)) return failFrom(connection->conn, location, message);
    return checkSchema(connection->conn, location, message);
}

HistoryError commit(PGconn* conn, const std::string& location, std::string* message) {
    Result result;
    if (!run(conn, "COMMIT", &result)) return failFrom(conn, location, message);
    return RC_HISTORY_OK;
}

std::string number(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// One row's values as the texts of a parameterised insert; empty optional
// figures and an empty validation go in as NULL.
HistoryError insertRow(PGconn* conn, int64_t runId, const HistoryRun* run, const HistoryRow* row,
                       const std::string& location, std::string* message) {
    std::string texts[25] = {std::to_string(runId), run->time, row->renderer, row->glVersion, row->driver,
                             row->configuration, std::to_string(row->width), std::to_string(row->height),
                             std::to_string(row->frames), number(row->medianMs), "", "", number(row->worstMs),
                             "", "", "", "", number(row->fps), std::to_string(row->score), row->validation,
                             row->platform, row->device, row->frameEnd, row->accumulation,
                             row->instructionsPerFrame ? number(*row->instructionsPerFrame) : ""};
    const std::optional<double>* optionals[] = {&row->p95Ms,       &row->p99Ms, nullptr,     &row->medianLowMs,
                                                &row->medianHighMs, &row->cpuMs, &row->gpuMs};
    const char* values[25];
    for (int i = 0; i < 25; ++i) values[i] = texts[i].c_str();
    for (int k = 0; k < 7; ++k) {
        if (optionals[k] == nullptr) continue;
        if (*optionals[k])
            texts[10 + k] = number(**optionals[k]);
        values[10 + k] = *optionals[k] ? texts[10 + k].c_str() : nullptr;
    }
    // Empty texts of the optional columns go in as NULL.
    for (int i = 19; i < 25; ++i)
        if (texts[i].empty()) values[i] = nullptr;
    Result result;
    result.reset(PQexecParams(conn,
                              "INSERT INTO results (run_id, time, renderer, gl_version, driver, configuration,"
                              " width, height, frames, median_ms, p95_ms, p99_ms, worst_ms, median_low_ms,"
                              " median_high_ms, cpu_ms, gpu_ms, fps, score, validation, platform, device, frame_end,"
                              " accumulation, instructions_per_frame) VALUES ($1,$2,$3,$4,$5,$6,$7,$8,$9,$10,$11,$12,"
                              "$13,$14,$15,$16,$17,$18,$19,$20,$21,$22,$23,$24,$25)",
                              25, nullptr, values, nullptr, nullptr, 0));
    if (PQresultStatus(result.res) != PGRES_COMMAND_OK) return failFrom(conn, location, message);
    return RC_HISTORY_OK;
}

// One paired verdict; an empty figure goes in as NULL.
HistoryError insertPaired(PGconn* conn, int64_t runId, const HistoryPairedRow* row, const std::string& location,
                          std::string* message) {
    std::string texts[12] = {std::to_string(runId), row->configuration, row->renderer, row->baseline, row->measure,
                             "", "", "", std::to_string(row->pairs), std::to_string(row->dropped), row->verdict,
                             row->pictureDiffers ? "true" : "false"};
    const std::optional<double>* optionals[] = {&row->change, &row->low, &row->high};
    const char* values[12];
    for (int i = 0; i < 12; ++i) values[i] = texts[i].c_str();
    for (int k = 0; k < 3; ++k) {
        if (*optionals[k]) texts[5 + k] = number(**optionals[k]);
        values[5 + k] = *optionals[k] ? texts[5 + k].c_str() : nullptr;
    }
    Result result;
    result.reset(PQexecParams(conn,
                              "INSERT INTO paired (run_id, configuration, renderer, baseline, measure, change,"
                              " change_low, change_high, pairs, dropped, verdict, picture_differs)"
                              " VALUES ($1,$2,$3,$4,$5,$6,$7,$8,$9,$10,$11,$12)",
                              12, nullptr, values, nullptr, nullptr, 0));
    if (PQresultStatus(result.res) != PGRES_COMMAND_OK) return failFrom(conn, location, message);
    return RC_HISTORY_OK;
}

std::optional<double> optionalValue(const PGresult* res, int row, int column) {
    if (PQgetisnull(res, row, column)) return std::nullopt;
    return std::atof(PQgetvalue(res, row, column));
}

// The fault a test asked for after the first row, as a statement.
const char* injectedFault() {
    const char* fault = std::getenv("ZARELLOOP_HISTORY_FAULT");
    if (fault == nullptr) return nullptr;
    if (std::strcmp(fault, "error") == 0) return "SELECT 1 / 0";
    if (std::strcmp(fault, "disconnect") == 0) return "SELECT pg_terminate_backend(pg_backend_pid())";
    return nullptr;
}

// Runs a query in a reading transaction of its own and hands each row of
// the result to take, then ends the transaction.
template <typename Take>
HistoryError postgresSelect(const std::string& location, const char* sql, Take take, std::string* message) {
    Connection connection;
    HistoryError error = begin(location, &connection, message);
    if (error != RC_HISTORY_OK) return error;
    Result result;
    if (!run(connection.conn, sql, &result)) return failFrom(connection.conn, location, message);
    for (int i = 0; i < PQntuples(result.res); ++i) take(result.res, i);
    return commit(connection.conn, location, message);
}

}  // namespace

HistoryError rcBenchPostgresCheckHistory(const std::string& location, const HistoryOptions*, std::string* message) {
    Connection connection;
    HistoryError error = begin(location, &connection, message);
    if (error != RC_HISTORY_OK) return error;
    return commit(connection.conn, location, message);
}

HistoryError rcBenchPostgresAppendHistory(const std::string& location, const HistoryOptions*,
                                          const HistoryRun* run, int64_t* runId, std::string* message) {
    Connection connection;
    HistoryError error = begin(location, &connection, message);
    if (error != RC_HISTORY_OK) return error;
    PGconn* conn = connection.conn;
    const char* values[] = {run->time.c_str(), run->commandLine.c_str(), run->machine.c_str()};
    Result result;
    result.reset(PQexecParams(conn, "INSERT INTO runs (time, command_line, machine) VALUES ($1, $2, $3) RETURNING id",
                              3, nullptr, values, nullptr, nullptr, 0));
    if (PQresultStatus(result.res) != PGRES_TUPLES_OK) return failFrom(conn, location, message);
    *runId = std::atoll(PQgetvalue(result.res, 0, 0));
    const char* fault = injectedFault();
    for (size_t i = 0; i < run->rows.size(); ++i) {
        error = insertRow(conn, *runId, run, &run->rows[i], location, message);
        if (error != RC_HISTORY_OK) return error;
        if (i == 0 && fault != nullptr && !::run(conn, fault, &result)) return failFrom(conn, location, message);
    }
    for (const HistoryPairedRow& row : run->paired) {
        error = insertPaired(conn, *runId, &row, location, message);
        if (error != RC_HISTORY_OK) return error;
    }
    // Leaving without COMMIT ends the connection, and the server drops the
    // unfinished transaction: no row of a broken-off run remains.
    return commit(conn, location, message);
}

HistoryError rcBenchPostgresReadHistory(const std::string& location, const HistoryOptions*,
                                        std::vector<HistoryPoint>* points, std::string* message) {
    points->clear();
    const char* sql =
        "SELECT results.run_id, results.time, runs.machine, driver, configuration, median_ms, score, frames,"
        " runs.command_line FROM results JOIN runs ON runs.id = results.run_id ORDER BY results.run_id, results.ctid";
    return postgresSelect(
        location, sql,
        [points](const PGresult* res, int i) {
            HistoryPoint point;
            point.runId = std::atoll(PQgetvalue(res, i, 0));
            point.time = PQgetvalue(res, i, 1);
            point.machine = PQgetvalue(res, i, 2);
            point.driver = PQgetvalue(res, i, 3);
            point.configuration = PQgetvalue(res, i, 4);
            point.medianMs = std::atof(PQgetvalue(res, i, 5));
            point.score = std::atoi(PQgetvalue(res, i, 6));
            point.frames = std::atoi(PQgetvalue(res, i, 7));
            point.commandLine = PQgetvalue(res, i, 8);
            points->push_back(point);
        },
        message);
}

HistoryError rcBenchPostgresReadPairedHistory(const std::string& location, const HistoryOptions*,
                                              std::vector<HistoryPairedPoint>* points, std::string* message) {
    points->clear();
    const char* sql =
        "SELECT paired.run_id, runs.time, runs.machine, configuration, renderer, baseline, measure, change,"
        " change_low, change_high, pairs, dropped, verdict, picture_differs FROM paired"
        " JOIN runs ON runs.id = paired.run_id ORDER BY paired.run_id, paired.ctid";
    return postgresSelect(
        location, sql,
        [points](const PGresult* res, int i) {
            HistoryPairedPoint point;
            point.runId = std::atoll(PQgetvalue(res, i, 0));
            point.time = PQgetvalue(res, i, 1);
            point.machine = PQgetvalue(res, i, 2);
            HistoryPairedRow& row = point.row;
            row.configuration = PQgetvalue(res, i, 3);
            row.renderer = PQgetvalue(res, i, 4);
            row.baseline = PQgetvalue(res, i, 5);
            row.measure = PQgetvalue(res, i, 6);
            row.change = optionalValue(res, i, 7);
            row.low = optionalValue(res, i, 8);
            row.high = optionalValue(res, i, 9);
            row.pairs = std::atoi(PQgetvalue(res, i, 10));
            row.dropped = std::atoi(PQgetvalue(res, i, 11));
            row.verdict = PQgetvalue(res, i, 12);
            row.pictureDiffers = std::strcmp(PQgetvalue(res, i, 13), "t") == 0;
            points->push_back(point);
        },
        message);
}
