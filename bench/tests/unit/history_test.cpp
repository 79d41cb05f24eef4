#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <string>
#include <thread>

#include "bench/program/outputs/history.h"
#include "bench/program/outputs/history_changes.h"
#include "bench/tests/support/text.h"

namespace {

namespace fs = std::filesystem;

HistoryRow row(const char* configuration, double medianMs) {
    HistoryRow r;
    r.renderer = "llvmpipe (LLVM 15.0.6, 256 bits)";
    r.glVersion = "4.5 (Compatibility Profile) Mesa 22.3.6";
    r.driver = "llvmpipe";
    r.configuration = configuration;
    r.width = 320;
    r.height = 200;
    r.frames = 300;
    r.medianMs = medianMs;
    r.worstMs = 3 * medianMs;
    r.fps = 1000.0 / medianMs;
    r.score = static_cast<int>(10000.0 / medianMs + 0.5);
    return r;
}

HistoryRun run(const char* time, double defaultMs) {
    HistoryRun r;
    r.time = time;
    r.commandLine = "zarelloop-bench --history h.db";
    r.rows = {row("default", defaultMs), row("wireframe", defaultMs / 2)};
    return r;
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Runs one statement on a connection of its own.
void execute(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// The rows a query gives, each its columns joined by spaces: NULL as
// "NULL", a real number as std::to_string writes it.
std::vector<std::string> rowsAsText(const std::string& path, const char* sql) {
    std::vector<std::string> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) return rows;
    sqlite3_stmt* stmt = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    while (stmt != nullptr && sqlite3_step(stmt) == SQLITE_ROW) {
        std::string text;
        for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
            if (c > 0) text += " ";
            const int type = sqlite3_column_type(stmt, c);
            if (type == SQLITE_NULL)
                text += "NULL";
            else if (type == SQLITE_FLOAT)
                text += std::to_string(sqlite3_column_double(stmt, c));
            else
                text += reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
        }
        rows.push_back(text);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
}

int64_t userVersion(const std::string& path) {
    sqlite3* db = nullptr;
    int64_t version = -1;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) return version;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
        version = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return version;
}

class BenchHistory : public ::testing::Test {
public:
    void SetUp() override {
        dir = fs::path(::testing::TempDir()) /
              ("bench_history_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        path = (dir / "history.db").string();
        options.busyTimeoutMs = 50;
    }
    void TearDown() override {
        chmod(dir.c_str(), 0755);
        fs::remove_all(dir);
    }

    // The default medians of the recorded runs, oldest first.
    std::vector<double> defaultMedians() {
        std::vector<HistoryPoint> points;
        std::string message;
        EXPECT_EQ(rcBenchReadHistory(path, &options, &points, &message), RC_HISTORY_OK) << message;
        std::vector<double> medians;
        for (const HistoryPoint& p : points)
            if (p.configuration == "default") medians.push_back(p.medianMs);
        return medians;
    }

    // Another writer that holds the history for a fifth of a second, well
    // within the time a writer waits, then ends its transaction with
    // finish; returns once it holds it.
    std::thread holdFor200Ms(const std::string& finish) {
        std::promise<void> holding;
        std::future<void> held = holding.get_future();
        std::thread other([this, finish, holding = std::move(holding)]() mutable {
            sqlite3* db = nullptr;
            sqlite3_open(path.c_str(), &db);
            EXPECT_EQ(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
            holding.set_value();
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            EXPECT_EQ(sqlite3_exec(db, finish.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(db);
        });
        held.wait();
        return other;
    }

    void append(const HistoryRun& r) {
        int64_t id = 0;
        std::string message;
        ASSERT_EQ(rcBenchAppendHistory(path, &options, &r, &id, &message), RC_HISTORY_OK) << message;
    }

    fs::path dir;
    std::string path;
    HistoryOptions options;
};

TEST_F(BenchHistory, RunsComeBackInOrderWithTheirOwnIds) {
    int64_t first = 0, second = 0;
    std::string message;
    HistoryRun a = run("2026-01-01T10:00:00Z", 2.0), b = run("2026-01-02T10:00:00Z", 2.5);
    ASSERT_EQ(rcBenchAppendHistory(path, &options, &a, &first, &message), RC_HISTORY_OK) << message;
    ASSERT_EQ(rcBenchAppendHistory(path, &options, &b, &second, &message), RC_HISTORY_OK) << message;
    EXPECT_LT(first, second);

    std::vector<HistoryPoint> points;
    ASSERT_EQ(rcBenchReadHistory(path, &options, &points, &message), RC_HISTORY_OK) << message;
    ASSERT_EQ(points.size(), 4u);
    EXPECT_EQ(points[0].runId, first);
    EXPECT_EQ(points[0].time, "2026-01-01T10:00:00Z");
    EXPECT_EQ(points[0].configuration, "default");
    EXPECT_EQ(points[0].driver, "llvmpipe");
    EXPECT_EQ(points[0].score, 5000);
    EXPECT_EQ(points[0].frames, 300);  // the page marks runs of other frame counts
    EXPECT_EQ(points[0].commandLine, "zarelloop-bench --history h.db");
    EXPECT_EQ(points[1].configuration, "wireframe");
    EXPECT_DOUBLE_EQ(points[1].medianMs, 1.0);
    EXPECT_EQ(points[3].runId, second);
    EXPECT_DOUBLE_EQ(points[2].medianMs, 2.5);
}

TEST_F(BenchHistory, FiguresNotMeasuredAreStoredAsNull) {
    HistoryRun r = run("2026-01-01T10:00:00Z", 2.0);
    r.rows[0].gpuMs = 0.75;
    r.rows[0].validation = "pass";
    append(r);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT gpu_ms, validation, p95_ms FROM results ORDER BY configuration", -1,
                                 &stmt, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);  // default
    EXPECT_DOUBLE_EQ(sqlite3_column_double(stmt, 0), 0.75);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)), "pass");
    EXPECT_EQ(sqlite3_column_type(stmt, 2), SQLITE_NULL);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);  // wireframe
    EXPECT_EQ(sqlite3_column_type(stmt, 0), SQLITE_NULL);
    EXPECT_EQ(sqlite3_column_type(stmt, 1), SQLITE_NULL);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

TEST_F(BenchHistory, EveryFigureLandsInItsOwnColumn) {
    // Every figure set, each a value no other column holds, so a bound that
    // goes to the wrong column or a swapped pair reads back wrong.
    HistoryRun r;
    r.time = "2026-03-04T05:06:07Z";
    r.commandLine = "zarelloop-bench --history h.db --frames 301";
    HistoryRow full;
    full.renderer = "renderer R";
    full.glVersion = "version V";
    full.driver = "driver D";
    full.configuration = "configuration C";
    full.width = 641;
    full.height = 402;
    full.frames = 301;
    full.medianMs = 2.25;
    full.p95Ms = 3.5;
    full.p99Ms = 4.75;
    full.worstMs = 9.125;
    full.medianLowMs = 2.0625;
    full.medianHighMs = 2.4375;
    full.cpuMs = 1.375;
    full.gpuMs = 0.875;
    full.fps = 401.5;
    full.score = 4444;
    full.validation = "fail";
    r.rows = {full};
    int64_t id = 0;
    std::string message;
    ASSERT_EQ(rcBenchAppendHistory(path, &options, &r, &id, &message), RC_HISTORY_OK) << message;

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db,
                                 "SELECT results.run_id, results.time, renderer, gl_version, driver, configuration,"
                                 " width, height, frames, median_ms, p95_ms, p99_ms, worst_ms, median_low_ms,"
                                 " median_high_ms, cpu_ms, gpu_ms, fps, score, validation, runs.id, runs.time,"
                                 " command_line FROM results JOIN runs ON runs.id = results.run_id",
                                 -1, &stmt, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(db);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    auto text = [stmt](int column) {
        const unsigned char* value = sqlite3_column_text(stmt, column);
        return value != nullptr ? std::string(reinterpret_cast<const char*>(value)) : std::string("(null)");
    };
    EXPECT_EQ(sqlite3_column_int64(stmt, 0), id);
    EXPECT_EQ(text(1), "2026-03-04T05:06:07Z");
    EXPECT_EQ(text(2), "renderer R");
    EXPECT_EQ(text(3), "version V");
    EXPECT_EQ(text(4), "driver D");
    EXPECT_EQ(text(5), "configuration C");
    EXPECT_EQ(sqlite3_column_int(stmt, 6), 641);
    EXPECT_EQ(sqlite3_column_int(stmt, 7), 402);
    EXPECT_EQ(sqlite3_column_int(stmt, 8), 301);
    const double reals[] = {2.25, 3.5, 4.75, 9.125, 2.0625, 2.4375, 1.375, 0.875, 401.5};  // median_ms .. fps
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(sqlite3_column_type(stmt, 9 + i), SQLITE_FLOAT) << sqlite3_column_name(stmt, 9 + i);
        EXPECT_EQ(sqlite3_column_double(stmt, 9 + i), reals[i]) << sqlite3_column_name(stmt, 9 + i);
    }
    EXPECT_EQ(sqlite3_column_int(stmt, 18), 4444);
    EXPECT_EQ(text(19), "fail");
    EXPECT_EQ(sqlite3_column_int64(stmt, 20), id);
    EXPECT_EQ(text(21), "2026-03-04T05:06:07Z");
    EXPECT_EQ(text(22), "zarelloop-bench --history h.db --frames 301");
    EXPECT_EQ(sqlite3_step(stmt), SQLITE_DONE);  // one row
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

TEST_F(BenchHistory, ASecondWriterWaitsForABriefLock) {
    append(run("2026-01-01T10:00:00Z", 2.0));
    // Another run holds a write transaction and lets go a moment later, well
    // within the time a writer waits.
    std::thread other = holdFor200Ms("ROLLBACK");
    options.busyTimeoutMs = HistoryOptions().busyTimeoutMs;
    int64_t id = 0;
    std::string message;
    const HistoryRun second = run("2026-01-02T10:00:00Z", 3.0);
    EXPECT_EQ(rcBenchAppendHistory(path, &options, &second, &id, &message), RC_HISTORY_OK) << message;
    other.join();
    EXPECT_EQ(defaultMedians(), (std::vector<double>{2.0, 3.0}));
}

// A newer program holds the history while it upgrades it; a writer that
// waited for it finds the newer version and refuses it, whatever version it
// would have found before the wait, and never sets the version back.
TEST_F(BenchHistory, AWriterThatWaitedForANewerProgramsUpgradeRefusesIt) {
    append(run("2026-01-01T10:00:00Z", 2.0));
    execute(path, "PRAGMA user_version = 3");
    std::thread newer = holdFor200Ms("ALTER TABLE runs ADD COLUMN newer_figure TEXT; PRAGMA user_version = 9; COMMIT");
    options.busyTimeoutMs = HistoryOptions().busyTimeoutMs;
    int64_t id = 0;
    std::string message;
    const HistoryRun second = run("2026-01-02T10:00:00Z", 3.0);
    EXPECT_EQ(rcBenchAppendHistory(path, &options, &second, &id, &message), RC_HISTORY_NEWER) << message;
    newer.join();
    EXPECT_EQ(userVersion(path), 9);
    EXPECT_EQ(rowsAsText(path, "SELECT count(*) FROM runs"), std::vector<std::string>{"1"});
}

TEST_F(BenchHistory, ARunThatFailsHalfWayLeavesNoRowBehind) {
    append(run("2026-01-01T10:00:00Z", 2.0));
    HistoryRun broken = run("2026-01-02T10:00:00Z", 3.0);
    broken.rows.push_back(row("default", 4.0));  // the same configuration twice: the third row fails
    int64_t id = 0;
    std::string message;
    EXPECT_EQ(rcBenchAppendHistory(path, &options, &broken, &id, &message), RC_HISTORY_FAILED);
    EXPECT_EQ(defaultMedians(), std::vector<double>{2.0});

    append(run("2026-01-03T10:00:00Z", 5.0));
    EXPECT_EQ(defaultMedians(), (std::vector<double>{2.0, 5.0}));
}

// Each way a history cannot take a run: the error, the one-line message, and
// what was recorded before is still there afterwards.
TEST_F(BenchHistory, AHistoryThatCannotTakeARunKeepsWhatItHad) {
    struct Case {
        const char* name;
        // Spoils the history (already holding one run) or the path; returns
        // what undoes a lock, if anything.
        std::function<std::function<void()>(BenchHistory*)> spoil;
        HistoryError error;
        const char* said;
        bool bytesKept;  // the file is left exactly as it was
    };
    const Case cases[] = {
        {"locked by another writer",
         [](BenchHistory* t) {
             auto holder = std::make_shared<sqlite3*>(nullptr);
             sqlite3_open(t->path.c_str(), holder.get());
             sqlite3_exec(*holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
             return std::function<void()>([holder] {
                 sqlite3_exec(*holder, "ROLLBACK", nullptr, nullptr, nullptr);
                 sqlite3_close(*holder);
             });
         },
         RC_HISTORY_LOCKED, "is locked by another writer", true},
        {"not a database",
         [](BenchHistory* t) {
             writeFile(t->path, "benchmark notes, not a database\n" + std::string(2000, 'x'));
             return std::function<void()>();
         },
         RC_HISTORY_CORRUPT, "is not a benchmark history or is damaged", true},
        {"a damaged page",
         [](BenchHistory* t) {
             // Enough runs for several pages, then one page in the middle overwritten.
             for (int i = 0; i < 60; ++i) t->append(run("2026-01-01T11:00:00Z", 2.0 + i));
             std::string bytes = readFile(t->path);
             EXPECT_GT(bytes.size(), 4u * 4096);
             bytes.replace(2 * 4096, 4096, std::string(4096, '\x5a'));
             writeFile(t->path, bytes);
             return std::function<void()>();
         },
         RC_HISTORY_CORRUPT, "is not a benchmark history or is damaged", true},
        {"another program's database",
         [](BenchHistory* t) {
             fs::remove(t->path);
             execute(t->path, "CREATE TABLE notes (text TEXT); INSERT INTO notes VALUES ('keep me')");
             return std::function<void()>();
         },
         RC_HISTORY_CORRUPT, "it holds other tables", true},
        {"a negative schema version",
         [](BenchHistory* t) {
             execute(t->path, "PRAGMA user_version = -1");
             return std::function<void()>();
         },
         RC_HISTORY_CORRUPT, "its schema version -1 is not one a zarelloop-bench wrote", true},
        {"an older version without the first version's columns",
         [](BenchHistory* t) {
             fs::remove(t->path);
             execute(t->path, "CREATE TABLE runs (id INTEGER PRIMARY KEY); PRAGMA user_version = 1");
             return std::function<void()>();
         },
         RC_HISTORY_CORRUPT, "it lacks runs.time", true},
        // Its rows would point to a run no join finds: every run added lost.
        {"a runs table whose id is not the row id",
         [](BenchHistory* t) {
             execute(t->path,
                     "ALTER TABLE runs RENAME TO old_runs; CREATE TABLE runs AS SELECT * FROM old_runs;"
                     " DROP TABLE old_runs");
             return std::function<void()>();
         },
         RC_HISTORY_CORRUPT, "its runs.id is not the runs' row id", true},
        {"this version without its tables",
         [](BenchHistory* t) {
             fs::remove(t->path);
             execute(t->path, "PRAGMA user_version = 3");
             return std::function<void()>();
         },
         RC_HISTORY_CORRUPT, "it lacks runs", true},
        {"a newer schema",
         [](BenchHistory* t) {
             execute(t->path, "PRAGMA user_version = 7");
             return std::function<void()>();
         },
         RC_HISTORY_NEWER, "has schema version 7, newer than this program's 5", true},
        {"a folder that does not exist",
         [](BenchHistory* t) {
             t->path = (t->dir / "missing" / "history.db").string();
             return std::function<void()>();
         },
         RC_HISTORY_UNWRITABLE, "cannot write the history", false},
        {"a folder in place of the file",
         [](BenchHistory* t) {
             t->path = t->dir.string();
             return std::function<void()>();
         },
         RC_HISTORY_UNWRITABLE, "cannot write the history", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        append(run("2026-01-01T10:00:00Z", 2.0));
        const std::string recorded = path;
        std::function<void()> undo = c.spoil(this);
        const std::string before = c.bytesKept ? readFile(path) : "";

        HistoryRun next = run("2026-01-02T10:00:00Z", 9.0);
        int64_t id = 0;
        std::string message;
        EXPECT_EQ(rcBenchCheckHistory(path, &options, &message), c.error);
        EXPECT_EQ(rcBenchAppendHistory(path, &options, &next, &id, &message), c.error);
        EXPECT_NE(message.find(c.said), std::string::npos) << message;
        EXPECT_NE(message.find(path), std::string::npos) << message;
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
        if (c.bytesKept) {
            EXPECT_TRUE(readFile(path) == before);
        }
        // Where the history itself is sound, its run can still be read.
        if (undo) undo();
        path = recorded;
        if (undo || !c.bytesKept) {
            EXPECT_EQ(defaultMedians(), std::vector<double>{2.0});
        }
    }
}

}  // namespace

namespace {

// The schema of version 1, whose runs named no machine.
const char* const kVersionOneSql =
    "CREATE TABLE runs (id INTEGER PRIMARY KEY AUTOINCREMENT, time TEXT NOT NULL, command_line TEXT NOT NULL);"
    "CREATE TABLE results (run_id INTEGER NOT NULL REFERENCES runs(id), time TEXT NOT NULL, renderer TEXT NOT NULL,"
    " gl_version TEXT NOT NULL, driver TEXT NOT NULL, configuration TEXT NOT NULL, width INTEGER NOT NULL,"
    " height INTEGER NOT NULL, frames INTEGER NOT NULL, median_ms REAL NOT NULL, p95_ms REAL, p99_ms REAL,"
    " worst_ms REAL NOT NULL, median_low_ms REAL, median_high_ms REAL, cpu_ms REAL, gpu_ms REAL, fps REAL NOT NULL,"
    " score INTEGER NOT NULL, validation TEXT, PRIMARY KEY (run_id, driver, configuration));"
    "INSERT INTO runs (time, command_line) VALUES ('2025-12-01T10:00:00Z', 'zarelloop-bench');"
    "INSERT INTO results VALUES (1, '2025-12-01T10:00:00Z', 'llvmpipe', '4.5', 'llvmpipe', 'default', 320, 200,"
    " 300, 3.0, NULL, NULL, 9.0, NULL, NULL, NULL, NULL, 333.3, 3333, NULL);"
    "PRAGMA user_version = 1;";

}  // namespace

TEST_F(BenchHistory, AVersionOneHistoryIsUpgradedInPlaceAndKeepsItsRuns) {
    execute(path, kVersionOneSql);
    HistoryRun next = run("2026-01-01T10:00:00Z", 2.0);
    next.machine = "rig-a";
    append(next);

    std::vector<HistoryPoint> points;
    std::string message;
    ASSERT_EQ(rcBenchReadHistory(path, &options, &points, &message), RC_HISTORY_OK) << message;
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[0].machine, "");  // recorded before runs named their machine
    EXPECT_DOUBLE_EQ(points[0].medianMs, 3.0);
    EXPECT_EQ(points[1].machine, "rig-a");
    EXPECT_EQ(points[2].machine, "rig-a");

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &stmt, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(stmt, 0), RC_HISTORY_SCHEMA_VERSION);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

TEST(BenchHistoryLocation, AServerIsToldFromAFileAndItsPasswordIsNeverShown) {
    const struct {
        const char* location;
        bool server;
        const char* shown;
    } cases[] = {
        {"history.db", false, "history.db"},
        {"postgres.db", false, "postgres.db"},
        {"postgresql://lab@db.example/bench", true, "postgresql://lab@db.example/bench"},
        {"postgres://lab:s3cret@db.example:5432/bench", true, "postgres://lab@db.example:5432/bench"},
        {"postgresql:///bench?host=/run/pg", true, "postgresql:///bench?host=/run/pg"},
        {"postgresql://db.example:5432/bench", true, "postgresql://db.example:5432/bench"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rcBenchHistoryIsServer(c.location), c.server) << c.location;
        EXPECT_EQ(rcBenchHistoryShownLocation(c.location), c.shown) << c.location;
    }
}
// A history written before rows said where the GL drew (version 1) takes
// the new columns: its old rows keep their figures with the platform
// unknown, and a new run's rows carry it.
TEST_F(BenchHistory, AVersionOneHistoryTakesThePlatformColumns) {
    execute(path,
            "CREATE TABLE runs (id INTEGER PRIMARY KEY AUTOINCREMENT, time TEXT NOT NULL, command_line TEXT NOT NULL);"
            "CREATE TABLE results (run_id INTEGER NOT NULL REFERENCES runs(id), time TEXT NOT NULL,"
            " renderer TEXT NOT NULL, gl_version TEXT NOT NULL, driver TEXT NOT NULL, configuration TEXT NOT NULL,"
            " width INTEGER NOT NULL, height INTEGER NOT NULL, frames INTEGER NOT NULL, median_ms REAL NOT NULL,"
            " p95_ms REAL, p99_ms REAL, worst_ms REAL NOT NULL, median_low_ms REAL, median_high_ms REAL, cpu_ms REAL,"
            " gpu_ms REAL, fps REAL NOT NULL, score INTEGER NOT NULL, validation TEXT,"
            " PRIMARY KEY (run_id, driver, configuration));"
            "INSERT INTO runs (time, command_line) VALUES ('2026-01-01T10:00:00Z', 'zarelloop-bench');"
            "INSERT INTO results VALUES (1, '2026-01-01T10:00:00Z', 'llvmpipe', '4.5', 'llvmpipe', 'default',"
            " 320, 200, 300, 4.0, NULL, NULL, 9.0, NULL, NULL, NULL, NULL, 250.0, 2500, NULL);"
            "PRAGMA user_version = 1;");
    HistoryRun later = run("2026-01-02T10:00:00Z", 2.0);
    for (HistoryRow& r : later.rows) {
        r.platform = "egl";
        r.device = "surfaceless";
        r.frameEnd = "glFinish";
    }
    later.rows[0].accumulation = "emulated";
    append(later);
    EXPECT_EQ(defaultMedians(), (std::vector<double>{4.0, 2.0}));

    const std::vector<std::string> rows =
        rowsAsText(path, "SELECT run_id, configuration, platform, device, frame_end, accumulation FROM results"
                         " ORDER BY run_id, configuration");
    EXPECT_EQ(userVersion(path), RC_HISTORY_SCHEMA_VERSION);
    EXPECT_EQ(rows, (std::vector<std::string>{"1 default NULL NULL NULL NULL",
                                              "2 default egl surfaceless glFinish emulated",
                                              "2 wireframe egl surfaceless glFinish NULL"}));
}

namespace {

HistoryPairedRow pairedRow(const char* configuration, const char* verdict, double change) {
    HistoryPairedRow r;
    r.configuration = configuration;
    r.renderer = "llvmpipe (LLVM 15.0.6, 256 bits)";
    r.baseline = "/opt/old/zarelloop-bench MESA_GLSL_CACHE_DISABLE=1";
    r.measure = "cpu";
    r.change = change;
    r.low = change - 0.03125;
    r.high = change + 0.0625;
    r.pairs = 6;
    r.dropped = 1;
    r.verdict = verdict;
    return r;
}

// A paired run: its verdicts and no rows.
HistoryRun pairedRun(const char* time) {
    HistoryRun r;
    r.time = time;
    r.commandLine = "zarelloop-bench --against /opt/old/zarelloop-bench --history h.db";
    r.machine = "rig-p";
    HistoryPairedRow odd = pairedRow("wireframe", "inconclusive", 0.5);
    odd.measure = "wall";
    odd.low.reset();  // one pair kept: no interval
    odd.high.reset();
    odd.pairs = 1;
    odd.dropped = 3;
    odd.pictureDiffers = true;
    r.paired = {pairedRow("default", "slower", 0.125), odd};
    return r;
}

// The tables of version 2: runs with their machine, no paired verdicts, no
// counted work.
const std::string kVersionTwoTables =
    "CREATE TABLE runs (id INTEGER PRIMARY KEY AUTOINCREMENT, time TEXT NOT NULL, command_line TEXT NOT NULL,"
    " machine TEXT NOT NULL DEFAULT '');"
    "CREATE TABLE results (run_id INTEGER NOT NULL REFERENCES runs(id), time TEXT NOT NULL, renderer TEXT NOT NULL,"
    " gl_version TEXT NOT NULL, driver TEXT NOT NULL, configuration TEXT NOT NULL, width INTEGER NOT NULL,"
    " height INTEGER NOT NULL, frames INTEGER NOT NULL, median_ms REAL NOT NULL, p95_ms REAL, p99_ms REAL,"
    " worst_ms REAL NOT NULL, median_low_ms REAL, median_high_ms REAL, cpu_ms REAL, gpu_ms REAL, fps REAL NOT NULL,"
    " score INTEGER NOT NULL, validation TEXT, platform TEXT, device TEXT, frame_end TEXT, accumulation TEXT,"
    " PRIMARY KEY (run_id, driver, configuration));";

// A version-2 history of one run.
const std::string kVersionTwoSql =
    kVersionTwoTables +
    "INSERT INTO runs (time, command_line, machine) VALUES ('2025-12-01T10:00:00Z', 'zarelloop-bench', 'rig-a');"
    "INSERT INTO results VALUES (1, '2025-12-01T10:00:00Z', 'llvmpipe', '4.5', 'llvmpipe', 'default', 320, 200,"
    " 300, 3.0, NULL, NULL, 9.0, NULL, NULL, NULL, NULL, 333.3, 3333, NULL, 'glx', ':0', 'swap', NULL);"
    "PRAGMA user_version = 2;";

}  // namespace

// A paired run's verdicts land each in its own column (read by name, so a
// bound that goes astray or a swapped pair shows) and come back as written,
// an interval too few pairs had as NULL.
TEST_F(BenchHistory, APairedRunKeepsItsVerdictsInTheirOwnColumns) {
    append(run("2026-01-01T10:00:00Z", 2.0));
    const HistoryRun written = pairedRun("2026-01-02T10:00:00Z");
    int64_t id = 0;
    std::string message;
    ASSERT_EQ(rcBenchAppendHistory(path, &options, &written, &id, &message), RC_HISTORY_OK) << message;
    EXPECT_EQ(id, 2);
    EXPECT_EQ(defaultMedians(), std::vector<double>{2.0});  // no rows of its own

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db,
                                 "SELECT paired.*, runs.time AS run_time, runs.machine, runs.command_line FROM paired"
                                 " JOIN runs ON runs.id = paired.run_id ORDER BY configuration",
                                 -1, &stmt, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(db);
    std::vector<std::map<std::string, std::string>> rows;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        std::map<std::string, std::string> row;
        for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
            const unsigned char* value = sqlite3_column_text(stmt, c);
            row[sqlite3_column_name(stmt, c)] = value != nullptr ? reinterpret_cast<const char*>(value) : "NULL";
        }
        rows.push_back(row);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    ASSERT_EQ(rows.size(), 2u);
    const std::map<std::string, std::string> expected[] = {
        {{"run_id", "2"}, {"configuration", "default"}, {"renderer", "llvmpipe (LLVM 15.0.6, 256 bits)"},
         {"baseline", "/opt/old/zarelloop-bench MESA_GLSL_CACHE_DISABLE=1"}, {"measure", "cpu"},
         {"change", "0.125"}, {"change_low", "0.09375"}, {"change_high", "0.1875"}, {"pairs", "6"}, {"dropped", "1"},
         {"verdict", "slower"}, {"picture_differs", "0"}, {"run_time", "2026-01-02T10:00:00Z"},
         {"machine", "rig-p"}, {"command_line", written.commandLine}},
        {{"run_id", "2"}, {"configuration", "wireframe"}, {"renderer", "llvmpipe (LLVM 15.0.6, 256 bits)"},
         {"baseline", "/opt/old/zarelloop-bench MESA_GLSL_CACHE_DISABLE=1"}, {"measure", "wall"},
         {"change", "0.5"}, {"change_low", "NULL"}, {"change_high", "NULL"}, {"pairs", "1"}, {"dropped", "3"},
         {"verdict", "inconclusive"}, {"picture_differs", "1"}, {"run_time", "2026-01-02T10:00:00Z"},
         {"machine", "rig-p"}, {"command_line", written.commandLine}},
    };
    for (size_t i = 0; i < 2; ++i) EXPECT_EQ(rows[i], expected[i]);

    std::vector<HistoryPairedPoint> points;
    ASSERT_EQ(rcBenchReadPairedHistory(path, &options, &points, &message), RC_HISTORY_OK) << message;
    ASSERT_EQ(points.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const HistoryPairedRow& got = points[i].row;
        const HistoryPairedRow& want = written.paired[i];
        EXPECT_EQ(points[i].runId, 2);
        EXPECT_EQ(points[i].time, written.time);
        EXPECT_EQ(points[i].machine, "rig-p");
        EXPECT_EQ(got.configuration, want.configuration);
        EXPECT_EQ(got.renderer, want.renderer);
        EXPECT_EQ(got.baseline, want.baseline);
        EXPECT_EQ(got.measure, want.measure);
        EXPECT_EQ(got.change, want.change);
        EXPECT_EQ(got.low, want.low);
        EXPECT_EQ(got.high, want.high);
        EXPECT_EQ(got.pairs, want.pairs);
        EXPECT_EQ(got.dropped, want.dropped);
        EXPECT_EQ(got.verdict, want.verdict);
        EXPECT_EQ(got.pictureDiffers, want.pictureDiffers);
    }
}

// A history of an older schema takes a paired run: it is upgraded in place
// to this program's version, its earlier runs kept.
TEST_F(BenchHistory, AnOlderHistoryIsUpgradedToTakePairedRuns) {
    const struct {
        const char* name;
        const char* sql;
    } cases[] = {{"version 1", kVersionOneSql}, {"version 2", kVersionTwoSql.c_str()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        execute(path, c.sql);
        std::string message;
        std::vector<HistoryPairedPoint> points;
        ASSERT_EQ(rcBenchReadPairedHistory(path, &options, &points, &message), RC_HISTORY_OK) << message;
        EXPECT_TRUE(points.empty());
        const HistoryRun paired = pairedRun("2026-01-02T10:00:00Z");
        int64_t id = 0;
        ASSERT_EQ(rcBenchAppendHistory(path, &options, &paired, &id, &message), RC_HISTORY_OK) << message;
        append(run("2026-01-03T10:00:00Z", 2.0));
        EXPECT_EQ(userVersion(path), RC_HISTORY_SCHEMA_VERSION);
        EXPECT_EQ(defaultMedians(), (std::vector<double>{3.0, 2.0}));
        ASSERT_EQ(rcBenchReadPairedHistory(path, &options, &points, &message), RC_HISTORY_OK) << message;
        ASSERT_EQ(points.size(), 2u);
        EXPECT_EQ(points[0].runId, id);
        EXPECT_EQ(points[0].row.verdict, "slower");
    }
}

// A version-2 history takes the column of the counted work: its old rows
// have none, a new run's rows carry their count, and a row that was not
// counted stays NULL.
TEST_F(BenchHistory, AVersionTwoHistoryTakesTheWorkColumn) {
    execute(path, (kVersionTwoTables +
            "INSERT INTO runs (time, command_line, machine) VALUES ('2026-01-01T10:00:00Z', 'zarelloop-bench', 'rig');"
            "INSERT INTO results VALUES (1, '2026-01-01T10:00:00Z', 'llvmpipe', '4.5', 'llvmpipe', 'default',"
            " 320, 200, 300, 4.0, NULL, NULL, 9.0, NULL, NULL, NULL, NULL, 250.0, 2500, NULL, 'glx', NULL, 'swap',"
            " NULL);"
            "PRAGMA user_version = 2;")
                      .c_str());
    HistoryRun later = run("2026-01-02T10:00:00Z", 2.0);
    later.rows[0].instructionsPerFrame = 41611267.25;
    append(later);
    EXPECT_EQ(defaultMedians(), (std::vector<double>{4.0, 2.0}));

    const std::vector<std::string> rows =
        rowsAsText(path, "SELECT run_id, configuration, instructions_per_frame FROM results ORDER BY run_id, configuration");
    EXPECT_EQ(userVersion(path), RC_HISTORY_SCHEMA_VERSION);
    EXPECT_EQ(rows, (std::vector<std::string>{"1 default NULL", "2 default 41611267.250000", "2 wireframe NULL"}));
}

namespace {

// Each table's columns as the file declares them: table, name, type, NOT
// NULL, default and place in the primary key, in the table's order.
std::vector<std::string> declaredColumns(const std::string& path) {
    return rowsAsText(path,
                      "SELECT m.name, p.name, p.type, p.\"notnull\", p.dflt_value, p.pk FROM sqlite_schema AS m"
                      " JOIN pragma_table_info(m.name) AS p WHERE m.type = 'table' AND m.name <> 'sqlite_sequence'"
                      " ORDER BY m.name, p.cid");
}

// Version 2 as the builds wrote it that named each run's machine but not yet
// where the GL drew.
const char* const kVersionTwoMachineOnlySql =
    "CREATE TABLE runs (id INTEGER PRIMARY KEY AUTOINCREMENT, time TEXT NOT NULL, command_line TEXT NOT NULL,"
    " machine TEXT NOT NULL DEFAULT '');"
    "CREATE TABLE results (run_id INTEGER NOT NULL REFERENCES runs(id), time TEXT NOT NULL, renderer TEXT NOT NULL,"
    " gl_version TEXT NOT NULL, driver TEXT NOT NULL, configuration TEXT NOT NULL, width INTEGER NOT NULL,"
    " height INTEGER NOT NULL, frames INTEGER NOT NULL, median_ms REAL NOT NULL, p95_ms REAL, p99_ms REAL,"
    " worst_ms REAL NOT NULL, median_low_ms REAL, median_high_ms REAL, cpu_ms REAL, gpu_ms REAL, fps REAL NOT NULL,"
    " score INTEGER NOT NULL, validation TEXT, PRIMARY KEY (run_id, driver, configuration));"
    "INSERT INTO runs (time, command_line, machine) VALUES ('2025-12-01T10:00:00Z', 'zarelloop-bench', 'rig-a');"
    "INSERT INTO results VALUES (1, '2025-12-01T10:00:00Z', 'llvmpipe', '4.5', 'llvmpipe', 'default', 320, 200,"
    " 300, 3.0, NULL, NULL, 9.0, NULL, NULL, NULL, NULL, 333.3, 3333, NULL);"
    "PRAGMA user_version = 2;";

// Version 2 as the builds wrote it that said where the GL drew but named no
// machine.
const char* const kVersionTwoPlatformOnlySql =
    "CREATE TABLE runs (id INTEGER PRIMARY KEY AUTOINCREMENT, time TEXT NOT NULL, command_line TEXT NOT NULL);"
    "CREATE TABLE results (run_id INTEGER NOT NULL REFERENCES runs(id), time TEXT NOT NULL, renderer TEXT NOT NULL,"
    " gl_version TEXT NOT NULL, driver TEXT NOT NULL, configuration TEXT NOT NULL, width INTEGER NOT NULL,"
    " height INTEGER NOT NULL, frames INTEGER NOT NULL, median_ms REAL NOT NULL, p95_ms REAL, p99_ms REAL,"
    " worst_ms REAL NOT NULL, median_low_ms REAL, median_high_ms REAL, cpu_ms REAL, gpu_ms REAL, fps REAL NOT NULL,"
    " score INTEGER NOT NULL, validation TEXT, platform TEXT, device TEXT, frame_end TEXT, accumulation TEXT,"
    " PRIMARY KEY (run_id, driver, configuration));"
    "INSERT INTO runs (time, command_line) VALUES ('2025-12-01T10:00:00Z', 'zarelloop-bench');"
    "INSERT INTO results VALUES (1, '2025-12-01T10:00:00Z', 'llvmpipe', '4.5', 'llvmpipe', 'default', 320, 200,"
    " 300, 3.0, NULL, NULL, 9.0, NULL, NULL, NULL, NULL, 333.3, 3333, NULL, 'glx', ':0', 'swap', NULL);"
    "PRAGMA user_version = 2;";

// The indexes the file holds, by table and name, with their statements.
const char* const kIndexesSql =
    "SELECT tbl_name, name, sql FROM sqlite_schema WHERE type = 'index' AND sql IS NOT NULL ORDER BY tbl_name, name";

// Version 3 as the program before the table of columns wrote it.
const char* const kVersionThreeSql =
    "CREATE TABLE runs ( id INTEGER PRIMARY KEY AUTOINCREMENT, time TEXT NOT NULL, command_line TEXT NOT NULL,"
    " machine TEXT NOT NULL DEFAULT '');"
    "CREATE TABLE results ( run_id INTEGER NOT NULL REFERENCES runs(id), time TEXT NOT NULL, renderer TEXT NOT NULL,"
    " gl_version TEXT NOT NULL, driver TEXT NOT NULL, configuration TEXT NOT NULL, width INTEGER NOT NULL,"
    " height INTEGER NOT NULL, frames INTEGER NOT NULL, median_ms REAL NOT NULL, p95_ms REAL, p99_ms REAL,"
    " worst_ms REAL NOT NULL, median_low_ms REAL, median_high_ms REAL, cpu_ms REAL, gpu_ms REAL, fps REAL NOT NULL,"
    " score INTEGER NOT NULL, validation TEXT, platform TEXT, device TEXT, frame_end TEXT, accumulation TEXT,"
    " instructions_per_frame REAL, PRIMARY KEY (run_id, driver, configuration));"
    "CREATE TABLE paired ( run_id INTEGER NOT NULL REFERENCES runs(id), configuration TEXT NOT NULL,"
    " renderer TEXT NOT NULL, baseline TEXT NOT NULL, measure TEXT NOT NULL, change REAL, change_low REAL,"
    " change_high REAL, pairs INTEGER NOT NULL, dropped INTEGER NOT NULL, verdict TEXT NOT NULL,"
    " picture_differs INTEGER NOT NULL, PRIMARY KEY (run_id, configuration));"
    "INSERT INTO runs (time, command_line, machine) VALUES ('2025-12-01T10:00:00Z', 'zarelloop-bench', 'rig-a');"
    "INSERT INTO results VALUES (1, '2025-12-01T10:00:00Z', 'llvmpipe', '4.5', 'llvmpipe', 'default', 320, 200,"
    " 300, 3.0, NULL, NULL, 9.0, NULL, NULL, NULL, NULL, 333.3, 3333, NULL, 'glx', ':0', 'swap', NULL, NULL);"
    "PRAGMA user_version = 3;";

}  // namespace

// A history of every version an earlier program wrote, with one run in it,
// takes a run of this program: the old run is kept, the history ends with
// exactly the tables and columns (types, NOT NULL, defaults, keys) of one
// this program makes new, and the new run's figures land in the new columns.
// Version 2 comes in each of the shapes its builds wrote.
TEST_F(BenchHistory, EveryEarlierHistoryEndsWithThisProgramsColumns) {
    const struct {
        const char* name;
        const char* sql;
        const char* oldMachine;  // as the old run reads back
    } cases[] = {
        {"version 1", kVersionOneSql, ""},
        {"version 2, the machine alone", kVersionTwoMachineOnlySql, "rig-a"},
        {"version 2, the platform columns alone", kVersionTwoPlatformOnlySql, ""},
        {"version 2", kVersionTwoSql.c_str(), "rig-a"},
        {"version 3", kVersionThreeSql, "rig-a"},
    };
    const std::string fresh = (dir / "fresh.db").string();
    std::string message;
    ASSERT_EQ(rcBenchCheckHistory(fresh, &options, &message), RC_HISTORY_OK) << message;
    const std::vector<std::string> expected = declaredColumns(fresh);
    ASSERT_EQ(expected.size(), 10u + 25u + 12u);
    const std::vector<std::string> expectedIndexes = rowsAsText(fresh, kIndexesSql);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        path = (dir / (std::string(c.name) + ".db")).string();
        execute(path, c.sql);
        HistoryRun next = run("2026-01-02T10:00:00Z", 2.0);
        next.machine = "rig-b";
        next.rows[0].platform = "egl";
        next.rows[0].instructionsPerFrame = 41611267.25;
        next.runId = "0f8e3c1a-5b7d-4e2f-9a6b-3c4d5e6f7a8b";
        next.label = "mesa-24.1-3fa2b1c";
        next.cpuModel = "Some CPU @ 3.00GHz";
        next.cpuCores = 2;
        next.kernel = "Linux 6.1.0";
        next.programVersion = "1.2.3";
        append(next);

        EXPECT_EQ(userVersion(path), RC_HISTORY_SCHEMA_VERSION);
        EXPECT_EQ(declaredColumns(path), expected);
        EXPECT_EQ(rowsAsText(path, kIndexesSql), expectedIndexes);
        // The new run's setting and label land in the new columns; the old
        // run's are NULL.
        EXPECT_EQ(rowsAsText(path, "SELECT id, coalesce(run_id, '-'), coalesce(label, '-'), coalesce(cpu_model, '-'),"
                                   " coalesce(cpu_cores, 0), coalesce(kernel, '-'), coalesce(program_version, '-')"
                                   " FROM runs ORDER BY id"),
                  (std::vector<std::string>{"1 - - - 0 - -",
                                            "2 0f8e3c1a-5b7d-4e2f-9a6b-3c4d5e6f7a8b mesa-24.1-3fa2b1c Some CPU @ "
                                            "3.00GHz 2 Linux 6.1.0 1.2.3"}));
        std::vector<HistoryPoint> points;
        ASSERT_EQ(rcBenchReadHistory(path, &options, &points, &message), RC_HISTORY_OK) << message;
        ASSERT_EQ(points.size(), 3u);
        EXPECT_EQ(points[0].runId, 1);
        EXPECT_EQ(points[0].machine, c.oldMachine);
        EXPECT_DOUBLE_EQ(points[0].medianMs, 3.0);
        EXPECT_EQ(points[0].score, 3333);
        EXPECT_EQ(points[1].machine, "rig-b");
        EXPECT_EQ(rowsAsText(path, "SELECT runs.machine, platform, instructions_per_frame FROM results"
                                   " JOIN runs ON runs.id = results.run_id WHERE results.run_id = 2"
                                   " AND configuration = 'default'"),
                  std::vector<std::string>{"rig-b egl 41611267.250000"});
        // The table of paired verdicts takes a paired run.
        const HistoryRun paired = pairedRun("2026-01-03T10:00:00Z");
        int64_t id = 0;
        ASSERT_EQ(rcBenchAppendHistory(path, &options, &paired, &id, &message), RC_HISTORY_OK) << message;
        std::vector<HistoryPairedPoint> verdicts;
        ASSERT_EQ(rcBenchReadPairedHistory(path, &options, &verdicts, &message), RC_HISTORY_OK) << message;
        EXPECT_EQ(verdicts.size(), 2u);
    }
}

// A run has one id: written a second time (its first commit's answer lost,
// or another writer adding it at the same moment), it is found there and
// not added, and the history keeps one copy; runs without an id (the
// earlier programs') are any number.
TEST_F(BenchHistory, ARunIdIsWrittenOnce) {
    HistoryRun first = run("2026-01-02T10:00:00Z", 2.0);
    first.runId = "0f8e3c1a-5b7d-4e2f-9a6b-3c4d5e6f7a8b";
    append(first);
    int64_t id = 0;
    std::string message;
    EXPECT_EQ(rcBenchAppendHistory(path, &options, &first, &id, &message), RC_HISTORY_PRESENT);
    EXPECT_EQ(id, 1);
    EXPECT_EQ(rowsAsText(path, "SELECT count(*) FROM runs"), std::vector<std::string>{"1"});
    HistoryRun unnamed = run("2026-01-03T10:00:00Z", 2.0);
    append(unnamed);
    append(unnamed);
    EXPECT_EQ(rowsAsText(path, "SELECT count(*) FROM runs WHERE run_id IS NULL"), std::vector<std::string>{"2"});
}

// A version 4 history (this schema without the indexes of the newest runs)
// gains them when a run is added, as a new history has them, and keeps its
// runs.
TEST_F(BenchHistory, AVersionFourHistoryGainsTheIndexesOfTheNewestRuns) {
    const std::string fresh = (dir / "fresh.db").string();
    std::string message;
    ASSERT_EQ(rcBenchCheckHistory(fresh, &options, &message), RC_HISTORY_OK) << message;
    append(run("2026-01-01T10:00:00Z", 2.0));
    execute(path, "DROP INDEX runs_machine; DROP INDEX results_series; PRAGMA user_version = 4");
    ASSERT_NE(rowsAsText(path, kIndexesSql), rowsAsText(fresh, kIndexesSql));
    append(run("2026-01-02T10:00:00Z", 2.5));
    EXPECT_EQ(userVersion(path), RC_HISTORY_SCHEMA_VERSION);
    EXPECT_EQ(rowsAsText(path, kIndexesSql), rowsAsText(fresh, kIndexesSql));
    EXPECT_EQ(defaultMedians(), (std::vector<double>{2.0, 2.5}));
}

namespace {

// A fleet's history made in SQL (an append per run would take long): runs
// of rig-a and rig-b in turn, `runs` each, one row per configuration of
// default (median 2 ms) and wireframe (1 ms), with a noise of +-1 % and
// two steps: rig-a's default 10 % slower from its run `aStep` on, rig-b's
// wireframe 10 % faster from its run `bStep` on. rig-b's last run is a
// paired run, without results rows.
void makeFleet(const std::string& path, HistoryOptions* options, int runs, int aStep, int bStep) {
    int64_t id = 0;
    std::string message;
    HistoryRun first = run("2026-01-01T00:00:00Z", 2.0);
    ASSERT_EQ(rcBenchAppendHistory(path, options, &first, &id, &message), RC_HISTORY_OK) << message;
    const std::string sql =
        "DELETE FROM results; DELETE FROM runs; DELETE FROM sqlite_sequence;"
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(2 * runs - 1) +
        ") INSERT INTO runs (time, command_line, machine, label)"
        " SELECT printf('2026-%05d', i), 'bench', CASE i % 2 WHEN 0 THEN 'rig-a' ELSE 'rig-b' END,"
        " 'build-' || (i / 2) FROM n;"
        "WITH c(name, level) AS (VALUES ('default', 2.0), ('wireframe', 1.0))"
        " INSERT INTO results (run_id, time, renderer, gl_version, driver, configuration, width, height, frames,"
        " median_ms, worst_ms, fps, score)"
        " SELECT id, time, 'llvmpipe (LLVM 15.0.6, 256 bits)', '4.5 Mesa 22.3.6', 'llvmpipe', name, 320, 200, 300,"
        " level * (1.0 + ((id * 7919 + length(name) * 104729) % 2001 - 1000) / 100000.0)"
        " * CASE WHEN machine = 'rig-a' AND name = 'default' AND id / 2 >= " + std::to_string(aStep) + " THEN 1.1"
        " WHEN machine = 'rig-b' AND name = 'wireframe' AND id / 2 >= " + std::to_string(bStep) + " THEN 0.9"
        " ELSE 1.0 END, 3.0, 300.0, 3000 FROM runs, c;"
        "INSERT INTO runs (time, command_line, machine) VALUES ('2026-99999', 'bench --against old', 'rig-b');"
        "INSERT INTO paired VALUES (last_insert_rowid(), 'default', 'llvmpipe', 'old', 'cpu', 0.0, NULL, NULL,"
        " 4, 0, 'same', 0);";
    execute(path, sql.c_str());
}

// The changes as text, one line each, to compare two lists whole.
std::vector<std::string> changeLines(const std::vector<HistoryChange>& changes) {
    std::vector<std::string> lines;
    for (const HistoryChange& c : changes)
        lines.push_back(c.series + (c.work ? " work " : " time ") + std::to_string(c.before.runId) + " to " +
                        std::to_string(c.after.runId) + " " + std::to_string(c.point.size.change));
    return lines;
}

}  // namespace

// A window holds, of the machines and configurations asked for, each
// series' newest runs, oldest first, one series at a time; the latest runs
// are each machine's newest with results, a paired run passed over; a
// page's read has its machine's series and the fleet's latest runs.
TEST_F(BenchHistory, AWindowHoldsTheNewestRunsOfEachSeriesAsked) {
    makeFleet(path, &options, 30, 1000, 1000);
    const struct {
        const char* name;
        HistoryWindow window;
        std::vector<std::string> series;  // "machine configuration first-run last-run count", in order
    } cases[] = {
        {"every series", {"", {}, "", 10},
         {"rig-a default 41 59 10", "rig-a wireframe 41 59 10", "rig-b default 42 60 10", "rig-b wireframe 42 60 10"}},
        {"one machine", {"rig-b", {}, "", 100}, {"rig-b default 2 60 30", "rig-b wireframe 2 60 30"}},
        {"one configuration", {"", {"wireframe"}, "", 3}, {"rig-a wireframe 55 59 3", "rig-b wireframe 56 60 3"}},
        {"since a time", {"rig-a", {"default"}, "2026-00054", 10}, {"rig-a default 55 59 3"}},
        {"a machine not there", {"rig-z", {}, "", 10}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> series;
        int starts = 0;
        std::string message;
        ASSERT_EQ(rcBenchReadHistoryWindow(
                      path, &options, &c.window, [&starts] { ++starts; },
                      [&series](std::vector<HistoryPoint>* points) {
                          bool ordered = true;
                          for (size_t i = 1; i < points->size(); ++i)
                              ordered = ordered && (*points)[i - 1].runId < (*points)[i].runId &&
                                        (*points)[i].machine == points->front().machine &&
                                        (*points)[i].configuration == points->front().configuration;
                          EXPECT_TRUE(ordered);
                          series.push_back(points->front().machine + " " + points->front().configuration + " " +
                                           std::to_string(points->front().runId) + " " +
                                           std::to_string(points->back().runId) + " " +
                                           std::to_string(points->size()));
                      },
                      &message),
                  RC_HISTORY_OK)
            << message;
        EXPECT_EQ(starts, 1);
        EXPECT_EQ(series, c.series);
    }

    std::vector<HistoryPoint> latest;
    std::string message;
    ASSERT_EQ(rcBenchReadLatestRuns(path, &options, &latest, &message), RC_HISTORY_OK) << message;
    std::vector<std::string> rows;
    for (const HistoryPoint& p : latest) rows.push_back(p.machine + " " + std::to_string(p.runId) + " " + p.configuration);
    EXPECT_EQ(rows, (std::vector<std::string>{"rig-a 59 default", "rig-a 59 wireframe", "rig-b 60 default",
                                              "rig-b 60 wireframe"}));

    // What rig-b's page reads: its own series, every machine's latest run,
    // the paired verdicts.
    HistoryWindow mine;
    mine.machine = "rig-b";
    mine.runs = 10;
    HistoryMachineRead read;
    ASSERT_EQ(rcBenchReadMachineHistory(path, &options, &mine, &read, &message), RC_HISTORY_OK) << message;
    EXPECT_EQ(read.points.size(), 20u);
    for (const HistoryPoint& p : read.points) EXPECT_EQ(p.machine, "rig-b");
    EXPECT_EQ(read.latest.size(), 4u);
    ASSERT_EQ(read.paired.size(), 1u);
    EXPECT_EQ(read.paired[0].runId, 61);
}

// --changes reads each series' newest runs only: on a history longer than
// the window it finds what the finder finds in the whole history (which it
// cuts to the same window), a change older than the window in neither; on
// a shorter one, the changes of every run.
TEST_F(BenchHistory, TheChangesOfTheWindowAreThoseOfTheWholeHistory) {
    const struct {
        const char* name;
        int runs, aStep, bStep;
        size_t found;
    } cases[] = {
        {"longer than the window", RC_BENCH_CHANGE_WINDOW + 80, RC_BENCH_CHANGE_WINDOW + 30, 40, 1},
        {"shorter than the window", 60, 40, 20, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        path = (dir / (std::string(c.name) + ".db")).string();
        makeFleet(path, &options, c.runs, c.aStep, c.bStep);
        std::vector<HistoryPoint> all;
        std::string message;
        ASSERT_EQ(rcBenchReadHistory(path, &options, &all, &message), RC_HISTORY_OK) << message;
        const HistoryChangeFilter everything;
        const std::vector<HistoryChange> whole = rcBenchHistoryChanges(&all, &everything);
        EXPECT_EQ(whole.size(), c.found);

        HistoryWindow window;
        window.runs = RC_BENCH_CHANGE_WINDOW;
        std::vector<HistoryChange> windowed;
        ASSERT_EQ(rcBenchReadHistoryWindow(
                      path, &options, &window, [&windowed] { windowed.clear(); },
                      [&windowed, &everything](std::vector<HistoryPoint>* series) {
                          rcBenchAddHistoryChanges(series, &everything, &windowed);
                      },
                      &message),
                  RC_HISTORY_OK)
            << message;
        rcBenchSortChanges(&windowed);
        EXPECT_EQ(changeLines(windowed), changeLines(whole));
    }
}
