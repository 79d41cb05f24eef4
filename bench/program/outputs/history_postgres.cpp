#include "bench/program/outputs/history_postgres.h"

#include <libpq-fe.h>
#include <poll.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "bench/program/outputs/history_schema.h"

namespace {

// The schema version, in a table of its own beside the history's tables.
const char* const kVersionTableSql = "CREATE TABLE zarelloop_schema (version INTEGER NOT NULL);";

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

// The failure of the last command (whose result is res): a broken
// connection is told apart from a statement that waited too long for
// another session (its timeout, a deadlock, a serialization failure, the
// server going down), which may pass, and from a statement the server
// refused.
HistoryError failFrom(PGconn* conn, const PGresult* res, const std::string& location, std::string* message) {
    HistoryError error = RC_HISTORY_FAILED;
    const char* state = res != nullptr ? PQresultErrorField(res, PG_DIAG_SQLSTATE) : nullptr;
    if (PQstatus(conn) == CONNECTION_BAD) {
        error = RC_HISTORY_LOST;
    } else if (state != nullptr) {
        for (const char* passing : {"57014", "55P03", "40001", "40P01", "53300", "57P01", "57P02", "57P03"})
            if (std::strcmp(state, passing) == 0) error = RC_HISTORY_LOCKED;
    }
    return fail(error, location, PQerrorMessage(conn), message);
}

// Connects as PQconnectdbParams does, but with the server's errors in their
// verbose form, which carries their SQLSTATE ("FATAL:  3D000: database ...
// does not exist"), and within connect_timeout seconds for the whole attempt
// (libpq keeps that limit only in its own waiting). *timedOut tells the one
// failure that leaves libpq no message.
PGconn* connectVerbose(const char* const* keys, const char* const* values, bool* timedOut) {
    *timedOut = false;
    PGconn* conn = PQconnectStartParams(keys, values, 1);
    if (conn == nullptr || PQstatus(conn) == CONNECTION_BAD) return conn;
    PQsetErrorVerbosity(conn, PQERRORS_VERBOSE);
    int seconds = 10;
    if (PQconninfoOption* options = PQconninfo(conn)) {
        for (const PQconninfoOption* o = options; o->keyword != nullptr; ++o)
            if (std::strcmp(o->keyword, "connect_timeout") == 0 && o->val != nullptr && std::atoi(o->val) > 0)
                seconds = std::atoi(o->val);
        PQconninfoFree(options);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    PostgresPollingStatusType state = PGRES_POLLING_WRITING;
    while (state != PGRES_POLLING_OK && state != PGRES_POLLING_FAILED) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            *timedOut = true;
            return conn;
        }
        pollfd wait{PQsocket(conn), static_cast<short>(state == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0};
        if (poll(&wait, 1, static_cast<int>(left.count())) < 0 && errno != EINTR) break;
        state = PQconnectPoll(conn);
    }
    return conn;
}

// A refused connection's message without the verbose form's additions: the
// SQLSTATE after the severity (returned in *state) and the LOCATION line.
std::string refusal(const std::string& verbose, std::string* state) {
    std::string text = verbose;
    state->clear();
    for (size_t at = text.find(":  "); at != std::string::npos; at = text.find(":  ", at + 1)) {
        const size_t code = at + 3;
        if (code + 7 > text.size() || text.compare(code + 5, 2, ": ") != 0) continue;
        bool sqlstate = true;
        for (size_t i = code; i < code + 5; ++i)
            sqlstate = sqlstate && ((text[i] >= '0' && text[i] <= '9') || (text[i] >= 'A' && text[i] <= 'Z'));
        if (!sqlstate) continue;
        if (state->empty()) *state = text.substr(code, 5);
        text.erase(code, 7);
    }
    for (size_t at = text.find("LOCATION:  "); at != std::string::npos; at = text.find("LOCATION:  ", at)) {
        const size_t end = text.find('\n', at);
        text.erase(at, end == std::string::npos ? std::string::npos : end + 1 - at);
    }
    return text;
}

// Whether the server refused the connection for a reason that trying again
// cannot change: no such database, a failed password, no such role or no
// entry that lets it in.
bool refusedForGood(const std::string& state) {
    for (const char* permanent : {"3D000", "28P01", "28000"})
        if (state == permanent) return true;
    return false;
}

HistoryError open(const std::string& location, Connection* connection, std::string* message) {
    // A server that does not answer, or a statement that waits (a lock held
    // by another session), must not hold a run for long. The URI may set its
    // own connect_timeout and options (options=-c%20statement_timeout%3D5s),
    // which then win: libpq takes the later of two settings, and the URI's
    // come after these.
    const char* keys[] = {"connect_timeout", "options", "keepalives_idle", "keepalives_interval", "keepalives_count",
                          "application_name", "dbname", nullptr};
    const char* values[] = {"10", "-c statement_timeout=60s", "15", "5", "3", "zarelloop-bench", location.c_str(),
                            nullptr};
    bool timedOut = false;
    connection->conn = connectVerbose(keys, values, &timedOut);
    if (connection->conn == nullptr) return fail(RC_HISTORY_UNREACHABLE, location, "out of memory", message);
    if (timedOut) return fail(RC_HISTORY_UNREACHABLE, location, "timeout expired", message);
    if (PQstatus(connection->conn) != CONNECTION_OK) {
        // A refusal for good says "cannot connect" as any other, but is not
        // tried again: it fails as the database's own failure does.
        std::string state;
        const std::string detail = refusal(PQerrorMessage(connection->conn), &state);
        fail(RC_HISTORY_UNREACHABLE, location, detail, message);
        return refusedForGood(state) ? RC_HISTORY_FAILED : RC_HISTORY_UNREACHABLE;
    }
    // Errors from here on in their usual form.
    PQsetErrorVerbosity(connection->conn, PQERRORS_DEFAULT);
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
        return failFrom(conn, result.res, location, message);
    *tables = std::atol(PQgetvalue(result.res, 0, 0));
    *version = 0;
    if (std::strcmp(PQgetvalue(result.res, 0, 1), "t") != 0) return RC_HISTORY_OK;
    if (!run(conn, "SELECT max(version) FROM zarelloop_schema", &result)) return failFrom(conn, result.res, location, message);
    *version = PQgetisnull(result.res, 0, 0) ? -1 : std::atoi(PQgetvalue(result.res, 0, 0));
    return RC_HISTORY_OK;
}

// The tables of the current schema and their columns, as
// rcBenchHistoryUpgradeSql takes them ("runs", "runs.machine").
HistoryError readPresent(PGconn* conn, const std::string& location, std::set<std::string>* present,
                         std::string* message) {
    Result result;
    if (!run(conn,
             "SELECT table_name, column_name FROM information_schema.columns WHERE table_schema = current_schema()",
             &result))
        return failFrom(conn, result.res, location, message);
    for (int i = 0; i < PQntuples(result.res); ++i) {
        const std::string table = PQgetvalue(result.res, i, 0);
        present->insert(table);
        present->insert(table + "." + PQgetvalue(result.res, i, 1));
    }
    return RC_HISTORY_OK;
}

HistoryError newer(const std::string& location, int version, std::string* message) {
    *message = "the history " + rcBenchHistoryShownLocation(location) + " has schema version " +
               std::to_string(version) + ", newer than this program's " + std::to_string(RC_HISTORY_SCHEMA_VERSION) +
               "; use a newer zarelloop-bench or another database";
    return RC_HISTORY_NEWER;
}

HistoryError checkSchema(PGconn* conn, const std::string& location, std::string* message) {
    int version = 0;
    long tables = 0;
    HistoryError error = readVersion(conn, location, &version, &tables, message);
    if (error != RC_HISTORY_OK) return error;
    const std::string setVersion = "UPDATE zarelloop_schema SET version = " + std::to_string(RC_HISTORY_SCHEMA_VERSION);
    if (version == 0) {
        rcBenchHistoryFaultBeforeCreate();
        Result result;
        if (!run(conn, kSchemaLock, &result)) return failFrom(conn, result.res, location, message);
        // Another writer may have made the schema while this one waited.
        error = readVersion(conn, location, &version, &tables, message);
        if (error != RC_HISTORY_OK) return error;
        if (version == 0) {
            // Someone else's database: leave it alone.
            if (tables != 0) return fail(RC_HISTORY_CORRUPT, location, "it holds other tables", message);
            std::string sql = kVersionTableSql + rcBenchHistoryCreateSql(RC_HISTORY_POSTGRES) +
                              "INSERT INTO zarelloop_schema VALUES (" + std::to_string(RC_HISTORY_SCHEMA_VERSION) + ")";
            if (!run(conn, sql.c_str(), &result)) return failFrom(conn, result.res, location, message);
            return RC_HISTORY_OK;
        }
    }
    if (version < 0) return fail(RC_HISTORY_CORRUPT, location, "its schema table holds no version a zarelloop-bench wrote", message);
    if (version > RC_HISTORY_SCHEMA_VERSION) return newer(location, version, message);
    Result result;
    std::set<std::string> present;
    error = readPresent(conn, location, &present, message);
    if (error != RC_HISTORY_OK) return error;
    const std::string missing = rcBenchHistoryFirstMissing(present);
    if (!missing.empty())
        return fail(RC_HISTORY_CORRUPT, location, "it lacks " + missing, message);
    if (version < RC_HISTORY_SCHEMA_VERSION) {
        // One writer upgrades at a time; the version and what the history
        // lacks are read again after the lock, so a writer that waited finds
        // it upgraded, and never sets back the version of a newer program
        // that upgraded it meanwhile.
        if (!run(conn, kSchemaLock, &result)) return failFrom(conn, result.res, location, message);
        error = readVersion(conn, location, &version, &tables, message);
        if (error != RC_HISTORY_OK) return error;
        if (version > RC_HISTORY_SCHEMA_VERSION) return newer(location, version, message);
        if (version == RC_HISTORY_SCHEMA_VERSION) return RC_HISTORY_OK;
        present.clear();
        error = readPresent(conn, location, &present, message);
        if (error != RC_HISTORY_OK) return error;
        std::string sql;
        for (const std::string& statement : rcBenchHistoryUpgradeSql(RC_HISTORY_POSTGRES, present)) sql += statement;
        sql += setVersion;
        if (!run(conn, sql.c_str(), &result)) return failFrom(conn, result.res, location, message);
    }
    return RC_HISTORY_OK;
}

// Connects and begins a transaction on a checked schema.
HistoryError begin(const std::string& location, Connection* connection, std::string* message) {
    HistoryError error = open(location, connection, message);
    if (error != RC_HISTORY_OK) return error;
    Result result;
    if (!run(connection->conn, "BEGIN", &result)) return failFrom(connection->conn, result.res, location, message);
    return checkSchema(connection->conn, location, message);
}

HistoryError commit(PGconn* conn, const std::string& location, std::string* message) {
    Result result;
    if (!run(conn, "COMMIT", &result)) return failFrom(conn, result.res, location, message);
    return RC_HISTORY_OK;
}

std::string number(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// Values as the texts of a parameterised statement, NULL as a null pointer:
// *pointers points into *texts.
void parameterTexts(const std::vector<HistoryValue>* values, std::vector<std::string>* texts,
                    std::vector<const char*>* pointers) {
    texts->assign(values->size(), std::string());
    pointers->assign(values->size(), nullptr);
    for (size_t i = 0; i < values->size(); ++i) {
        const HistoryValue& value = (*values)[i];
        if (std::holds_alternative<std::monostate>(value)) continue;
        if (const int64_t* integer = std::get_if<int64_t>(&value))
            (*texts)[i] = std::to_string(*integer);
        else if (const double* real = std::get_if<double>(&value))
            (*texts)[i] = number(*real);
        else if (const bool* truth = std::get_if<bool>(&value))
            (*texts)[i] = *truth ? "true" : "false";
        else
            (*texts)[i] = std::get<std::string>(value);
        (*pointers)[i] = (*texts)[i].c_str();
    }
}

// Inserts one row of the table with its values as the texts of a
// parameterised statement; *inserted gets the result.
HistoryError insert(PGconn* conn, const HistoryTable* table, const HistorySource* source, Result* inserted,
                    const std::string& location, std::string* message) {
    const std::vector<HistoryValue> values = rcBenchHistoryInsertValues(table, source);
    std::vector<std::string> texts;
    std::vector<const char*> pointers;
    parameterTexts(&values, &texts, &pointers);
    inserted->reset(PQexecParams(conn, rcBenchHistoryInsertSql(RC_HISTORY_POSTGRES, table).c_str(),
                                 static_cast<int>(values.size()), nullptr, pointers.data(), nullptr, nullptr, 0));
    const ExecStatusType status = PQresultStatus(inserted->res);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) return failFrom(conn, inserted->res, location, message);
    return RC_HISTORY_OK;
}

// The fault a test asked for after the first row of a run's first try, as
// a statement.
const char* injectedFault() {
    const char* fault = std::getenv("ZARELLOOP_HISTORY_FAULT");
    if (fault == nullptr) return nullptr;
    if (std::strcmp(fault, "error") == 0) return "SELECT 1 / 0";
    if (std::strcmp(fault, "disconnect") == 0) return "SELECT pg_terminate_backend(pg_backend_pid())";
    return nullptr;
}

// Whether a failure may pass when the call is made again a little later.
bool passing(HistoryError error) {
    return error == RC_HISTORY_UNREACHABLE || error == RC_HISTORY_LOST || error == RC_HISTORY_LOCKED;
}

// Makes the call (one whole transaction, given the try's number) until it
// succeeds or fails for good, or the waits run out, telling each failure
// that is tried again.
template <typename Call>
HistoryError withRetries(const HistoryOptions* options, Call call, std::string* message) {
    for (size_t attempt = 0;; ++attempt) {
        const HistoryError error = call(attempt, message);
        if (error == RC_HISTORY_OK || !passing(error)) return error;
        if (attempt >= options->retryWaitsMs.size()) {
            if (attempt > 0) *message += " (tried " + std::to_string(attempt + 1) + " times)";
            return error;
        }
        const int wait = options->retryWaitsMs[attempt];
        if (options->tell) {
            char seconds[32];
            std::snprintf(seconds, sizeof seconds, "%.1f", wait / 1000.0);
            options->tell(*message + "; trying again in " + seconds + " s");
        }
        if (options->sleep) {
            options->sleep(wait);
        } else if (poll(nullptr, 0, wait) < 0 && errno == EINTR) {
            // A signal (the user's Ctrl-C) ends the waiting: the program is
            // stopping, and the run is not tried again.
            *message += " (tried " + std::to_string(attempt + 1) + " times; interrupted)";
            return error;
        }
    }
}

// Hands each row of a query's result to take, its values typed as the
// query's columns.
template <typename Take>
void takeRows(const PGresult* res, const HistoryQuery* query, Take take) {
    std::vector<HistoryValue> values(query->types.size());
    for (int i = 0; i < PQntuples(res); ++i) {
        for (size_t c = 0; c < values.size(); ++c) {
            const int column = static_cast<int>(c);
            if (PQgetisnull(res, i, column)) {
                values[c] = std::monostate();
                continue;
            }
            const char* text = PQgetvalue(res, i, column);
            switch (query->types[c]) {
                case RC_HISTORY_COLUMN_REAL: values[c] = std::atof(text); break;
                case RC_HISTORY_COLUMN_TEXT: values[c] = std::string(text); break;
                case RC_HISTORY_COLUMN_BOOLEAN: values[c] = std::strcmp(text, "t") == 0; break;
                default: values[c] = static_cast<int64_t>(std::atoll(text)); break;
            }
        }
        take(&values);
    }
}

// Runs a query in a reading transaction of its own and hands each row's
// values to take, then ends the transaction.
template <typename Take>
HistoryError postgresSelect(const std::string& location, const HistoryQuery* query, Take take,
                            std::string* message) {
    Connection connection;
    HistoryError error = begin(location, &connection, message);
    if (error != RC_HISTORY_OK) return error;
    Result result;
    if (!run(connection.conn, query->sql.c_str(), &result)) return failFrom(connection.conn, result.res, location, message);
    takeRows(result.res, query, take);
    return commit(connection.conn, location, message);
}

HistoryError postgresCheck(const std::string& location, const HistoryOptions*, std::string* message) {
    Connection connection;
    HistoryError error = begin(location, &connection, message);
    if (error != RC_HISTORY_OK) return error;
    return commit(connection.conn, location, message);
}

// How one try to add a run ended: whether its COMMIT had been sent.
struct AppendTry {
    bool committing = false;
};

// The database id of the run with this run id, or 0 where there is none.
HistoryError findRun(PGconn* conn, const std::string& runId, int64_t* id, const std::string& location,
                     std::string* message) {
    const char* values[] = {runId.c_str()};
    Result result;
    result.reset(PQexecParams(conn, "SELECT id FROM runs WHERE run_id = $1", 1, nullptr, values, nullptr, nullptr, 0));
    if (PQresultStatus(result.res) != PGRES_TUPLES_OK) return failFrom(conn, result.res, location, message);
    *id = PQntuples(result.res) > 0 ? std::atoll(PQgetvalue(result.res, 0, 0)) : 0;
    return RC_HISTORY_OK;
}

// One try to add the run, in one transaction. A run with an id is looked
// for first, under a lock of that id, so that no other writer adds the same
// run between the look and the insert; it may be there from another writer
// (two imports of one run at once) or from an earlier try whose COMMIT
// landed though its answer was lost.
HistoryError appendOnce(const std::string& location, const HistoryRun* run, size_t attempt, AppendTry* done,
                        int64_t* runId, std::string* message) {
    Connection connection;
    HistoryError error = begin(location, &connection, message);
    if (error != RC_HISTORY_OK) return error;
    PGconn* conn = connection.conn;
    if (!run->runId.empty()) {
        const char* values[] = {run->runId.c_str()};
        Result locked;
        locked.reset(PQexecParams(conn, "SELECT pg_advisory_xact_lock(hashtextextended('zarelloop-run ' || $1, 0))", 1,
                                  nullptr, values, nullptr, nullptr, 0));
        if (PQresultStatus(locked.res) != PGRES_TUPLES_OK) return failFrom(conn, locked.res, location, message);
        int64_t found = 0;
        error = findRun(conn, run->runId, &found, location, message);
        if (error != RC_HISTORY_OK) return error;
        if (found != 0) {
            *runId = found;
            error = commit(conn, location, message);
            return error == RC_HISTORY_OK ? RC_HISTORY_PRESENT : error;
        }
    }
    const std::vector<HistoryTable>& tables = rcBenchHistoryTables();
    HistorySource source;
    source.run = run;
    Result result;
    error = insert(conn, &tables[RC_HISTORY_RUNS], &source, &result, location, message);
    if (error != RC_HISTORY_OK) return error;
    *runId = std::atoll(PQgetvalue(result.res, 0, 0));
    source.runId = *runId;
    const char* fault = attempt == 0 ? injectedFault() : nullptr;
    for (size_t i = 0; i < run->rows.size(); ++i) {
        source.row = &run->rows[i];
        error = insert(conn, &tables[RC_HISTORY_RESULTS], &source, &result, location, message);
        if (error != RC_HISTORY_OK) return error;
        if (i == 0 && fault != nullptr && !::run(conn, fault, &result))
            return failFrom(conn, result.res, location, message);
    }
    source.row = nullptr;
    for (const HistoryPairedRow& row : run->paired) {
        source.paired = &row;
        error = insert(conn, &tables[RC_HISTORY_PAIRED], &source, &result, location, message);
        if (error != RC_HISTORY_OK) return error;
    }
    // Leaving without COMMIT ends the connection, and the server drops the
    // unfinished transaction: no row of a broken-off run remains, and the
    // run can be tried again.
    done->committing = true;
    return commit(conn, location, message);
}

// A connection that ends once COMMIT is sent leaves the run on the server or
// not, the program cannot tell which; the next try finds out by the run's
// id, and the user is told which it was. A run without an id is not tried
// again then: it could land twice.
HistoryError postgresAppend(const std::string& location, const HistoryOptions* options, const HistoryRun* run,
                            int64_t* runId, std::string* message) {
    bool commitLost = false;
    return withRetries(
        options,
        [&](size_t attempt, std::string* failure) {
            AppendTry done;
            HistoryError error = appendOnce(location, run, attempt, &done, runId, failure);
            // After a lost commit, the run found there is this one's own.
            const bool landed = error == RC_HISTORY_PRESENT && commitLost;
            if (landed) error = RC_HISTORY_OK;
            if (error == RC_HISTORY_OK && commitLost && options->tell)
                options->tell(landed ? "the run had landed: it is on the server once, as run " + std::to_string(*runId)
                                     : "the run had not landed: it is on the server once now, as run " +
                                           std::to_string(*runId));
            if (error == RC_HISTORY_LOST && done.committing) {
                *failure += " as the run was committed";
                if (run->runId.empty()) {
                    *failure += "; the run may or may not be on the server";
                    return RC_HISTORY_FAILED;
                }
                commitLost = true;
            }
            return error;
        },
        message);
}

// Every row of the query, each taken into a point by take, with retries:
// a try that fails part-way starts the points again.
template <typename Point>
HistoryError readPoints(const std::string& location, const HistoryOptions* options, const HistoryQuery* query,
                        void (*take)(const std::vector<HistoryValue>*, Point*), std::vector<Point>* points,
                        std::string* message) {
    return withRetries(
        options,
        [&](size_t, std::string* failure) {
            points->clear();
            return postgresSelect(
                location, query,
                [points, take](const std::vector<HistoryValue>* values) {
                    points->emplace_back();
                    take(values, &points->back());
                },
                failure);
        },
        message);
}

HistoryError postgresRead(const std::string& location, const HistoryOptions* options,
                          std::vector<HistoryPoint>* points, std::string* message) {
    const HistoryQuery query = rcBenchHistoryPointQuery(RC_HISTORY_POSTGRES);
    return readPoints(location, options, &query, rcBenchHistoryTakePoint, points, message);
}

HistoryError postgresFind(const std::string& location, const HistoryOptions* options, const std::string& runId,
                          int64_t* id, std::string* message) {
    return withRetries(
        options,
        [&](size_t, std::string* failure) {
            Connection connection;
            HistoryError error = begin(location, &connection, failure);
            if (error == RC_HISTORY_OK) error = findRun(connection.conn, runId, id, location, failure);
            if (error == RC_HISTORY_OK) error = commit(connection.conn, location, failure);
            return error;
        },
        message);
}

HistoryError postgresReadPaired(const std::string& location, const HistoryOptions* options,
                                std::vector<HistoryPairedPoint>* points, std::string* message) {
    const HistoryQuery query = rcBenchHistoryPairedQuery(RC_HISTORY_POSTGRES);
    return readPoints(location, options, &query, rcBenchHistoryTakePairedPoint, points, message);
}

// The reads in one transaction on one connection, with retries: a try that
// fails part-way runs them again from the start.
HistoryError postgresSession(const std::string& location, const HistoryOptions* options, const HistoryReads& reads,
                             std::string* message) {
    return withRetries(
        options,
        [&](size_t, std::string* failure) {
            Connection connection;
            HistoryError error = begin(location, &connection, failure);
            if (error != RC_HISTORY_OK) return error;
            PGconn* conn = connection.conn;
            // Each query is prepared on its first run and planned once: the
            // reads of a window run a few queries thousands of times.
            std::map<std::string, std::string> prepared;  // the statement -> its name
            const HistoryRunQuery query = [&](const HistoryQuery* q, const std::vector<HistoryValue>* parameters,
                                              const HistoryTake& take) {
                std::vector<std::string> texts;
                std::vector<const char*> pointers;
                parameterTexts(parameters, &texts, &pointers);
                Result result;
                std::string& name = prepared[q->sql];
                if (name.empty()) {
                    name = "read" + std::to_string(prepared.size());
                    result.reset(PQprepare(conn, name.c_str(), q->sql.c_str(), static_cast<int>(pointers.size()),
                                           nullptr));
                    if (PQresultStatus(result.res) != PGRES_COMMAND_OK) {
                        prepared.erase(q->sql);
                        return failFrom(conn, result.res, location, failure);
                    }
                }
                result.reset(PQexecPrepared(conn, name.c_str(), static_cast<int>(pointers.size()), pointers.data(),
                                            nullptr, nullptr, 0));
                if (PQresultStatus(result.res) != PGRES_TUPLES_OK) return failFrom(conn, result.res, location, failure);
                takeRows(result.res, q, take);
                return RC_HISTORY_OK;
            };
            error = reads(query);
            if (error != RC_HISTORY_OK) return error;
            return commit(conn, location, failure);
        },
        message);
}

}  // namespace

const HistoryBackend* rcBenchPostgresHistory() {
    static const HistoryBackend backend = {postgresCheck, postgresAppend, postgresRead, postgresFind, postgresReadPaired,
                                           postgresSession};
    return &backend;
}
