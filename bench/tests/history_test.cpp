/*
 * Tests the run history database: runs go in through rcBenchAppendHistory and come back through
 * rcBenchReadHistory, while direct sqlite3 connections inspect stored columns or spoil the file.
 * The fixture gives each test its own folder, named after the test, holding history.db, and the
 * spoiling test resets it for every case with TearDown and SetUp. The helpers build two-row runs,
 * one "default" and one "wireframe", so the expected counts and medians follow from the arguments.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "bench/program/outputs/history.h"

namespace {

namespace fs = std::filesystem;

// With medianMs 2.0: worstMs 6.0, fps 500, and score 10000/2.0+0.5 = 5000.5 truncated to 5000, as
// the first test expects; p95Ms, gpuMs and validation stay unset.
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

// Wireframe takes half the default median, so run(..., 2.0) stores 1.0 for wireframe.
HistoryRun run(const char* time, double defaultMs) {
    HistoryRun r;
    r.time = time;
    r.commandLine = "zarelloop-bench --history h.db";
    r.rows = {row("default", defaultMs), row("wireframe", defaultMs / 2)};
    return r;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A missing or unreadable file gives an empty string.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Runs one statement on a connection of its own.
void execute(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // ASSERT in this void helper only returns from the helper, not from the calling test.
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

class BenchHistory : public ::testing::Test {
public:
    void SetUp() override {
        dir = fs::path(::testing::TempDir()) /
              ("bench_history_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears anything left in the folder from an earlier run of the same test.
        fs::remove_all(dir);
        fs::create_directories(dir);
        path = (dir / "history.db").string();
        options.busyTimeoutMs = 50;
    }
    void TearDown() override {
        // Restores the folder's permissions so remove_all can enter it and delete its contents.
        chmod(dir.c_str(), 0755);
        fs::remove_all(dir);
    }

    // The default medians of the recorded runs, oldest first.
    std::vector<double> defaultMedians() {
        std::vector<HistoryPoint> points;
        std::string message;
        // EXPECT rather than ASSERT, because gtest's ASSERT macros need a function returning void.
        EXPECT_EQ(rcBenchReadHistory(path, &options, &points, &message), RC_HISTORY_OK) << message;
        std::vector<double> medians;
        for (const HistoryPoint& p : points)
            if (p.configuration == "default") medians.push_back(p.medianMs);
        return medians;
    }

    void append(const HistoryRun& r) {
        int64_t id = 0;
        std::string message;
        // A failed ASSERT ends only this helper; the calling test carries on.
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
    // Points come back run by run, with each run's rows in the order given: indices 0 and 1 hold
    // the first run, 2 and 3 the second.
    EXPECT_LT(first, second);

    std::vector<HistoryPoint> points;
    ASSERT_EQ(rcBenchReadHistory(path, &options, &points, &message), RC_HISTORY_OK) << message;
    ASSERT_EQ(points.size(), 4u);
    EXPECT_EQ(points[0].runId, first);
    EXPECT_EQ(points[0].time, "2026-01-01T10:00:00Z");
    EXPECT_EQ(points[0].configuration, "default");
    EXPECT_EQ(points[0].driver, "llvmpipe");
    EXPECT_EQ(points[0].score, 5000);
    EXPECT_EQ(points[1].configuration, "wireframe");
    EXPECT_DOUBLE_EQ(points[1].medianMs, 1.0);
    EXPECT_EQ(points[3].runId, second);
    EXPECT_DOUBLE_EQ(points[2].medianMs, 2.5);
}

// Only the first row gets gpuMs and validation, and no row sets p95Ms; those columns must hold
// NULL, not zero or empty text.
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
    // ORDER BY configuration puts "default" before "wireframe".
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

// The second run holds "default" twice; rejecting its third row must undo the two rows already
// written, and a later run must still land after the first.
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
        // False where the path itself is replaced and there is no file whose bytes can be
        // compared.
        bool bytesKept;  // the file is left exactly as it was
    };
    const Case cases[] = {
        {"locked by another writer",
         [](BenchHistory* t) {
             // The shared_ptr lets the returned undo closure keep the connection, and BEGIN
             // IMMEDIATE holds the write lock until that closure rolls back.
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
             // With 4096-byte pages, the size check ensures the third page, at offset 8192, lies
             // inside the file before it is filled with one repeated byte.
             std::string bytes = readFile(t->path);
             EXPECT_GT(bytes.size(), 4u * 4096);
             bytes.replace(2 * 4096, 4096, std::string(4096, '\x5a'));
             writeFile(t->path, bytes);
             return std::function<void()>();
         },
         RC_HISTORY_CORRUPT, "is not a benchmark history or is damaged", true},
        {"another program's database",
         [](BenchHistory* t) {
             // The history is replaced with a database that holds only an unrelated table.
             fs::remove(t->path);
             execute(t->path, "CREATE TABLE notes (text TEXT); INSERT INTO notes VALUES ('keep me')");
             return std::function<void()>();
         },
         RC_HISTORY_CORRUPT, "it holds other tables", true},
        {"a newer schema",
         [](BenchHistory* t) {
             // Raises the schema version above this program's 1, which the expected message
             // quotes.
             execute(t->path, "PRAGMA user_version = 7");
             return std::function<void()>();
         },
         RC_HISTORY_NEWER, "has schema version 7, newer than this program's 1", true},
        {"a folder that does not exist",
         [](BenchHistory* t) {
             t->path = (t->dir / "missing" / "history.db").string();
             return std::function<void()>();
         },
         RC_HISTORY_UNWRITABLE, "cannot write the history", false},
        {"a folder in place of the file",
         [](BenchHistory* t) {
             // The path now names the test folder itself.
             t->path = t->dir.string();
             return std::function<void()>();
         },
         RC_HISTORY_UNWRITABLE, "cannot write the history", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder for each case, holding one recorded run before it is spoiled.
        TearDown();
        SetUp();
        append(run("2026-01-01T10:00:00Z", 2.0));
        const std::string recorded = path;
        std::function<void()> undo = c.spoil(this);
        // Bytes are read only where the file must stay unchanged.
        const std::string before = c.bytesKept ? readFile(path) : "";

        HistoryRun next = run("2026-01-02T10:00:00Z", 9.0);
        int64_t id = 0;
        std::string message;
        // The check and the append must report the same error, and the message must name the path
        // and fit on one line.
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
        // Read back only after a lock is lifted, or where the spoiled path left the real file
        // untouched; corrupt or newer files are not read.
        if (undo || !c.bytesKept) {
            EXPECT_EQ(defaultMedians(), std::vector<double>{2.0});
        }
    }
}

}  // namespace
