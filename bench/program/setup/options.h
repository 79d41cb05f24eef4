// The benchmark's command line.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "bench/program/setup/configs.h"
#include "bench/program/setup/platform_names.h"

enum {
    RC_BENCH_DEFAULT_FRAMES = 300,
    RC_BENCH_MAX_FRAMES = 1000000,
    RC_BENCH_MAX_SIDE = 8192,
    // The window of a configuration without a size of its own, as the demo
    // opens it.
    RC_BENCH_DEFAULT_WIDTH = 320,
    RC_BENCH_DEFAULT_HEIGHT = 200,
    // Four interleaved rounds of 300 frames keep a default run near a minute
    // on a two-core machine with Mesa's llvmpipe.
    RC_BENCH_DEFAULT_REPEAT = 4,
    RC_BENCH_MAX_REPEAT = 1000,
    // How long one configuration may take in one round before it counts as hung.
    RC_BENCH_DEFAULT_TIME_LIMIT_S = 300,
    RC_BENCH_MAX_TIME_LIMIT_S = 86400,
    RC_BENCH_MAX_DEVICE = 1000,
    // A paired run starts with this many pairs of processes a configuration
    // and adds pairs while the verdict is inconclusive, up to the most. The
    // pairs are the units of the verdict, and on a shared machine each pair
    // carries a bias of its own (several per cent, tens under load), so a
    // verdict needs many: at the 99.5 % a run of ten configurations asks of
    // each, twelve pairs give an interval only from the lowest to the highest
    // pair, sixteen from the third to the third from the top. Past twenty
    // (RC_BENCH_PAIRS_WITHOUT_A_CHANGE), pairs are added only where a
    // change shows (setup/measuring.h).
    RC_BENCH_DEFAULT_PAIRS = 12,
    RC_BENCH_DEFAULT_MAX_PAIRS = 40,
    RC_BENCH_MAX_PAIRS = 100,
};

// The command line as given: the one record of what was asked for. What a
// run decides from it (the frames a validation needs, the rounds) is in the
// plan beside it.
struct BenchOptions {
    bool help = false;
    bool version = false;
    bool list = false;
    bool validate = false;
    // The chosen configurations in table order, each once; all when --only is absent.
    std::vector<const BenchConfig*> configs;
    // Absent: RC_BENCH_DEFAULT_FRAMES, or the count a validation needs.
    std::optional<int> frames;
    // Absent: RC_BENCH_DEFAULT_REPEAT, or one round for a validation.
    std::optional<int> repeat;
    int timeLimitS = RC_BENCH_DEFAULT_TIME_LIMIT_S;
    int width = RC_BENCH_DEFAULT_WIDTH;
    int height = RC_BENCH_DEFAULT_HEIGHT;
    std::vector<std::string> drivers;  // in the order given, each once; empty: the system's own
    std::string jsonFile;     // empty: no JSON
    std::string pictureDir;   // empty: no pictures saved
    std::string compareFile;  // empty: no comparison
    std::string reportDir;    // empty: no results page
    std::string historyFile;  // empty: no history; a file, or a postgresql:// URI
    std::string machine;      // the name runs in the history carry; empty: the host name
                              // (with --changes: only that machine's series)
    std::string label;        // what the run measured (--label); empty: none
    // --changes: find the change points in the history's series, measuring
    // nothing; only the runs since this date (a prefix of ISO 8601, compared
    // as text: "2026-11", "2026-11-20"); empty: every run.
    bool changes = false;
    std::string importFile;  // --import: the JSON lines of a run to add to the history; empty: none
    std::string since;
    std::string junitFile;    // empty: no JUnit report
    std::string expectFile;   // empty: no failures expected (setup/expectations.h)
    double failOnSlower = -1.0;  // percent; negative: not asked for
    // A paired run: the baseline program (empty with only --against-env: this
    // one), the baseline's environment, and the pairs of processes.
    std::string against;
    std::vector<std::string> againstEnv;  // NAME=VALUE each
    // The baseline's Mesa driver (--against-driver; this side's is --driver,
    // one only in a paired run); empty: the system's own choice.
    std::string againstDriver;
    int pairs = RC_BENCH_DEFAULT_PAIRS;
    int maxPairs = RC_BENCH_DEFAULT_MAX_PAIRS;
    // A paired run that answers git bisect run (figures/bisect.h): good,
    // bad, or skip, with --fail-on-slower's P as the question's size.
    bool bisect = false;
    // The process is one side of a paired run, for this configuration
    // (an option the benchmark gives the processes it starts).
    std::string pairSide;
    // Count the instructions per frame of every configuration under valgrind
    // (run/work_count.h), beside the timed rounds or the pairs.
    bool countWork = false;
    // The process is a counted one: it draws this configuration's frames,
    // marking the counted ones, and exits (an option the benchmark gives
    // valgrind to run).
    std::string countSide;
    // Where the GL draws; absent: glx when DISPLAY is set, egl when it is
    // not (setup/platforms.h decides).
    std::optional<BenchPlatform> platform;
    int device = -1;  // --device N: the offscreen device of that number; -1: the surfaceless platform
    bool listDevices = false;
    // --traces DIR: an apitrace trace of each configuration into DIR, and
    // DIR/traces.yml with this device's checksums (run/traces.h); empty: none.
    std::string tracesDir;
    // The device traces.yml names the checksums for; empty: each driver's
    // gl-VENDOR-RENDERER.
    std::string traceDevice;
    // The process is a traced one: it draws this configuration's frames on
    // surfaceless EGL, each ending in a buffer swap, and exits (an option
    // the benchmark gives the process apitrace runs).
    std::string traceSide;
};

// Reads argv[1 ...] by the option table (setup/option_table.h). Options take
// their value as the next argument or after '=' (--frames=60). Returns false
// with a one-line reason in *error for an unknown option, a missing or
// malformed value, an unknown configuration, or an option the kind of run
// asked for does not read (--validate in a paired run).
bool rcBenchParseOptions(int argc, const char* const* argv, BenchOptions* options, std::string* error);

// The usage text, naming the program as given: the options' help lines
// from the option table and the exit statuses from their table.
std::string rcBenchUsage(const char* program);

// Reads a positive decimal number no larger than limit; nothing else may follow.
bool rcBenchParseCount(const char* text, int limit, int* value);
// Reads "WxH" with both sides in 1 .. RC_BENCH_MAX_SIDE.
bool rcBenchParseSize(const char* text, int* width, int* height);
