#include "bench/program/outputs/history.h"

#include "bench/program/outputs/history_postgres.h"

#include <sqlite3.h>

#include <cstring>

namespace {

const char* const kSchemaSql =
    "CREATE TABLE runs ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " time TEXT NOT NULL,"
    " command_line TEXT NOT NULL,"
    " machine TEXT NOT NULL DEFAULT '');"
    "CREATE TABLE results ("
    " run_id INTEGER NOT NULL REFERENCES runs(id),"
    " time TEXT NOT NULL,"
    " renderer TEXT NOT NULL,"
    " gl_version TEXT NOT NULL,"
    " driver TEXT NOT NULL,"
    " configuration TEXT NOT NULL,"
    " width INTEGER NOT NULL,"
    " height INTEGER NOT NULL,"
    " frames INTEGER NOT NULL,"
    " median_ms REAL NOT NULL,"
    " p95_ms REAL,"
    " p99_ms REAL,"
    " worst_ms REAL NOT NULL,"
    " median_low_ms REAL,"
    " median_high_ms REAL,"
    " cpu_ms REAL,"
    " gpu_ms REAL,"
    " fps REAL NOT NULL,"
    " score INTEGER NOT NULL,"
    " validation TEXT,"
    " platform TEXT,"
    " device TEXT,"
    " frame_end TEXT,"
    " accumulation TEXT,"
    " instructions_per_frame REAL,"
    " PRIMARY KEY (run_id, driver, configuration));";

// The verdicts of paired runs, one row per configuration; such a run has
// no results rows.
const char* const kPairedSql =
    "CREATE TABLE paired ("
    " run_id INTEGER NOT NULL REFERENCES runs(id),"
    " configuration TEXT NOT NULL,"
    " renderer TEXT NOT NULL,"
    " baseline TEXT NOT NULL,"
    " measure TEXT NOT NULL,"
    " change REAL,"
    " change_low REAL,"
    " change_high REAL,"
    " pairs INTEGER NOT NULL,"
    " dropped INTEGER NOT NULL,"
    " verdict TEXT NOT NULL,"
    " picture_differs INTEGER NOT NULL,"
    " PRIMARY KEY (run_id, configuration));";

// What a history of an older version lacks: each version's additions in turn.
const std::string kUpgradeSql[] = {
    // 1 to 2: the machine of each run (runs before it keep an empty name),
    // and where the GL drew and how its frames ended (rows before it drew
    // through GLX). The upgrade is part of the caller's transaction, so it is
    // whole or absent.
    "ALTER TABLE runs ADD COLUMN machine TEXT NOT NULL DEFAULT '';"
    "ALTER TABLE results ADD COLUMN platform TEXT;"
    "ALTER TABLE results ADD COLUMN device TEXT;"
    "ALTER TABLE results ADD COLUMN frame_end TEXT;"
    "ALTER TABLE results ADD COLUMN accumulation TEXT;",
    // 2 to 3: the instructions per frame of each row, where the run counted
    // them (--count-work), and the verdicts of paired runs.
    std::string("ALTER TABLE results ADD COLUMN instructions_per_frame REAL;") + kPairedSql,
};

// One open connection, closed on every way out.
struct Connection {
    sqlite3* db = nullptr;
    ~Connection() {
        if (db != nullptr) sqlite3_close_v2(db);
    }
};

// A prepared statement, finalised on every way out.
struct Statement {
    sqlite3_stmt* stmt = nullptr;
    ~Statement() { sqlite3_finalize(stmt); }
};

// Sorts a failed call's result code into the cases a user is told about.
HistoryError classify(int code) {
    switch (code & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return RC_HISTORY_LOCKED;
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT: return RC_HISTORY_CORRUPT;
        case SQLITE_CANTOPEN:
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_IOERR:
        case SQLITE_FULL: return RC_HISTORY_UNWRITABLE;
        default: return RC_HISTORY_FAILED;
    }
}

HistoryError fail(HistoryError error, const std::string& path, std::string detail, std::string* message) {
    // SQLite's integrity report comes in lines; the message is one.
    for (size_t at = detail.find('\n'); at != std::string::npos; at = detail.find('\n', at)) detail.replace(at, 1, "; ");
    switch (error) {
        case RC_HISTORY_LOCKED:
            *message = "the history " + path + " is locked by another writer; try again when it has finished";
            break;
        case RC_HISTORY_CORRUPT:
            *message = "the history " + path + " is not a benchmark history or is damaged (" + detail +
                       "); give another file";
            break;
        case RC_HISTORY_UNWRITABLE: *message = "cannot write the history " + path + ": " + detail; break;
        default: *message = "the history " + path + " failed: " + detail; break;
    }
    return error;
}

// The failure of the last call on the connection, told in the user's terms.
HistoryError failFrom(sqlite3* db, int code, const std::string& path, std::string* message) {
    std::string detail = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    int systemError = db != nullptr ? sqlite3_system_errno(db) : 0;
    if (classify(code) == RC_HISTORY_UNWRITABLE && systemError != 0) detail = std::strerror(systemError);
    return fail(classify(code), path, detail, message);
}

HistoryError open(const std::string& path, const HistoryOptions* options, Connection* connection,
                  std::string* message) {
    int code = sqlite3_open_v2(path.c_str(), &connection->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (code != SQLITE_OK) return failFrom(connection->db, code, path, message);
    sqlite3_extended_result_codes(connection->db, 1);
    sqlite3_busy_timeout(connection->db, options->busyTimeoutMs);
    return RC_HISTORY_OK;
}

bool readInteger(sqlite3* db, const char* sql, int64_t* value, int* code) {
    Statement statement;
    *code = sqlite3_prepare_v2(db, sql, -1, &statement.stmt, nullptr);
    if (*code != SQLITE_OK) return false;
    *code = sqlite3_step(statement.stmt);
    if (*code != SQLITE_ROW) return false;
    *value = sqlite3_column_int64(statement.stmt, 0);
    *code = SQLITE_OK;
    return true;
}

// Inside a write transaction: the schema is there and of our version, and
// the file is intact; an empty file gets the schema.
HistoryError checkSchema(sqlite3* db, const std::string& path, std::string* message) {
    int code = SQLITE_OK;
    int64_t version = 0;
    if (!readInteger(db, "PRAGMA user_version", &version, &code)) return failFrom(db, code, path, message);
    if (version > RC_HISTORY_SCHEMA_VERSION) {
        *message = "the history " + path + " has schema version " + std::to_string(version) +
                   ", newer than this program's " + std::to_string(RC_HISTORY_SCHEMA_VERSION) +
                   "; use a newer zarelloop-bench or another file";
        return RC_HISTORY_NEWER;
    }
    int64_t tables = 0;
    if (!readInteger(db, "SELECT count(*) FROM sqlite_schema", &tables, &code))
        return failFrom(db, code, path, message);
    if (version == 0) {
        // Someone else's database: leave it alone.
        if (tables != 0) return fail(RC_HISTORY_CORRUPT, path, "it holds other tables", message);
        code = sqlite3_exec(db, kSchemaSql, nullptr, nullptr, nullptr);
        if (code == SQLITE_OK) code = sqlite3_exec(db, kPairedSql, nullptr, nullptr, nullptr);
        if (code == SQLITE_OK)
            code = sqlite3_exec(db, ("PRAGMA user_version = " + std::to_string(RC_HISTORY_SCHEMA_VERSION)).c_str(),
                                nullptr, nullptr, nullptr);
        if (code != SQLITE_OK) return failFrom(db, code, path, message);
        return RC_HISTORY_OK;
    }
    for (int64_t from = version; from < RC_HISTORY_SCHEMA_VERSION; ++from) {
        code = sqlite3_exec(db, kUpgradeSql[from - 1].c_str(), nullptr, nullptr, nullptr);
        if (code == SQLITE_OK)
            code = sqlite3_exec(db, ("PRAGMA user_version = " + std::to_string(from + 1)).c_str(), nullptr, nullptr,
                                nullptr);
        if (code != SQLITE_OK) return failFrom(db, code, path, message);
    }
    // A damaged page may sit where this run's rows would not reach it; a
    // quick check reads them all before anything is added.
    Statement check;
    code = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check.stmt, nullptr);
    if (code == SQLITE_OK) code = sqlite3_step(check.stmt);
    if (code != SQLITE_ROW) return failFrom(db, code, path, message);
    const unsigned char* verdict = sqlite3_column_text(check.stmt, 0);
    if (verdict == nullptr || std::strcmp(reinterpret_cast<const char*>(verdict), "ok") != 0)
        return fail(RC_HISTORY_CORRUPT, path, verdict != nullptr ? reinterpret_cast<const char*>(verdict) : "?",
                    message);
    return RC_HISTORY_OK;
}

// Opens the history and begins a write transaction on a checked schema.
HistoryError begin(const std::string& path, const HistoryOptions* options, Connection* connection,
                   std::string* message) {
    HistoryError error = open(path, options, connection, message);
    if (error != RC_HISTORY_OK) return error;
    int code = sqlite3_exec(connection->db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) return failFrom(connection->db, code, path, message);
    error = checkSchema(connection->db, path, message);
    if (error != RC_HISTORY_OK) sqlite3_exec(connection->db, "ROLLBACK", nullptr, nullptr, nullptr);
    return error;
}

HistoryError commit(Connection* connection, const std::string& path, std::string* message) {
    int code = sqlite3_exec(connection->db, "COMMIT", nullptr, nullptr, nullptr);
    if (code == SQLITE_OK) return RC_HISTORY_OK;
    HistoryError error = failFrom(connection->db, code, path, message);
    sqlite3_exec(connection->db, "ROLLBACK", nullptr, nullptr, nullptr);
    return error;
}

void bindText(sqlite3_stmt* stmt, int index, const std::string& text) {
    sqlite3_bind_text(stmt, index, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

void bindOptional(sqlite3_stmt* stmt, int index, const std::optional<double>& value) {
    if (value)
        sqlite3_bind_double(stmt, index, *value);
    else
        sqlite3_bind_null(stmt, index);
}

int insertRows(sqlite3* db, int64_t runId, const HistoryRun* run) {
    Statement insert;
    int code = sqlite3_prepare_v2(db,
                                  "INSERT INTO results (run_id, time, renderer, gl_version, driver, configuration,"
                                  " width, height, frames, median_ms, p95_ms, p99_ms, worst_ms, median_low_ms,"
                                  " median_high_ms, cpu_ms, gpu_ms, fps, score, validation, platform, device,"
                                  " frame_end, accumulation, instructions_per_frame)"
                                  " VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                                  -1, &insert.stmt, nullptr);
    for (const HistoryRow& row : run->rows) {
        if (code != SQLITE_OK) return code;
        sqlite3_stmt* s = insert.stmt;
        sqlite3_bind_int64(s, 1, runId);
        bindText(s, 2, run->time);
        bindText(s, 3, row.renderer);
        bindText(s, 4, row.glVersion);
        bindText(s, 5, row.driver);
        bindText(s, 6, row.configuration);
        sqlite3_bind_int(s, 7, row.width);
        sqlite3_bind_int(s, 8, row.height);
        sqlite3_bind_int(s, 9, row.frames);
        sqlite3_bind_double(s, 10, row.medianMs);
        bindOptional(s, 11, row.p95Ms);
        bindOptional(s, 12, row.p99Ms);
        sqlite3_bind_double(s, 13, row.worstMs);
        bindOptional(s, 14, row.medianLowMs);
        bindOptional(s, 15, row.medianHighMs);
        bindOptional(s, 16, row.cpuMs);
        bindOptional(s, 17, row.gpuMs);
        sqlite3_bind_double(s, 18, row.fps);
        sqlite3_bind_int(s, 19, row.score);
        if (row.validation.empty())
            sqlite3_bind_null(s, 20);
        else
            bindText(s, 20, row.validation);
        const std::string* optionalTexts[] = {&row.platform, &row.device, &row.frameEnd, &row.accumulation};
        for (int i = 0; i < 4; ++i) {
            if (optionalTexts[i]->empty())
                sqlite3_bind_null(s, 21 + i);
            else
                bindText(s, 21 + i, *optionalTexts[i]);
        }
        bindOptional(s, 25, row.instructionsPerFrame);
        code = sqlite3_step(s);
        if (code != SQLITE_DONE) return code;
        sqlite3_reset(s);
        code = SQLITE_OK;
    }
    return code;
}

int insertPaired(sqlite3* db, int64_t runId, const HistoryRun* run) {
    Statement insert;
    int code = sqlite3_prepare_v2(db,
                                  "INSERT INTO paired (run_id, configuration, renderer, baseline, measure, change,"
                                  " change_low, change_high, pairs, dropped, verdict, picture_differs)"
                                  " VALUES (?,?,?,?,?,?,?,?,?,?,?,?)",
                                  -1, &insert.stmt, nullptr);
    for (const HistoryPairedRow& row : run->paired) {
        if (code != SQLITE_OK) return code;
        sqlite3_stmt* s = insert.stmt;
        sqlite3_bind_int64(s, 1, runId);
        bindText(s, 2, row.configuration);
        bindText(s, 3, row.renderer);
        bindText(s, 4, row.baseline);
        bindText(s, 5, row.measure);
        bindOptional(s, 6, row.change);
        bindOptional(s, 7, row.low);
        bindOptional(s, 8, row.high);
        sqlite3_bind_int(s, 9, row.pairs);
        sqlite3_bind_int(s, 10, row.dropped);
        bindText(s, 11, row.verdict);
        sqlite3_bind_int(s, 12, row.pictureDiffers ? 1 : 0);
        code = sqlite3_step(s);
        if (code != SQLITE_DONE) return code;
        sqlite3_reset(s);
        code = SQLITE_OK;
    }
    return code;
}

HistoryError sqliteCheck(const std::string& path, const HistoryOptions* options, std::string* message) {
    Connection connection;
    HistoryError error = begin(path, options, &connection, message);
    if (error != RC_HISTORY_OK) return error;
    return commit(&connection, path, message);
}

HistoryError sqliteAppend(const std::string& path, const HistoryOptions* options, const HistoryRun* run,
                          int64_t* runId, std::string* message) {
    Connection connection;
    HistoryError error = begin(path, options, &connection, message);
    if (error != RC_HISTORY_OK) return error;
    sqlite3* db = connection.db;
    Statement insertRun;
    int code = sqlite3_prepare_v2(db, "INSERT INTO runs (time, command_line, machine) VALUES (?, ?, ?)", -1, &insertRun.stmt,
                                  nullptr);
    if (code == SQLITE_OK) {
        bindText(insertRun.stmt, 1, run->time);
        bindText(insertRun.stmt, 2, run->commandLine);
        bindText(insertRun.stmt, 3, run->machine);
        code = sqlite3_step(insertRun.stmt);
        if (code == SQLITE_DONE) code = SQLITE_OK;
    }
    if (code == SQLITE_OK) {
        *runId = sqlite3_last_insert_rowid(db);
        code = insertRows(db, *runId, run);
    }
    if (code == SQLITE_OK) code = insertPaired(db, *runId, run);
    if (code != SQLITE_OK) {
        error = failFrom(db, code, path, message);
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return error;
    }
    return commit(&connection, path, message);
}

std::string columnText(sqlite3_stmt* stmt, int column) {
    const unsigned char* text = sqlite3_column_text(stmt, column);
    return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}

std::optional<double> columnOptional(sqlite3_stmt* stmt, int column) {
    if (sqlite3_column_type(stmt, column) == SQLITE_NULL) return std::nullopt;
    return sqlite3_column_double(stmt, column);
}

// Runs a query in a reading transaction of its own and hands each row to
// take; the transaction ends with the last row, or rolls back on a failure.
template <typename Take>
HistoryError sqliteSelect(const std::string& path, const HistoryOptions* options, const char* sql, Take take,
                          std::string* message) {
    Connection connection;
    HistoryError error = begin(path, options, &connection, message);
    if (error != RC_HISTORY_OK) return error;
    sqlite3* db = connection.db;
    Statement select;
    int code = sqlite3_prepare_v2(db, sql, -1, &select.stmt, nullptr);
    while (code == SQLITE_OK || code == SQLITE_ROW) {
        code = sqlite3_step(select.stmt);
        if (code != SQLITE_ROW) break;
        take(select.stmt);
    }
    if (code != SQLITE_DONE) {
        error = failFrom(db, code, path, message);
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return error;
    }
    return commit(&connection, path, message);
}

HistoryError sqliteRead(const std::string& path, const HistoryOptions* options, std::vector<HistoryPoint>* points,
                        std::string* message) {
    points->clear();
    const char* sql =
        "SELECT results.run_id, results.time, runs.machine, driver, configuration, median_ms,"
        " score, frames, runs.command_line FROM results JOIN runs ON runs.id = results.run_id"
        " ORDER BY results.run_id, results.rowid";
    return sqliteSelect(
        path, options, sql,
        [points](sqlite3_stmt* s) {
            HistoryPoint point;
            point.runId = sqlite3_column_int64(s, 0);
            point.time = columnText(s, 1);
            point.machine = columnText(s, 2);
            point.driver = columnText(s, 3);
            point.configuration = columnText(s, 4);
            point.medianMs = sqlite3_column_double(s, 5);
            point.score = sqlite3_column_int(s, 6);
            point.frames = sqlite3_column_int(s, 7);
            point.commandLine = columnText(s, 8);
            points->push_back(point);
        },
        message);
}

HistoryError sqliteReadPaired(const std::string& path, const HistoryOptions* options,
                              std::vector<HistoryPairedPoint>* points, std::string* message) {
    points->clear();
    const char* sql =
        "SELECT paired.run_id, runs.time, runs.machine, configuration, renderer, baseline,"
        " measure, change, change_low, change_high, pairs, dropped, verdict, picture_differs"
        " FROM paired JOIN runs ON runs.id = paired.run_id"
        " ORDER BY paired.run_id, paired.rowid";
    return sqliteSelect(
        path, options, sql,
        [points](sqlite3_stmt* s) {
            HistoryPairedPoint point;
            point.runId = sqlite3_column_int64(s, 0);
            point.time = columnText(s, 1);
            point.machine = columnText(s, 2);
            HistoryPairedRow& row = point.row;
            row.configuration = columnText(s, 3);
            row.renderer = columnText(s, 4);
            row.baseline = columnText(s, 5);
            row.measure = columnText(s, 6);
            row.change = columnOptional(s, 7);
            row.low = columnOptional(s, 8);
            row.high = columnOptional(s, 9);
            row.pairs = sqlite3_column_int(s, 10);
            row.dropped = sqlite3_column_int(s, 11);
            row.verdict = columnText(s, 12);
            row.pictureDiffers = sqlite3_column_int(s, 13) != 0;
            points->push_back(point);
        },
        message);
}

}  // namespace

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
    if (rcBenchHistoryIsServer(location)) return rcBenchPostgresCheckHistory(location, options, message);
    return sqliteCheck(location, options, message);
}

HistoryError rcBenchAppendHistory(const std::string& location, const HistoryOptions* options, const HistoryRun* run,
                                  int64_t* runId, std::string* message) {
    if (rcBenchHistoryIsServer(location)) return rcBenchPostgresAppendHistory(location, options, run, runId, message);
    return sqliteAppend(location, options, run, runId, message);
}

HistoryError rcBenchReadHistory(const std::string& location, const HistoryOptions* options,
                                std::vector<HistoryPoint>* points, std::string* message) {
    if (rcBenchHistoryIsServer(location)) return rcBenchPostgresReadHistory(location, options, points, message);
    return sqliteRead(location, options, points, message);
}

HistoryError rcBenchReadPairedHistory(const std::string& location, const HistoryOptions* options,
                                      std::vector<HistoryPairedPoint>* points, std::string* message) {
    if (rcBenchHistoryIsServer(location)) return rcBenchPostgresReadPairedHistory(location, options, points, message);
    return sqliteReadPaired(location, options, points, message);
}
