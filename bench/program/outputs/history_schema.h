// The run history's tables, written once: each column's name, type, whether
// it may be NULL, its default, the schema version that added it, and where an
// inserted row takes its value from. Both backends make their statements from
// this list: the tables of a new history, the upgrade of an older one, the
// inserts and the reads, each in its own dialect (SQLite's types and ?
// placeholders, or PostgreSQL's types and $1..$n).
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "bench/program/outputs/history.h"

enum HistoryColumnType {
    RC_HISTORY_COLUMN_ID,       // the run's number, assigned by the database
    RC_HISTORY_COLUMN_RUN,      // a run's number in another table
    RC_HISTORY_COLUMN_INTEGER,
    RC_HISTORY_COLUMN_REAL,
    RC_HISTORY_COLUMN_TEXT,
    RC_HISTORY_COLUMN_BOOLEAN,
};

enum HistoryDialect { RC_HISTORY_SQLITE, RC_HISTORY_POSTGRES };

// A value bound to an insert or read back from a query: NULL (monostate),
// an integer, a real number, a text or a truth value.
using HistoryValue = std::variant<std::monostate, int64_t, double, std::string, bool>;

// What an inserted row's values come from: the run, the id the database gave
// it, and the row being written (a results row, or a paired verdict).
struct HistorySource {
    int64_t runId = 0;
    const HistoryRun* run = nullptr;
    const HistoryRow* row = nullptr;
    const HistoryPairedRow* paired = nullptr;
};

struct HistoryColumn {
    const char* name;
    HistoryColumnType type;
    bool notNull;
    const char* defaultValue;  // an SQL literal, or nullptr for none
    int since;                 // the schema version that added the column
    HistoryValue (*value)(const HistorySource* source);  // nullptr for the id the database assigns
};

// An index of a table: made with the table, or by the upgrade to the version
// that added it.
struct HistoryIndex {
    const char* name;
    const char* columns;  // "run_id"
    bool unique;
    const char* where;    // a partial index's condition, or nullptr
};

struct HistoryTable {
    const char* name;
    int since;               // the schema version that added the table
    const char* primaryKey;  // the columns of a key of several, or nullptr
    std::vector<HistoryColumn> columns;
    std::vector<HistoryIndex> indexes;
};

// The tables in the order they are made: runs, results, paired.
enum HistoryTableIndex { RC_HISTORY_RUNS, RC_HISTORY_RESULTS, RC_HISTORY_PAIRED };
const std::vector<HistoryTable>& rcBenchHistoryTables();

// The statements that make every table of a new history.
std::string rcBenchHistoryCreateSql(HistoryDialect dialect);

// The statements that bring an older history to this program's schema:
// every table it lacks is made whole, every column it lacks is added, and
// every index it lacks is made.
// `present` names what the history has: each table as "runs", each column
// as "runs.machine". Only tables and columns added after version 1 are made:
// a history without one of the first version's is not a benchmark history.
// (The version alone does not say what a history has: builds that wrote
// version 2 had either the machine of each run or the platform columns of
// each row, and later ones both.)
std::vector<std::string> rcBenchHistoryUpgradeSql(HistoryDialect dialect, const std::set<std::string>& present);

// The first table or column of the first version that `present` lacks ("runs",
// "results.score"), or an empty text when it has them all. Whatever its
// version says, a history without one is not a benchmark history: upgrading
// it would add columns to someone else's tables, or leave a file that takes
// no run.
std::string rcBenchHistoryFirstMissing(const std::set<std::string>& present);

// The insert of one row into the table, of every column but the id; a
// server's insert into runs gives the new run's id back.
std::string rcBenchHistoryInsertSql(HistoryDialect dialect, const HistoryTable* table);

// The values of rcBenchHistoryInsertSql's columns, in its order.
std::vector<HistoryValue> rcBenchHistoryInsertValues(const HistoryTable* table, const HistorySource* source);

// A read of the history: its statement and the type of each of its columns.
struct HistoryQuery {
    std::string sql;
    std::vector<HistoryColumnType> types;
};

// Every recorded results row with its run, oldest run first; each row's
// values, in the query's order, make one point.
HistoryQuery rcBenchHistoryPointQuery(HistoryDialect dialect);
void rcBenchHistoryTakePoint(const std::vector<HistoryValue>* values, HistoryPoint* point);

// The reads of a window of the history, each going through an index so that
// its cost follows what it gives back, not the history's length. Their
// parameters are ?1.. (SQLite) or $1.. (server), as each says.

// The first machine that recorded a run, in the database's order of texts;
// with `after`, the first one after the machine ?1. One seek each.
HistoryQuery rcBenchHistoryMachineQuery(HistoryDialect dialect, bool after);

// The first configuration and driver recorded; with `after`, the first pair
// after (?1, ?2). One seek each.
HistoryQuery rcBenchHistorySeriesQuery(HistoryDialect dialect, bool after);

// The newest rows of machine ?1's configuration ?2 on driver ?3, at most
// `runs` of them, newest run first; with `since`, only those whose time is
// at or after ?4. Taken as points.
HistoryQuery rcBenchHistoryWindowQuery(HistoryDialect dialect, size_t runs, bool since);

// The rows of machine ?1's latest run that has results, as written; taken
// as points.
HistoryQuery rcBenchHistoryLatestRunQuery(HistoryDialect dialect);

// Every recorded paired verdict with its run, oldest run first.
HistoryQuery rcBenchHistoryPairedQuery(HistoryDialect dialect);
void rcBenchHistoryTakePairedPoint(const std::vector<HistoryValue>* values, HistoryPairedPoint* point);
