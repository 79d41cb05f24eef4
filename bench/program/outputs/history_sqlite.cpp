#include "bench/program/outputs/history_sqlite.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <set>

#include "bench/program/outputs/history_schema.h"

namespace {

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
    // A new file is made here first: where it cannot be, SQLite falls back
    // to opening it read-only and reports that attempt's error (no such
    // file), not the reason the file could not be made (a read-only file
    // system, no permission).
    // Many writers may find the file missing at once (a fleet's first
    // night on a shared folder): whoever makes it, the others find it made,
    // and every one of them adds its run.
    struct stat existing {};
    if (stat(path.c_str(), &existing) != 0 && errno == ENOENT) {
        rcBenchHistoryFaultBeforeCreate();
        const int made = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (made < 0 && errno != EEXIST) return fail(RC_HISTORY_UNWRITABLE, path, std::strerror(errno), message);
        if (made >= 0) ::close(made);
    }
    int code = sqlite3_open_v2(path.c_str(), &connection->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (code != SQLITE_OK) return failFrom(connection->db, code, path, message);
    sqlite3_extended_result_codes(connection->db, 1);
    sqlite3_busy_timeout(connection->db, options->busyTimeoutMs);
    // The file keeps SQLite's rollback journal, not a write-ahead log, which
    // needs memory shared between the writers and so fails on a folder a
    // fleet shares over the network. With the journal synced at every
    // commit, a run the program reported added survives a power cut, and
    // one cut off part-way is rolled back when the file is next opened.
    code = sqlite3_exec(connection->db, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) return failFrom(connection->db, code, path, message);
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

int execute(sqlite3* db, const std::string& sql) { return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr); }

// The tables of the file and their columns, as rcBenchHistoryUpgradeSql
// takes them ("runs", "runs.machine").
int readPresent(sqlite3* db, std::set<std::string>* present) {
    Statement select;
    int code = sqlite3_prepare_v2(db,
                                  "SELECT m.name, p.name FROM sqlite_schema AS m"
                                  " JOIN pragma_table_info(m.name) AS p WHERE m.type = 'table'",
                                  -1, &select.stmt, nullptr);
    while (code == SQLITE_OK || code == SQLITE_ROW) {
        code = sqlite3_step(select.stmt);
        if (code != SQLITE_ROW) break;
        const unsigned char* table = sqlite3_column_text(select.stmt, 0);
        const unsigned char* column = sqlite3_column_text(select.stmt, 1);
        if (table == nullptr || column == nullptr) continue;
        present->insert(reinterpret_cast<const char*>(table));
        present->insert(std::string(reinterpret_cast<const char*>(table)) + "." +
                        reinterpret_cast<const char*>(column));
    }
    return code == SQLITE_DONE ? SQLITE_OK : code;
}

// How much of the file a transaction checks before it goes on.
enum Checked { SCHEMA_ONLY, WHOLE_FILE };

// Inside a write transaction: the schema is there and of our version (and,
// with WHOLE_FILE, every page of the file is intact); an empty file gets the
// schema, an older one what it lacks. The upgrade is part of the caller's
// transaction, so it is whole or absent.
HistoryError checkSchema(sqlite3* db, const std::string& path, Checked checked, std::string* message) {
    int code = SQLITE_OK;
    int64_t version = 0;
    if (!readInteger(db, "PRAGMA user_version", &version, &code)) return failFrom(db, code, path, message);
    if (version > RC_HISTORY_SCHEMA_VERSION) {
        *message = "the history " + path + " has schema version " + std::to_string(version) +
                   ", newer than this program's " + std::to_string(RC_HISTORY_SCHEMA_VERSION) +
                   "; use a newer zarelloop-bench or another file";
        return RC_HISTORY_NEWER;
    }
    const std::string setVersion = "PRAGMA user_version = " + std::to_string(RC_HISTORY_SCHEMA_VERSION);
    int64_t tables = 0;
    if (!readInteger(db, "SELECT count(*) FROM sqlite_schema", &tables, &code))
        return failFrom(db, code, path, message);
    if (version == 0) {
        // Someone else's database: leave it alone.
        if (tables != 0) return fail(RC_HISTORY_CORRUPT, path, "it holds other tables", message);
        code = execute(db, rcBenchHistoryCreateSql(RC_HISTORY_SQLITE));
        if (code == SQLITE_OK) code = execute(db, setVersion);
        if (code != SQLITE_OK) return failFrom(db, code, path, message);
        return RC_HISTORY_OK;
    }
    // The version is the file's own say: one this program never wrote, or a
    // file without the first version's tables, is not a history to add to.
    if (version < 0)
        return fail(RC_HISTORY_CORRUPT, path,
                    "its schema version " + std::to_string(version) + " is not one a zarelloop-bench wrote", message);
    std::set<std::string> present;
    code = readPresent(db, &present);
    if (code != SQLITE_OK) return failFrom(db, code, path, message);
    const std::string missing = rcBenchHistoryFirstMissing(present);
    if (!missing.empty())
        return fail(RC_HISTORY_CORRUPT, path, "it lacks " + missing, message);
    // A run's rows point to it by the row id the insert gives it: a runs.id
    // that is not the row id (declared otherwise, or in a table without
    // row ids) stays empty, and a run added could never be read back.
    int64_t numbered = 0;
    if (!readInteger(db,
                     "SELECT (SELECT count(*) FROM pragma_table_info('runs') WHERE pk > 0) = 1"
                     " AND EXISTS (SELECT 1 FROM pragma_table_info('runs')"
                     " WHERE name = 'id' AND pk = 1 AND upper(type) = 'INTEGER')"
                     " AND NOT EXISTS (SELECT 1 FROM pragma_table_list('runs') WHERE wr)",
                     &numbered, &code))
        return failFrom(db, code, path, message);
    if (numbered == 0) return fail(RC_HISTORY_CORRUPT, path, "its runs.id is not the runs' row id", message);
    if (version < RC_HISTORY_SCHEMA_VERSION) {
        for (const std::string& statement : rcBenchHistoryUpgradeSql(RC_HISTORY_SQLITE, present))
            if (code == SQLITE_OK) code = execute(db, statement);
        if (code == SQLITE_OK) code = execute(db, setVersion);
        if (code != SQLITE_OK) return failFrom(db, code, path, message);
    }
    // A damaged page may sit where this run's rows would not reach it; a
    // quick check reads them all before a run is added (and by the check
    // before a run measures), so that no run goes into a file already
    // damaged. Reads need none: a damaged page they reach fails them, and
    // one they do not reach does not change their answer. It reads the
    // whole file, which takes a while on a long history.
    if (checked == SCHEMA_ONLY) return RC_HISTORY_OK;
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
HistoryError begin(const std::string& path, const HistoryOptions* options, Checked checked, Connection* connection,
                   std::string* message) {
    HistoryError error = open(path, options, connection, message);
    if (error != RC_HISTORY_OK) return error;
    int code = sqlite3_exec(connection->db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) return failFrom(connection->db, code, path, message);
    error = checkSchema(connection->db, path, checked, message);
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

void bindValue(sqlite3_stmt* stmt, int index, const HistoryValue* value) {
    if (const int64_t* i = std::get_if<int64_t>(value))
        sqlite3_bind_int64(stmt, index, *i);
    else if (const double* d = std::get_if<double>(value))
        sqlite3_bind_double(stmt, index, *d);
    else if (const std::string* s = std::get_if<std::string>(value))
        sqlite3_bind_text(stmt, index, s->c_str(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
    else if (const bool* b = std::get_if<bool>(value))
        sqlite3_bind_int(stmt, index, *b ? 1 : 0);
    else
        sqlite3_bind_null(stmt, index);
}

// Inserts one row of the table for each source, through one statement.
int insert(sqlite3* db, const HistoryTable* table, const std::vector<HistorySource>* sources) {
    Statement insert;
    int code = sqlite3_prepare_v2(db, rcBenchHistoryInsertSql(RC_HISTORY_SQLITE, table).c_str(), -1, &insert.stmt,
                                  nullptr);
    for (const HistorySource& source : *sources) {
        if (code != SQLITE_OK) return code;
        const std::vector<HistoryValue> values = rcBenchHistoryInsertValues(table, &source);
        for (size_t i = 0; i < values.size(); ++i) bindValue(insert.stmt, static_cast<int>(i) + 1, &values[i]);
        code = sqlite3_step(insert.stmt);
        if (code != SQLITE_DONE) return code;
        sqlite3_reset(insert.stmt);
        code = SQLITE_OK;
    }
    return code;
}

// The id of the run with this run id, or 0 where there is none.
HistoryError findRun(sqlite3* db, const std::string& runId, int64_t* id, const std::string& path,
                     std::string* message) {
    *id = 0;
    Statement select;
    int code = sqlite3_prepare_v2(db, "SELECT id FROM runs WHERE run_id = ?", -1, &select.stmt, nullptr);
    if (code == SQLITE_OK) code = sqlite3_bind_text(select.stmt, 1, runId.c_str(), -1, SQLITE_TRANSIENT);
    if (code == SQLITE_OK) code = sqlite3_step(select.stmt);
    if (code == SQLITE_ROW) *id = sqlite3_column_int64(select.stmt, 0);
    if (code != SQLITE_ROW && code != SQLITE_DONE) return failFrom(db, code, path, message);
    return RC_HISTORY_OK;
}

HistoryError sqliteCheck(const std::string& path, const HistoryOptions* options, std::string* message) {
    Connection connection;
    HistoryError error = begin(path, options, WHOLE_FILE, &connection, message);
    if (error != RC_HISTORY_OK) return error;
    return commit(&connection, path, message);
}

HistoryError sqliteAppend(const std::string& path, const HistoryOptions* options, const HistoryRun* run,
                          int64_t* runId, std::string* message) {
    Connection connection;
    HistoryError error = begin(path, options, WHOLE_FILE, &connection, message);
    if (error != RC_HISTORY_OK) return error;
    sqlite3* db = connection.db;
    // Looked for inside the write transaction, so that no other writer can
    // add the same run between the look and the insert.
    if (!run->runId.empty()) {
        int64_t found = 0;
        error = findRun(db, run->runId, &found, path, message);
        if (error == RC_HISTORY_OK && found != 0) {
            *runId = found;
            error = RC_HISTORY_PRESENT;
        }
        if (error != RC_HISTORY_OK) {
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return error;
        }
    }
    const std::vector<HistoryTable>& tables = rcBenchHistoryTables();
    HistorySource source;
    source.run = run;
    const std::vector<HistorySource> runSource = {source};
    int code = insert(db, &tables[RC_HISTORY_RUNS], &runSource);
    if (code == SQLITE_OK) {
        *runId = sqlite3_last_insert_rowid(db);
        // The row id is the run's id where runs.id is the row id as checked;
        // read back, so that no declaration the check passes (INTEGER
        // PRIMARY KEY DESC) leaves the rows pointing at no run.
        int64_t found = 0;
        if (!readInteger(db, ("SELECT count(*) FROM runs WHERE id = " + std::to_string(*runId)).c_str(), &found,
                         &code)) {
            error = failFrom(db, code, path, message);
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return error;
        }
        if (found != 1) {
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return fail(RC_HISTORY_CORRUPT, path, "its runs.id is not the runs' row id", message);
        }
        source.runId = *runId;
        std::vector<HistorySource> rows, paired;
        for (const HistoryRow& row : run->rows) {
            source.row = &row;
            rows.push_back(source);
        }
        source.row = nullptr;
        for (const HistoryPairedRow& row : run->paired) {
            source.paired = &row;
            paired.push_back(source);
        }
        code = insert(db, &tables[RC_HISTORY_RESULTS], &rows);
        if (code == SQLITE_OK) code = insert(db, &tables[RC_HISTORY_PAIRED], &paired);
    }
    if (code != SQLITE_OK) {
        error = failFrom(db, code, path, message);
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return error;
    }
    return commit(&connection, path, message);
}

HistoryValue columnValue(sqlite3_stmt* stmt, int column, HistoryColumnType type) {
    if (sqlite3_column_type(stmt, column) == SQLITE_NULL) return std::monostate();
    switch (type) {
        case RC_HISTORY_COLUMN_REAL: return sqlite3_column_double(stmt, column);
        case RC_HISTORY_COLUMN_TEXT: {
            const unsigned char* text = sqlite3_column_text(stmt, column);
            return std::string(text != nullptr ? reinterpret_cast<const char*>(text) : "");
        }
        case RC_HISTORY_COLUMN_BOOLEAN: return sqlite3_column_int64(stmt, column) != 0;
        default: return static_cast<int64_t>(sqlite3_column_int64(stmt, column));
    }
}

// Runs a query in a reading transaction of its own and hands each row's
// values to take; the transaction ends with the last row, or rolls back on
// a failure.
template <typename Take>
HistoryError sqliteSelect(const std::string& path, const HistoryOptions* options, const HistoryQuery* query,
                          Take take, std::string* message) {
    Connection connection;
    HistoryError error = begin(path, options, SCHEMA_ONLY, &connection, message);
    if (error != RC_HISTORY_OK) return error;
    sqlite3* db = connection.db;
    Statement select;
    int code = sqlite3_prepare_v2(db, query->sql.c_str(), -1, &select.stmt, nullptr);
    std::vector<HistoryValue> values(query->types.size());
    while (code == SQLITE_OK || code == SQLITE_ROW) {
        code = sqlite3_step(select.stmt);
        if (code != SQLITE_ROW) break;
        for (size_t i = 0; i < values.size(); ++i)
            values[i] = columnValue(select.stmt, static_cast<int>(i), query->types[i]);
        take(&values);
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
    const HistoryQuery query = rcBenchHistoryPointQuery(RC_HISTORY_SQLITE);
    return sqliteSelect(
        path, options, &query,
        [points](const std::vector<HistoryValue>* values) {
            points->emplace_back();
            rcBenchHistoryTakePoint(values, &points->back());
        },
        message);
}

HistoryError sqliteFind(const std::string& path, const HistoryOptions* options, const std::string& runId,
                        int64_t* id, std::string* message) {
    *id = 0;
    struct stat existing {};
    if (stat(path.c_str(), &existing) != 0 && errno == ENOENT) return RC_HISTORY_OK;
    Connection connection;
    HistoryError error = begin(path, options, SCHEMA_ONLY, &connection, message);
    if (error != RC_HISTORY_OK) return error;
    error = findRun(connection.db, runId, id, path, message);
    if (error != RC_HISTORY_OK) {
        sqlite3_exec(connection.db, "ROLLBACK", nullptr, nullptr, nullptr);
        return error;
    }
    return commit(&connection, path, message);
}

HistoryError sqliteReadPaired(const std::string& path, const HistoryOptions* options,
                              std::vector<HistoryPairedPoint>* points, std::string* message) {
    points->clear();
    const HistoryQuery query = rcBenchHistoryPairedQuery(RC_HISTORY_SQLITE);
    return sqliteSelect(
        path, options, &query,
        [points](const std::vector<HistoryValue>* values) {
            points->emplace_back();
            rcBenchHistoryTakePairedPoint(values, &points->back());
        },
        message);
}

// The reads in one transaction; each query is prepared once and run again
// with new parameters, as the reads of a window run a few queries many times.
HistoryError sqliteSession(const std::string& path, const HistoryOptions* options, const HistoryReads& reads,
                           std::string* message) {
    Connection connection;
    HistoryError error = begin(path, options, SCHEMA_ONLY, &connection, message);
    if (error != RC_HISTORY_OK) return error;
    sqlite3* db = connection.db;
    // The reads of a window go back and forth between a few indexes and the
    // newest rows: a cache of 64 MiB (SQLite's default is 2) keeps them in
    // memory instead of asking the system for each page again.
    execute(db, "PRAGMA cache_size = -65536");
    std::map<std::string, Statement> prepared;
    const HistoryRunQuery query = [&](const HistoryQuery* q, const std::vector<HistoryValue>* parameters,
                                      const HistoryTake& take) {
        sqlite3_stmt*& stmt = prepared[q->sql].stmt;
        int code = SQLITE_OK;
        if (stmt == nullptr)
            code = sqlite3_prepare_v2(db, q->sql.c_str(), -1, &stmt, nullptr);
        else
            sqlite3_reset(stmt);
        for (size_t i = 0; code == SQLITE_OK && i < parameters->size(); ++i)
            bindValue(stmt, static_cast<int>(i) + 1, &(*parameters)[i]);
        std::vector<HistoryValue> values(q->types.size());
        while (code == SQLITE_OK || code == SQLITE_ROW) {
            code = sqlite3_step(stmt);
            if (code != SQLITE_ROW) break;
            for (size_t i = 0; i < values.size(); ++i) values[i] = columnValue(stmt, static_cast<int>(i), q->types[i]);
            take(&values);
        }
        if (code != SQLITE_DONE) return failFrom(db, code, path, message);
        sqlite3_reset(stmt);
        return RC_HISTORY_OK;
    };
    error = reads(query);
    prepared.clear();
    if (error != RC_HISTORY_OK) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return error;
    }
    return commit(&connection, path, message);
}

}  // namespace

const HistoryBackend* rcBenchSqliteHistory() {
    static const HistoryBackend backend = {sqliteCheck, sqliteAppend, sqliteRead, sqliteFind, sqliteReadPaired,
                                           sqliteSession};
    return &backend;
}
