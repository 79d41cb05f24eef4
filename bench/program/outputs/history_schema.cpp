#include "bench/program/outputs/history_schema.h"

#include <cstring>
#include <optional>

namespace {

HistoryValue text(const std::string& value) { return value; }

// A text that is empty when unknown: NULL then.
HistoryValue optionalText(const std::string& value) {
    if (value.empty()) return std::monostate();
    return value;
}

HistoryValue optionalReal(const std::optional<double>& value) {
    if (!value) return std::monostate();
    return *value;
}

HistoryValue integer(int64_t value) { return value; }

// Version 1 held runs and results; version 2 added the machine of each run
// and the platform, device, frame end and accumulation of each row;
// version 3 the instructions per frame of each row and the paired verdicts;
// version 4 each run's id, label and setting (the GL's part of the setting
// is in each row already: renderer, GL version, driver, platform, device);
// version 5 the indexes a read of the newest runs goes through: each
// machine's runs newest first, and the configurations and drivers recorded.
std::vector<HistoryTable> makeTables() {
    using S = const HistorySource*;
    const HistoryColumnType id = RC_HISTORY_COLUMN_ID, run = RC_HISTORY_COLUMN_RUN,
                            whole = RC_HISTORY_COLUMN_INTEGER, real = RC_HISTORY_COLUMN_REAL,
                            words = RC_HISTORY_COLUMN_TEXT, truth = RC_HISTORY_COLUMN_BOOLEAN;
    HistoryTable runs{"runs", 1, nullptr,
        {
            {"id", id, false, nullptr, 1, nullptr},
            {"time", words, true, nullptr, 1, [](S s) { return text(s->run->time); }},
            {"command_line", words, true, nullptr, 1, [](S s) { return text(s->run->commandLine); }},
            // Runs recorded before it keep an empty name.
            {"machine", words, true, "''", 2, [](S s) { return text(s->run->machine); }},
            // NULL for runs before version 4.
            {"run_id", words, false, nullptr, 4, [](S s) { return optionalText(s->run->runId); }},
            {"label", words, false, nullptr, 4, [](S s) { return optionalText(s->run->label); }},
            {"cpu_model", words, false, nullptr, 4, [](S s) { return optionalText(s->run->cpuModel); }},
            {"cpu_cores", whole, false, nullptr, 4,
             [](S s) { return s->run->cpuCores > 0 ? integer(s->run->cpuCores) : HistoryValue(std::monostate()); }},
            {"kernel", words, false, nullptr, 4, [](S s) { return optionalText(s->run->kernel); }},
            {"program_version", words, false, nullptr, 4, [](S s) { return optionalText(s->run->programVersion); }},
        },
        // One row to a run: a run written twice (a commit whose answer was
        // lost, then tried again) is refused the second time.
        {{"runs_run_id", "run_id", true, "run_id IS NOT NULL"},
         // The machines recorded, each once, and each machine's runs newest
         // first: its latest run, and the runs a window of its series holds.
         {"runs_machine", "machine, id", false, nullptr}}};
    // One row per configuration (and driver) and run; a figure not measured is NULL.
    HistoryTable results{"results", 1, "run_id, driver, configuration",
        {
            {"run_id", run, true, nullptr, 1, [](S s) { return integer(s->runId); }},
            {"time", words, true, nullptr, 1, [](S s) { return text(s->run->time); }},
            {"renderer", words, true, nullptr, 1, [](S s) { return text(s->row->renderer); }},
            {"gl_version", words, true, nullptr, 1, [](S s) { return text(s->row->glVersion); }},
            {"driver", words, true, nullptr, 1, [](S s) { return text(s->row->driver); }},
            {"configuration", words, true, nullptr, 1, [](S s) { return text(s->row->configuration); }},
            {"width", whole, true, nullptr, 1, [](S s) { return integer(s->row->width); }},
            {"height", whole, true, nullptr, 1, [](S s) { return integer(s->row->height); }},
            {"frames", whole, true, nullptr, 1, [](S s) { return integer(s->row->frames); }},
            {"median_ms", real, true, nullptr, 1, [](S s) { return HistoryValue(s->row->medianMs); }},
            {"p95_ms", real, false, nullptr, 1, [](S s) { return optionalReal(s->row->p95Ms); }},
            {"p99_ms", real, false, nullptr, 1, [](S s) { return optionalReal(s->row->p99Ms); }},
            {"worst_ms", real, true, nullptr, 1, [](S s) { return HistoryValue(s->row->worstMs); }},
            {"median_low_ms", real, false, nullptr, 1, [](S s) { return optionalReal(s->row->medianLowMs); }},
            {"median_high_ms", real, false, nullptr, 1, [](S s) { return optionalReal(s->row->medianHighMs); }},
            {"cpu_ms", real, false, nullptr, 1, [](S s) { return optionalReal(s->row->cpuMs); }},
            {"gpu_ms", real, false, nullptr, 1, [](S s) { return optionalReal(s->row->gpuMs); }},
            {"fps", real, true, nullptr, 1, [](S s) { return HistoryValue(s->row->fps); }},
            {"score", whole, true, nullptr, 1, [](S s) { return integer(s->row->score); }},
            {"validation", words, false, nullptr, 1, [](S s) { return optionalText(s->row->validation); }},
            // Rows before version 2 drew through GLX; theirs are NULL.
            {"platform", words, false, nullptr, 2, [](S s) { return optionalText(s->row->platform); }},
            {"device", words, false, nullptr, 2, [](S s) { return optionalText(s->row->device); }},
            {"frame_end", words, false, nullptr, 2, [](S s) { return optionalText(s->row->frameEnd); }},
            {"accumulation", words, false, nullptr, 2, [](S s) { return optionalText(s->row->accumulation); }},
            // Counted only under --count-work.
            {"instructions_per_frame", real, false, nullptr, 3,
             [](S s) { return optionalReal(s->row->instructionsPerFrame); }},
        },
        // The configurations and drivers recorded, each pair once, without
        // reading the rows. Without the run: a server given each pair's rows
        // in run order would merge them with a machine's runs, reading every
        // machine's, where a look-up by the primary key reads the machine's.
        {{"results_series", "configuration, driver", false, nullptr}}};
    // The verdicts of paired runs, one row per configuration; such a run has
    // no results rows.
    HistoryTable paired{"paired", 3, "run_id, configuration",
        {
            {"run_id", run, true, nullptr, 3, [](S s) { return integer(s->runId); }},
            {"configuration", words, true, nullptr, 3, [](S s) { return text(s->paired->configuration); }},
            {"renderer", words, true, nullptr, 3, [](S s) { return text(s->paired->renderer); }},
            {"baseline", words, true, nullptr, 3, [](S s) { return text(s->paired->baseline); }},
            {"measure", words, true, nullptr, 3, [](S s) { return text(s->paired->measure); }},
            {"change", real, false, nullptr, 3, [](S s) { return optionalReal(s->paired->change); }},
            {"change_low", real, false, nullptr, 3, [](S s) { return optionalReal(s->paired->low); }},
            {"change_high", real, false, nullptr, 3, [](S s) { return optionalReal(s->paired->high); }},
            {"pairs", whole, true, nullptr, 3, [](S s) { return integer(s->paired->pairs); }},
            {"dropped", whole, true, nullptr, 3, [](S s) { return integer(s->paired->dropped); }},
            {"verdict", words, true, nullptr, 3, [](S s) { return text(s->paired->verdict); }},
            {"picture_differs", truth, true, nullptr, 3, [](S s) { return HistoryValue(s->paired->pictureDiffers); }},
        },
        {}};
    return {runs, results, paired};
}

const char* sqlType(HistoryDialect dialect, HistoryColumnType type) {
    const bool sqlite = dialect == RC_HISTORY_SQLITE;
    switch (type) {
        case RC_HISTORY_COLUMN_ID:
            return sqlite ? "INTEGER PRIMARY KEY AUTOINCREMENT" : "BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY";
        case RC_HISTORY_COLUMN_RUN: return sqlite ? "INTEGER" : "BIGINT";
        case RC_HISTORY_COLUMN_INTEGER: return "INTEGER";
        case RC_HISTORY_COLUMN_REAL: return sqlite ? "REAL" : "DOUBLE PRECISION";
        case RC_HISTORY_COLUMN_TEXT: return "TEXT";
        case RC_HISTORY_COLUMN_BOOLEAN: return sqlite ? "INTEGER" : "BOOLEAN";
    }
    return "TEXT";
}

std::string columnDefinition(HistoryDialect dialect, const HistoryColumn* column) {
    std::string sql = std::string(column->name) + " " + sqlType(dialect, column->type);
    if (column->notNull) sql += " NOT NULL";
    if (column->defaultValue != nullptr) sql += std::string(" DEFAULT ") + column->defaultValue;
    if (column->type == RC_HISTORY_COLUMN_RUN) sql += " REFERENCES runs(id)";
    return sql;
}

std::string createTable(HistoryDialect dialect, const HistoryTable* table) {
    std::string sql = std::string("CREATE TABLE ") + table->name + " (";
    for (size_t i = 0; i < table->columns.size(); ++i)
        sql += (i == 0 ? " " : ", ") + columnDefinition(dialect, &table->columns[i]);
    if (table->primaryKey != nullptr) sql += std::string(", PRIMARY KEY (") + table->primaryKey + ")";
    return sql + ");";
}

std::string createIndex(const HistoryTable* table, const HistoryIndex* index) {
    std::string sql = std::string("CREATE ") + (index->unique ? "UNIQUE " : "") + "INDEX IF NOT EXISTS " + index->name +
                      " ON " + table->name + " (" + index->columns + ")";
    if (index->where != nullptr) sql += std::string(" WHERE ") + index->where;
    return sql + ";";
}

const HistoryColumn* findColumn(const char* table, const char* name) {
    for (const HistoryTable& t : rcBenchHistoryTables()) {
        if (std::strcmp(t.name, table) != 0) continue;
        for (const HistoryColumn& column : t.columns)
            if (std::strcmp(column.name, name) == 0) return &column;
    }
    return nullptr;
}

// One column of a read: the table it comes from, and where its value goes.
template <typename Point>
struct ReadColumn {
    const char* table;
    const char* column;
    void (*take)(const HistoryValue* value, Point* point);
};

int64_t integerOf(const HistoryValue* value) {
    if (const int64_t* i = std::get_if<int64_t>(value)) return *i;
    if (const double* d = std::get_if<double>(value)) return static_cast<int64_t>(*d);
    if (const bool* b = std::get_if<bool>(value)) return *b ? 1 : 0;
    return 0;
}

std::optional<double> optionalRealOf(const HistoryValue* value) {
    if (const double* d = std::get_if<double>(value)) return *d;
    if (const int64_t* i = std::get_if<int64_t>(value)) return static_cast<double>(*i);
    return std::nullopt;
}

double realOf(const HistoryValue* value) { return optionalRealOf(value).value_or(0.0); }

std::string textOf(const HistoryValue* value) {
    if (const std::string* s = std::get_if<std::string>(value)) return *s;
    return "";
}

const ReadColumn<HistoryPoint> kPointColumns[] = {
    {"results", "run_id", [](const HistoryValue* v, HistoryPoint* p) { p->runId = integerOf(v); }},
    {"results", "time", [](const HistoryValue* v, HistoryPoint* p) { p->time = textOf(v); }},
    {"runs", "machine", [](const HistoryValue* v, HistoryPoint* p) { p->machine = textOf(v); }},
    {"results", "driver", [](const HistoryValue* v, HistoryPoint* p) { p->driver = textOf(v); }},
    {"results", "configuration", [](const HistoryValue* v, HistoryPoint* p) { p->configuration = textOf(v); }},
    {"results", "median_ms", [](const HistoryValue* v, HistoryPoint* p) { p->medianMs = realOf(v); }},
    {"results", "score", [](const HistoryValue* v, HistoryPoint* p) { p->score = static_cast<int>(integerOf(v)); }},
    {"results", "frames", [](const HistoryValue* v, HistoryPoint* p) { p->frames = static_cast<int>(integerOf(v)); }},
    {"runs", "command_line", [](const HistoryValue* v, HistoryPoint* p) { p->commandLine = textOf(v); }},
    {"results", "renderer", [](const HistoryValue* v, HistoryPoint* p) { p->renderer = textOf(v); }},
    {"results", "gl_version", [](const HistoryValue* v, HistoryPoint* p) { p->glVersion = textOf(v); }},
    {"results", "platform", [](const HistoryValue* v, HistoryPoint* p) { p->platform = textOf(v); }},
    {"results", "width", [](const HistoryValue* v, HistoryPoint* p) { p->width = static_cast<int>(integerOf(v)); }},
    {"results", "height", [](const HistoryValue* v, HistoryPoint* p) { p->height = static_cast<int>(integerOf(v)); }},
    {"results", "instructions_per_frame",
     [](const HistoryValue* v, HistoryPoint* p) { p->instructionsPerFrame = optionalRealOf(v); }},
    {"runs", "label", [](const HistoryValue* v, HistoryPoint* p) { p->label = textOf(v); }},
};

using PairedPoint = HistoryPairedPoint;
const ReadColumn<PairedPoint> kPairedColumns[] = {
    {"paired", "run_id", [](const HistoryValue* v, PairedPoint* p) { p->runId = integerOf(v); }},
    {"runs", "time", [](const HistoryValue* v, PairedPoint* p) { p->time = textOf(v); }},
    {"runs", "machine", [](const HistoryValue* v, PairedPoint* p) { p->machine = textOf(v); }},
    {"paired", "configuration", [](const HistoryValue* v, PairedPoint* p) { p->row.configuration = textOf(v); }},
    {"paired", "renderer", [](const HistoryValue* v, PairedPoint* p) { p->row.renderer = textOf(v); }},
    {"paired", "baseline", [](const HistoryValue* v, PairedPoint* p) { p->row.baseline = textOf(v); }},
    {"paired", "measure", [](const HistoryValue* v, PairedPoint* p) { p->row.measure = textOf(v); }},
    {"paired", "change", [](const HistoryValue* v, PairedPoint* p) { p->row.change = optionalRealOf(v); }},
    {"paired", "change_low", [](const HistoryValue* v, PairedPoint* p) { p->row.low = optionalRealOf(v); }},
    {"paired", "change_high", [](const HistoryValue* v, PairedPoint* p) { p->row.high = optionalRealOf(v); }},
    {"paired", "pairs", [](const HistoryValue* v, PairedPoint* p) { p->row.pairs = static_cast<int>(integerOf(v)); }},
    {"paired", "dropped",
     [](const HistoryValue* v, PairedPoint* p) { p->row.dropped = static_cast<int>(integerOf(v)); }},
    {"paired", "verdict", [](const HistoryValue* v, PairedPoint* p) { p->row.verdict = textOf(v); }},
    {"paired", "picture_differs", [](const HistoryValue* v, PairedPoint* p) { p->row.pictureDiffers = integerOf(v) != 0; }},
};

// The columns of a read: "SELECT results.run_id, ..." and their types.
template <typename Point, size_t N>
HistoryQuery selectColumns(const ReadColumn<Point> (&columns)[N]) {
    HistoryQuery query;
    query.sql = "SELECT ";
    for (size_t i = 0; i < N; ++i) {
        query.sql += (i == 0 ? "" : ", ") + std::string(columns[i].table) + "." + columns[i].column;
        const HistoryColumn* column = findColumn(columns[i].table, columns[i].column);
        query.types.push_back(column != nullptr ? column->type : RC_HISTORY_COLUMN_TEXT);
    }
    return query;
}

// The order rows were inserted in: SQLite's rowid, the server's ctid.
std::string insertedOrder(HistoryDialect dialect, const std::string& table) {
    return table + "." + (dialect == RC_HISTORY_SQLITE ? "rowid" : "ctid");
}

// The parameter at this place in the dialect: ?1 or $1.
std::string parameter(HistoryDialect dialect, int place) {
    return (dialect == RC_HISTORY_SQLITE ? "?" : "$") + std::to_string(place);
}

// The read of a table's rows joined with their runs, in the order they were
// written: by run, then as inserted.
template <typename Point, size_t N>
HistoryQuery makeQuery(HistoryDialect dialect, const char* table, const ReadColumn<Point> (&columns)[N]) {
    HistoryQuery query = selectColumns(columns);
    const std::string t = table;
    query.sql += " FROM " + t + " JOIN runs ON runs.id = " + t + ".run_id ORDER BY " + t + ".run_id, " +
                 insertedOrder(dialect, t);
    return query;
}

template <typename Point, size_t N>
void take(const std::vector<HistoryValue>* values, const ReadColumn<Point> (&columns)[N], Point* point) {
    for (size_t i = 0; i < N && i < values->size(); ++i) columns[i].take(&(*values)[i], point);
}

}  // namespace

const std::vector<HistoryTable>& rcBenchHistoryTables() {
    static const std::vector<HistoryTable> tables = makeTables();
    return tables;
}

std::string rcBenchHistoryCreateSql(HistoryDialect dialect) {
    std::string sql;
    for (const HistoryTable& table : rcBenchHistoryTables()) {
        sql += createTable(dialect, &table);
        for (const HistoryIndex& index : table.indexes) sql += createIndex(&table, &index);
    }
    return sql;
}

std::vector<std::string> rcBenchHistoryUpgradeSql(HistoryDialect dialect, const std::set<std::string>& present) {
    std::vector<std::string> statements;
    for (const HistoryTable& table : rcBenchHistoryTables()) {
        if (present.count(table.name) == 0) {
            if (table.since > 1) {
                statements.push_back(createTable(dialect, &table));
                for (const HistoryIndex& index : table.indexes) statements.push_back(createIndex(&table, &index));
            }
            continue;
        }
        for (const HistoryColumn& column : table.columns) {
            if (column.since <= 1 || present.count(std::string(table.name) + "." + column.name) != 0) continue;
            statements.push_back(std::string("ALTER TABLE ") + table.name + " ADD COLUMN " +
                                 columnDefinition(dialect, &column) + ";");
        }
        for (const HistoryIndex& index : table.indexes) statements.push_back(createIndex(&table, &index));
    }
    return statements;
}

std::string rcBenchHistoryFirstMissing(const std::set<std::string>& present) {
    for (const HistoryTable& table : rcBenchHistoryTables()) {
        if (table.since > 1) continue;
        if (present.count(table.name) == 0) return table.name;
        for (const HistoryColumn& column : table.columns) {
            const std::string name = std::string(table.name) + "." + column.name;
            if (column.since <= 1 && present.count(name) == 0) return name;
        }
    }
    return "";
}

std::string rcBenchHistoryInsertSql(HistoryDialect dialect, const HistoryTable* table) {
    std::string names, places;
    int count = 0;
    for (const HistoryColumn& column : table->columns) {
        if (column.value == nullptr) continue;
        ++count;
        names += (count == 1 ? "" : ", ") + std::string(column.name);
        places += (count == 1 ? "" : ",") + (dialect == RC_HISTORY_SQLITE ? "?" : "$" + std::to_string(count));
    }
    std::string sql = std::string("INSERT INTO ") + table->name + " (" + names + ") VALUES (" + places + ")";
    for (const HistoryColumn& column : table->columns)
        if (column.type == RC_HISTORY_COLUMN_ID && dialect == RC_HISTORY_POSTGRES)
            sql += std::string(" RETURNING ") + column.name;
    return sql;
}

std::vector<HistoryValue> rcBenchHistoryInsertValues(const HistoryTable* table, const HistorySource* source) {
    std::vector<HistoryValue> values;
    for (const HistoryColumn& column : table->columns)
        if (column.value != nullptr) values.push_back(column.value(source));
    return values;
}

HistoryQuery rcBenchHistoryPointQuery(HistoryDialect dialect) { return makeQuery(dialect, "results", kPointColumns); }

void rcBenchHistoryTakePoint(const std::vector<HistoryValue>* values, HistoryPoint* point) {
    take(values, kPointColumns, point);
}

HistoryQuery rcBenchHistoryMachineQuery(HistoryDialect dialect, bool after) {
    // Ordered by the index's first column and cut at one row: one seek into
    // runs_machine, however many runs each machine has.
    return HistoryQuery{"SELECT machine FROM runs" +
                            (after ? " WHERE machine > " + parameter(dialect, 1) : std::string()) +
                            " ORDER BY machine LIMIT 1",
                        {RC_HISTORY_COLUMN_TEXT}};
}

HistoryQuery rcBenchHistorySeriesQuery(HistoryDialect dialect, bool after) {
    // A row value's comparison is a range of results_series.
    return HistoryQuery{"SELECT configuration, driver FROM results" +
                            (after ? " WHERE (configuration, driver) > (" + parameter(dialect, 1) + ", " +
                                         parameter(dialect, 2) + ")"
                                   : std::string()) +
                            " ORDER BY configuration, driver LIMIT 1",
                        {RC_HISTORY_COLUMN_TEXT, RC_HISTORY_COLUMN_TEXT}};
}

HistoryQuery rcBenchHistoryWindowQuery(HistoryDialect dialect, size_t runs, bool since) {
    // The machine's runs newest first through runs_machine, each run's row of
    // the series found by the results' primary key (run, driver,
    // configuration), until the limit. SQLite is held to that order by the
    // CROSS JOIN. A server, asked for runs and rows in one join, may walk
    // every run by id instead, as though the machine's were spread evenly
    // over them: there the walk takes the ids alone from runs_machine, and
    // the runs and rows of the ids it found are joined after. The server
    // compares times byte by byte, as SQLite and the filter of the whole
    // history do, whatever the database's collation.
    const auto p = [dialect](int place) { return parameter(dialect, place); };
    const std::string limit = " LIMIT " + std::to_string(runs);
    HistoryQuery query = selectColumns(kPointColumns);
    if (dialect == RC_HISTORY_SQLITE) {
        query.sql += " FROM runs CROSS JOIN results WHERE runs.machine = " + p(1) +
                     " AND results.run_id = runs.id AND results.configuration = " + p(2) + " AND results.driver = " +
                     p(3) + (since ? " AND results.time >= " + p(4) : std::string()) + " ORDER BY runs.id DESC" + limit;
        return query;
    }
    query.sql += " FROM (SELECT r.id FROM runs AS r JOIN results AS w ON w.run_id = r.id WHERE r.machine = " + p(1) +
                 " AND w.configuration = " + p(2) + " AND w.driver = " + p(3) +
                 (since ? " AND w.time >= " + p(4) + " COLLATE \"C\"" : std::string()) + " ORDER BY r.id DESC" +
                 limit + ") AS newest JOIN runs ON runs.id = newest.id JOIN results ON results.run_id = newest.id" +
                 " AND results.configuration = " + p(2) + " AND results.driver = " + p(3) + " ORDER BY newest.id DESC";
    return query;
}

HistoryQuery rcBenchHistoryLatestRunQuery(HistoryDialect dialect) {
    // The machine's runs newest first, down to the first with a results row
    // (a paired run has none); then that run's rows.
    HistoryQuery query = selectColumns(kPointColumns);
    query.sql += " FROM (SELECT r.id FROM runs AS r WHERE r.machine = " + parameter(dialect, 1) +
                 " AND EXISTS (SELECT 1 FROM results AS x WHERE x.run_id = r.id) ORDER BY r.id DESC LIMIT 1)"
                 " AS latest CROSS JOIN runs CROSS JOIN results WHERE runs.id = latest.id AND results.run_id ="
                 " latest.id ORDER BY " + insertedOrder(dialect, "results");
    return query;
}

HistoryQuery rcBenchHistoryPairedQuery(HistoryDialect dialect) { return makeQuery(dialect, "paired", kPairedColumns); }

void rcBenchHistoryTakePairedPoint(const std::vector<HistoryValue>* values, HistoryPairedPoint* point) {
    take(values, kPairedColumns, point);
}
