// The benchmark's options, each once: its name and value, the kinds of run
// that read it, the reader that checks its value into BenchOptions, and its
// lines in --help. The parser (setup/options.h) defines the options from this
// table, refuses one given to a kind of run that does not read it, and makes
// the usage text from it.
#pragma once

#include <string>
#include <vector>

#include "bench/program/setup/options.h"

// The kinds of run a command line can ask for, as bits of an option's set.
enum BenchRunKind : unsigned {
    RC_BENCH_RUN_ROUNDS = 1u << 0,        // the timed rounds
    RC_BENCH_RUN_PAIRED = 1u << 1,        // --against, --against-env, --against-driver
    RC_BENCH_RUN_PAIR_SIDE = 1u << 2,     // --pair-side: one side of a pair
    RC_BENCH_RUN_COUNT_SIDE = 1u << 3,    // --count-side: a counted process under valgrind
    RC_BENCH_RUN_LIST = 1u << 4,          // --list
    RC_BENCH_RUN_LIST_DEVICES = 1u << 5,  // --list-devices
    // --help and --version answer whatever else the command line holds.
    RC_BENCH_RUN_HELP = 1u << 6,
    RC_BENCH_RUN_VERSION = 1u << 7,
    RC_BENCH_RUN_CHANGES = 1u << 8,  // --changes: reads the history, measures nothing
    RC_BENCH_RUN_IMPORT = 1u << 9,   // --import: adds a saved run to the history, measures nothing
    RC_BENCH_RUN_TRACE_SIDE = 1u << 10,  // --trace-side: a traced process under apitrace
    RC_BENCH_RUN_MEASURED = RC_BENCH_RUN_ROUNDS | RC_BENCH_RUN_PAIRED,
    RC_BENCH_RUN_ANY = 0x7ffu,
};

// How an option takes its value.
enum BenchOptionValue {
    RC_BENCH_OPTION_FLAG,      // none
    RC_BENCH_OPTION_LAST,      // one; given again, the last one counts
    RC_BENCH_OPTION_EVERY,     // one each time; every one is kept (--only, --driver)
};

struct BenchOptionEntry {
    const char* name;       // "--frames"
    const char* shortName;  // "-h"; nullptr: none
    BenchOptionValue value;
    const char* valueName;  // as a refusal of a missing value names it: "N"; nullptr for a flag
    const char* shownValue; // as --help shows it, where that says more ("OLD.json"); nullptr: valueName
    unsigned runs;          // the kinds of run that read it (BenchRunKind bits)
    // Checks the values given (one for RC_BENCH_OPTION_LAST, none for a flag)
    // into the options; false with the one-line reason.
    bool (*read)(const char* name, const std::vector<std::string>& values, BenchOptions* options, std::string* error);
    std::string defaultValue;  // what it is when not given, for --help's "{default}"; empty: none
    // The help text, one paragraph wrapped when printed, "{default}" standing
    // for the default; empty: an option the benchmark gives the processes it
    // starts, not shown.
    std::string help;
    // A second form of the option shown in --help with its own text
    // (--history postgresql://...); nullptr: none.
    const char* otherForm;
    std::string otherHelp;
};

// Every option, in the order --help lists them.
const std::vector<BenchOptionEntry>& rcBenchOptionTable();

// The entry of an option by its name ("--frames"); nullptr when there is none.
const BenchOptionEntry* rcBenchFindOption(const std::string& name);

// The kind of run a command line asks for, as read: --help first, then
// --version, --list, --list-devices, the sides (a pair's, a count's, a
// trace's), --changes, a paired run, and else the rounds.
BenchRunKind rcBenchRunKind(const BenchOptions* options);

// How a refusal names a kind of run: "a paired run (--against)".
const char* rcBenchRunKindName(BenchRunKind kind);
