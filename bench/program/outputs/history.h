// The run history: a database that every run with --history adds its
// figures to, one row per configuration (and driver) and run, so the results
// page can show how the score and each configuration's median moved over the
// recorded runs, machine by machine. The location is an SQLite file for one
// machine, or a PostgreSQL server (a postgresql:// or postgres:// connection
// URI) that the machines of a fleet share (history_postgres.h).
//
// The database carries its schema version (SQLite's user_version; a table of
// its own on the server). A run is written in one transaction: a run either
// appears whole or not at all, and a failure never touches what earlier runs
// wrote. An older history (version 1 or 2) is upgraded in place: it gets the
// tables and columns it lacks. The tables and their columns, with the
// version that added each, are in history_schema.h.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The schema this program reads and writes.
// Version 2 added the machine of each run (empty for runs before it), and the
// platform, device, frame end and accumulation of each row (NULL for rows
// before it); version 3 the instructions per frame of each row (--count-work;
// NULL where the run did not count them) and the table of paired verdicts;
// version 4 each run's setting (CPU, kernel, program version), its label
// and its run id (NULL for runs before it), one run to an id; version 5 the
// indexes that let a read take each series' newest runs and each machine's
// latest run without reading the rest (nothing else: an upgrade only makes
// them).
// A server history starts at version 2: the server came with it.
enum { RC_HISTORY_SCHEMA_VERSION = 5 };

enum HistoryError {
    RC_HISTORY_OK = 0,
    RC_HISTORY_LOCKED,      // another writer holds the database
    RC_HISTORY_CORRUPT,     // not an SQLite database, damaged, or not a benchmark history
    RC_HISTORY_NEWER,       // written by a newer program with a schema this one does not know
    RC_HISTORY_UNWRITABLE,  // the path cannot be created or written
    RC_HISTORY_FAILED,      // any other failure of the database
    RC_HISTORY_UNREACHABLE, // the server cannot be reached, or refused the login for now (busy, starting)
    RC_HISTORY_LOST,        // the connection to the server broke during the call
    RC_HISTORY_PRESENT,     // the run's id is in the history already: nothing was added
};

// One configuration's figures in one run. A figure that was not measured
// (no timer queries, no confidence interval) is left empty and stored as NULL.
struct HistoryRow {
    std::string renderer;
    std::string glVersion;
    std::string driver;
    std::string configuration;
    int width = 0;
    int height = 0;
    int frames = 0;
    double medianMs = 0.0;
    std::optional<double> p95Ms, p99Ms;
    double worstMs = 0.0;
    std::optional<double> medianLowMs, medianHighMs;  // 95 % confidence interval of the median
    std::optional<double> cpuMs, gpuMs;               // per frame
    double fps = 0.0;
    int score = 0;
    std::string validation;  // "pass", "fail" or empty when not validated
    std::string platform;      // "glx" or "egl"
    std::string device;        // what the GL drew on
    std::string frameEnd;      // "swap" or "glFinish"
    std::string accumulation;  // "buffer", "emulated"; empty without antialiasing
    std::optional<double> instructionsPerFrame;  // counted under valgrind (--count-work)
};

// One configuration's verdict in a paired run (--against): this program
// against the baseline, pair by pair in one session. Changes are shares
// (+0.05: 5 % slower); the interval is empty with too few pairs for one.
struct HistoryPairedRow {
    std::string configuration;
    std::string renderer;
    std::string baseline;  // the baseline program and the environment it ran with
    std::string measure;   // "cpu" or "wall": the time the verdict rests on
    std::optional<double> change, low, high;
    int pairs = 0;    // kept
    int dropped = 0;  // dropped whole, a side having crashed or hung
    std::string verdict;  // "same", "faster", "slower" or "inconclusive"
    bool pictureDiffers = false;  // the two sides draw different pictures: not compared
};

struct HistoryRun {
    std::string time;         // ISO 8601, UTC
    std::string commandLine;
    std::string machine;      // the host name, or the name given to --machine
    // The run's id (a UUID made when it started; unique in the history), its
    // --label, and the machine and program it ran on; empty: NULL.
    std::string runId;
    std::string label;
    std::string cpuModel;
    int cpuCores = 0;  // 0: NULL
    std::string kernel;
    std::string programVersion;
    std::vector<HistoryRow> rows;
    std::vector<HistoryPairedRow> paired;  // a paired run's verdicts; such a run has no rows
};

// A recorded row as the page plots it.
struct HistoryPoint {
    int64_t runId = 0;
    std::string time;
    std::string driver;
    std::string configuration;
    double medianMs = 0.0;
    int score = 0;
    std::string machine;  // empty for a run recorded before runs named their machine
    int frames = 0;           // the frame times pooled for the row (frames x rounds)
    std::string commandLine;  // the run's, as a shell would take it back
    // What tells one series of runs from another, and what changed between
    // two runs of one: the GL, the window and where it drew.
    std::string renderer;
    std::string glVersion;  // carries the driver's version
    std::string platform;   // empty for rows before version 2
    int width = 0;
    int height = 0;
    std::optional<double> instructionsPerFrame;
    std::string label;  // the run's --label; empty: none
};

// A recorded paired verdict with its run, as the page shows it.
struct HistoryPairedPoint {
    int64_t runId = 0;
    std::string time;
    std::string machine;
    HistoryPairedRow row;
};

struct HistoryOptions {
    // How long to wait for another writer before giving up: a benchmark run
    // holds the database only for the moment its rows are written.
    int busyTimeoutMs = 5000;
    // A server's passing failures while a run is added or read back (the
    // server restarting or refusing connections, a broken connection, a
    // statement past its timeout) are tried again after each of these waits
    // in turn, then given up: about 15 seconds in all by default.
    std::vector<int> retryWaitsMs = {500, 1000, 2000, 4000, 8000};
    // Told, one line each, of every try again and of how a commit whose
    // answer was lost was settled; nothing is told when it is empty.
    std::function<void(const std::string&)> tell;
    // Waits that long; tests give one that only takes note.
    std::function<void(int milliseconds)> sleep;
};

// Whether the location names a PostgreSQL server rather than an SQLite file.
bool rcBenchHistoryIsServer(const std::string& location);

// The location as messages show it: a server's password left out.
std::string rcBenchHistoryShownLocation(const std::string& location);

// Opens or creates the history and checks it can take this run: writable,
// not locked, intact, and of a schema this program knows. Creates the schema
// in a new or empty file. Nothing else is changed.
HistoryError rcBenchCheckHistory(const std::string& path, const HistoryOptions* options, std::string* message);

// Adds one run in one transaction; *runId gets its id. A run whose run id
// the history holds already (another writer added the same run at the same
// moment, as two imports of one file at once) is not added again:
// RC_HISTORY_PRESENT, and *runId gets the id of the run there.
HistoryError rcBenchAppendHistory(const std::string& path, const HistoryOptions* options, const HistoryRun* run,
                             int64_t* runId, std::string* message);

// The number of the run with this run id in the history, or 0 where it has
// none (an SQLite file not there yet has none, and is not made).
HistoryError rcBenchFindHistoryRun(const std::string& location, const HistoryOptions* options,
                                   const std::string& runId, int64_t* id, std::string* message);

// Every recorded row, oldest run first.
HistoryError rcBenchReadHistory(const std::string& path, const HistoryOptions* options,
                           std::vector<HistoryPoint>* points, std::string* message);

// What a read of the history's newest runs takes: the newest `runs` rows of
// each series of rows, a series being one machine's configuration on one
// driver, of the machine given (or every machine) and the configurations
// given (or every one), whose time is at or after `since` (or any).
struct HistoryWindow {
    std::string machine;
    std::vector<std::string> configurations;
    std::string since;
    size_t runs = 0;
};

// Reads the window series by series through the history's indexes, so that
// the read takes as long for a year of runs as for a month: *series gets
// each series' rows, oldest run first, and each is handed to take before
// the next is read. A server's passing failure starts the read again from
// the first series: start is called before each try, so that the caller
// starts what it gathers afresh.
HistoryError rcBenchReadHistoryWindow(const std::string& location, const HistoryOptions* options,
                                      const HistoryWindow* window, const std::function<void()>& start,
                                      const std::function<void(std::vector<HistoryPoint>* series)>& take,
                                      std::string* message);

// The rows of every machine's latest run that has results (a paired run has
// none), machine by machine, each run's rows as written.
HistoryError rcBenchReadLatestRuns(const std::string& location, const HistoryOptions* options,
                                   std::vector<HistoryPoint>* points, std::string* message);

// What a run's page shows of the history, read in one transaction: the
// window's rows (of the run's machine), oldest run first within each series,
// the series one after another; the rows of every machine's latest run, as
// rcBenchReadLatestRuns; and every paired verdict, oldest run first.
struct HistoryMachineRead {
    std::vector<HistoryPoint> points;
    std::vector<HistoryPoint> latest;
    std::vector<HistoryPairedPoint> paired;
};
HistoryError rcBenchReadMachineHistory(const std::string& location, const HistoryOptions* options,
                                       const HistoryWindow* window, HistoryMachineRead* read, std::string* message);

// Every recorded paired verdict, oldest run first.
HistoryError rcBenchReadPairedHistory(const std::string& location, const HistoryOptions* options,
                                      std::vector<HistoryPairedPoint>* points, std::string* message);
