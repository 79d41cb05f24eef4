/*
 * Holds the table of every command-line option and the readers that store each option's values
 * into BenchOptions, checking them on the way. Each row names the option, its value kind, the run
 * kinds it applies to as a bit mask, its reader, a default text and its help text. The table is
 * built once on first use, and lookups return pointers into it. Readers of single-valued options
 * read only the last of the values passed, while readers of repeatable ones walk them all.
 * rcBenchRunKind then decides the kind of run from the filled options, in a fixed order of
 * precedence.
 */
#include "bench/program/setup/option_table.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/program/figures/work.h"
#include "bench/program/setup/measuring.h"
#include "bench/program/setup/exit_status.h"

namespace {

using Values = std::vector<std::string>;

// A percentage as --help says it: 0.01 is "1%".
std::string percent(double fraction) {
    // Rounds to a tenth of a percent: 0.01 gives round(10) / 10 = 1.0, and 0.025 gives 2.5.
    const double value = std::round(fraction * 1000.0) / 10.0;
    std::string text = std::to_string(value);
    // std::to_string prints six decimals ("1.000000"), so trailing zeros go and then a bare point,
    // leaving "1" or "2.5". A zero gives "0", since the point stops the erase and is then dropped.
    text.erase(text.find_last_not_of('0') + 1);
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text + "%";
}

bool wholeNumber(const char* name, const std::string& text, int limit, int* value, std::string* error) {
    // The error names the option and the range from 1 to limit.
    if (rcBenchParseCount(text.c_str(), limit, value)) return true;
    *error = std::string(name) + " needs a whole number from 1 to " + std::to_string(limit);
    return false;
}

bool notEmpty(const char* name, const std::string& text, const char* what, std::string* error) {
    // Options with a text value use this to turn an empty value, such as --json "", into an error
    // naming what was wanted.
    if (!text.empty()) return true;
    *error = std::string(name) + " needs " + what;
    return false;
}

// Adds each comma-separated name of list to chosen.
bool chooseConfigs(const std::string& list, std::vector<bool>* chosen, std::string* error) {
    // The loop runs while start is at most the size, so the piece after the last comma is visited
    // too: "a,,b", "a," and "" all stop at an empty name.
    size_t start = 0;
    while (start <= list.size()) {
        size_t comma = list.find(',', start);
        if (comma == std::string::npos) comma = list.size();
        std::string name = list.substr(start, comma - start);
        if (name.empty()) {
            *error = "--only needs configuration names separated by commas";
            return false;
        }
        // Names must match a configuration exactly. The flag is set at the found entry's position
        // in rcBenchConfigs, so naming one twice has no further effect.
        const BenchConfig* config = rcBenchFindConfig(name.c_str());
        if (config == nullptr) {
            *error = "unknown configuration '" + name + "' (--list shows them)";
            return false;
        }
        (*chosen)[static_cast<size_t>(config - rcBenchConfigs)] = true;
        start = comma + 1;
    }
    return true;
}

// The chosen configurations in table order, each once.
bool readOnly(const char*, const Values& lists, BenchOptions* options, std::string* error) {
    // One flag per configuration; every --only adds to it, so --only b,a --only a chooses a and b
    // once each.
    std::vector<bool> chosen(static_cast<size_t>(rcBenchConfigCount()), false);
    // Stops at the first bad list, with options->configs left as it was, since it is only rebuilt
    // after all lists have been read.
    for (const std::string& list : lists)
        if (!chooseConfigs(list, &chosen, error)) return false;
    // The chosen set replaces whatever list options held, rebuilt in table order rather than the
    // order the names were given.
    options->configs.clear();
    for (int c = 0; c < rcBenchConfigCount(); ++c)
        if (chosen[static_cast<size_t>(c)]) options->configs.push_back(&rcBenchConfigs[c]);
    return true;
}

bool readFrames(const char* name, const Values& values, BenchOptions* options, std::string* error) {
    int frames = 0;
    // Only values.back() is read, so of several --frames the last one in values counts.
    if (!wholeNumber(name, values.back(), RC_BENCH_MAX_FRAMES, &frames, error)) return false;
    // Stored only once the number has been read, so a bad value leaves the earlier setting in
    // place.
    options->frames = frames;
    return true;
}

bool readRepeat(const char* name, const Values& values, BenchOptions* options, std::string* error) {
    int repeat = 0;
    if (!wholeNumber(name, values.back(), RC_BENCH_MAX_REPEAT, &repeat, error)) return false;
    options->repeat = repeat;
    return true;
}

bool readTimeLimit(const char* name, const Values& values, BenchOptions* options, std::string* error) {
    // Unlike readFrames, this parses straight into the option's field, with
    // RC_BENCH_MAX_TIME_LIMIT_S seconds as the limit.
    return wholeNumber(name, values.back(), RC_BENCH_MAX_TIME_LIMIT_S, &options->timeLimitS, error);
}

bool readPairs(const char* name, const Values& values, BenchOptions* options, std::string* error) {
    // --pairs and --max-pairs share RC_BENCH_MAX_PAIRS as their limit; how the two relate is not
    // checked here.
    return wholeNumber(name, values.back(), RC_BENCH_MAX_PAIRS, &options->pairs, error);
}

bool readMaxPairs(const char* name, const Values& values, BenchOptions* options, std::string* error) {
    return wholeNumber(name, values.back(), RC_BENCH_MAX_PAIRS, &options->maxPairs, error);
}

bool readSize(const char*, const Values& values, BenchOptions* options, std::string* error) {
    // rcBenchParseSize reads WIDTHxHEIGHT into both fields at once, and the message gives
    // RC_BENCH_MAX_SIDE as the limit of each side.
    if (rcBenchParseSize(values.back().c_str(), &options->width, &options->height)) return true;
    *error = "--size needs WIDTHxHEIGHT, each from 1 to " + std::to_string(RC_BENCH_MAX_SIDE) + " (e.g. 640x400)";
    return false;
}

// The drivers in the order given, each once.
bool readDrivers(const char* name, const Values& values, BenchOptions* options, std::string* error) {
    // Appends to the drivers already in options; whether a name is installed is not checked here.
    for (const std::string& driver : values) {
        // An empty name stops the reading, and the drivers added before it stay.
        if (!notEmpty(name, driver, "a driver name", error)) return false;
        bool seen = false;
        // A linear scan of the drivers so far: --driver llvmpipe --driver softpipe --driver
        // llvmpipe keeps llvmpipe, softpipe.
        for (const std::string& earlier : options->drivers) seen = seen || earlier == driver;
        if (!seen) options->drivers.push_back(driver);
    }
    return true;
}

bool readJson(const char* name, const Values& values, BenchOptions* options, std::string* error) {
    // The value is stored before the check, so an empty one is stored even as the error is
    // returned; the readers below follow the same pattern.
    options->jsonFile = values.back();
    return notEmpty(name, options->jsonFile, "a file name", error);
}

bool readCompare(const char* name, const Values& values, BenchOptions* options, std::string* error) {
    options->compareFile = values.back();
    return notEmpty(name, options->compareFile, "a file name", error);
}

bool readAgainst(const char* name, const Values& values, BenchOptions* options, std::string* error) {
    options->against = values.back();
    return notEmpty(name, options->against, "a program", error);
}

bool readAgainstDriver(const char* name, const Values& values, BenchOptions* options, std::string* error) {
    options->againstDriver = values.back();
    return notEmpty(name, options->againstDriver, "a driver name", error);
}

bool readAgainstEnv(const char* name, const Values& values, BenchOptions* options, std::string* error) {
    for (const std::string& setting : values) {
        // The find comes first, so front() is never reached for an empty setting. FOO= (an empty
        // value) passes, while =x and FOO do not.
        if (setting.find('=') == std::string::npos || setting.front() == '=') {
            *error = std::string(name) + " needs NAME=VALUE";
            return false;
        }
        // Each setting is kept as written and in order, duplicates included, unlike the drivers.
        options->againstEnv.push_back(setting);
    }
    return true;
}

// The percentage alone; whether there is anything to be slower than is
// checked with the other options (rcBenchParseOptions).
bool readSlower(const char* name, const Values& values, BenchOptions* options, std::string* error) {
    const std::string& slower = values.back();
    char* end = nullptr;
    // The number is a percentage, not a fraction: 5 means five percent and is stored as 5.
    const double percent = std::strtod(slower.c_str(), &end);
    // The empty test is needed because strtod on "" leaves end on the terminating null. Requiring
    // *end to be the null rejects "5%", and isfinite turns away inf and nan.
    if (slower.empty() || *end != '\0' || !std::isfinite(percent) || percent < 0.0 || percent > 1000.0) {
        *error = std::string(name) + " needs a percentage from 0 to 1000";
        return false;
    }
    options->failOnSlower = percent;
    return true;
}

bool readReport(const char* name, const Values& values, BenchOptions* options, std::string* error) {
    options->reportDir = values.back();
    return notEmpty(name, options->reportDir, "a folder", error);
}

bool readHistory(const char* name, const Values& values, BenchOptions* options, std::string* error) {
    options->historyFile = values.back();
    return notEmpty(name, options->historyFile, "a file name", error);
}

bool readMachine(const char* name, const Values& values, BenchOptions* options, std::string* error) {
    options->machine = values.back();
    return notEmpty(name, options->machine, "a name", error);
}

bool readLabel(const char* name, const Values& values, BenchOptions* options, std::string* error) {
    options->label = values.back();
    return notEmpty(name, options->label, "a text", error);
}

// A date or the start of one, as the history's times begin: YYYY, YYYY-MM,
// YYYY-MM-DD or more of ISO 8601.
bool readSince(const char* name, const Values& values, BenchOptions* options, std::string* error) {
    const std::string& since = values.back();
    // Each position of the shape is either a digit ('d') or the literal separator of a full date
    // and time.
    static const char kShape[] = "dddd-dd-ddTdd:dd:dd";
    // The length runs from 4 characters (a year alone) up to the 19 of the shape, since sizeof
    // counts its null; a slash where the shape has '-' fails.
    bool good = since.size() >= 4 && since.size() <= sizeof kShape - 1;
    // Only the characters are held to the shape, not the values of the month, day or time.
    for (size_t i = 0; good && i < since.size(); ++i)
        good = kShape[i] == 'd' ? std::isdigit(static_cast<unsigned char>(since[i])) != 0 : since[i] == kShape[i];
    if (!good) {
        *error = std::string(name) + " needs a date: YYYY-MM-DD (or YYYY, YYYY-MM, or a time YYYY-MM-DDTHH:MM:SS)";
        return false;
    }
    // Stored as typed; a value that fails leaves since unchanged.
    options->since = since;
    return true;
}

// Flag readers return the assignment, which is always true, and take no value.
bool readChanges(const char*, const Values&, BenchOptions* options, std::string*) { return options->changes = true; }

bool readImport(const char* name, const Values& values, BenchOptions* options, std::string* error) {
    // The import, JUnit, expectation and picture names only have to be non-empty here; whether
    // they exist is not checked in this file.
    options->importFile = values.back();
    return notEmpty(name, options->importFile, "a file name", error);
}

bool readJunit(const char* name, const Values& values, BenchOptions* options, std::string* error) {
    options->junitFile = values.back();
    return notEmpty(name, options->junitFile, "a file name", error);
}

bool readExpect(const char* name, const Values& values, BenchOptions* options, std::string* error) {
    options->expectFile = values.back();
    return notEmpty(name, options->expectFile, "a file name", error);
}

bool readPictures(const char* name, const Values& values, BenchOptions* options, std::string* error) {
    options->pictureDir = values.back();
    return notEmpty(name, options->pictureDir, "a folder", error);
}

bool readPlatform(const char* name, const Values& values, BenchOptions* options, std::string* error) {
    BenchPlatform platform = RC_BENCH_PLATFORM_GLX;
    // On an unknown name, the message lists the three accepted ones through rcBenchPlatformName,
    // so it follows their spelling.
    if (!rcBenchReadPlatform(values.back(), &platform)) {
        *error = std::string(name) + " needs " + rcBenchPlatformName(RC_BENCH_PLATFORM_GLX) + ", " +
                 rcBenchPlatformName(RC_BENCH_PLATFORM_EGL) + " or " + rcBenchPlatformName(RC_BENCH_PLATFORM_WAYLAND);
        return false;
    }
    options->platform = platform;
    return true;
}

// A device number from 0; that it exists is checked before the run.
bool readDevice(const char* name, const Values& values, BenchOptions* options, std::string* error) {
    int number = 0;
    // "0" is matched as text and leaves number at 0, while any other value goes through
    // rcBenchParseCount up to RC_BENCH_MAX_DEVICE.
    if (values.back() != "0" && !rcBenchParseCount(values.back().c_str(), RC_BENCH_MAX_DEVICE, &number)) {
        *error = std::string(name) + " needs a device number from 0 (--list-devices shows them)";
        return false;
    }
    options->device = number;
    return true;
}

bool readPairSide(const char*, const Values& values, BenchOptions* options, std::string*) {
    // The side readers store the name with no check, an empty one included.
    options->pairSide = values.back();
    return true;
}

bool readCountSide(const char*, const Values& values, BenchOptions* options, std::string*) {
    options->countSide = values.back();
    return true;
}

bool readTraceSide(const char*, const Values& values, BenchOptions* options, std::string*) {
    options->traceSide = values.back();
    return true;
}

bool readTraces(const char* name, const Values& values, BenchOptions* options, std::string* error) {
    // Unlike the side names, the traces folder must not be empty.
    options->tracesDir = values.back();
    return notEmpty(name, options->tracesDir, "a folder", error);
}

bool readTraceDevice(const char* name, const Values& values, BenchOptions* options, std::string* error) {
    options->traceDevice = values.back();
    if (!notEmpty(name, options->traceDevice, "a device name", error)) return false;
    // A name the traces file can hold as it is: no quoting, no line breaks.
    for (const char c : options->traceDevice)
        if (std::isalnum(static_cast<unsigned char>(c)) == 0 && c != '-' && c != '_' && c != '.') {
            *error = std::string(name) + " needs a name of letters, digits, '-', '_' and '.' (e.g. gl-mesa-llvmpipe)";
            return false;
        }
    return true;
}

bool readList(const char*, const Values&, BenchOptions* options, std::string*) { return options->list = true; }
bool readValidate(const char*, const Values&, BenchOptions* options, std::string*) { return options->validate = true; }
bool readBisect(const char*, const Values&, BenchOptions* options, std::string*) { return options->bisect = true; }
bool readCountWork(const char*, const Values&, BenchOptions* options, std::string*) { return options->countWork = true; }
bool readHelp(const char*, const Values&, BenchOptions* options, std::string*) { return options->help = true; }
bool readVersion(const char*, const Values&, BenchOptions* options, std::string*) { return options->version = true; }
bool readListDevices(const char*, const Values&, BenchOptions* options, std::string*) {
    return options->listDevices = true;
}

// Builds every row; defaults and exit statuses are formatted from their constants here, so the
// help text quotes the current values.
std::vector<BenchOptionEntry> makeTable() {
    // The two exit statuses as text, for the help lines that quote them.
    const std::string status1 = std::to_string(RC_BENCH_EXIT_FAILED), status4 = std::to_string(RC_BENCH_EXIT_SLOWER);
    // RC_BENCH_RUN_MEASURED as an unsigned value, to be or-ed with the other masks.
    const unsigned measured = RC_BENCH_RUN_MEASURED;
    // Short names for the three value kinds, to keep the rows readable.
    const BenchOptionValue flag = RC_BENCH_OPTION_FLAG, last = RC_BENCH_OPTION_LAST, every = RC_BENCH_OPTION_EVERY;
    // The sides read what the benchmark starting them gives them: the size
    // they draw at and where they draw.
    const unsigned sides = RC_BENCH_RUN_PAIR_SIDE | RC_BENCH_RUN_COUNT_SIDE | RC_BENCH_RUN_TRACE_SIDE;
    // The masks of the --changes and --import runs, for the options those two modes read.
    const unsigned changes = RC_BENCH_RUN_CHANGES;
    const unsigned importing = RC_BENCH_RUN_IMPORT;
    // Each row gives, in order: the long name, a short alias (only --help has one, -h), the value
    // kind, the value's name, and an alternative value name some rows have (OLD.json for
    // --compare). Then come the run-kind mask, the reader, the default text that the help calls
    // {default}, and the help text (empty for the three side options). Last is a second value form
    // with its own help, which only --history has.
    return {
        {"--list", nullptr, flag, nullptr, nullptr, RC_BENCH_RUN_LIST, readList, "",
         "list the configurations and exit", nullptr, ""},
        {"--only", nullptr, every, "NAMES", "NAME[,NAME]", measured | changes, readOnly, "",
         "run only these configurations (repeatable); with --changes, only their series", nullptr, ""},
        {"--frames", nullptr, last, "N", nullptr, RC_BENCH_RUN_ROUNDS | RC_BENCH_RUN_TRACE_SIDE, readFrames,
         std::to_string(RC_BENCH_DEFAULT_FRAMES),
         "timed frames per configuration and round (default {default}; --validate and --traces use the count the "
         "reference pictures were made with)",
         nullptr, ""},
        {"--repeat", nullptr, last, "N", nullptr, RC_BENCH_RUN_ROUNDS, readRepeat,
         std::to_string(RC_BENCH_DEFAULT_REPEAT),
         "run the configurations in N interleaved rounds, each from fresh state, and pool them (default {default}; "
         "1 with --validate)",
         nullptr, ""},
        {"--size", nullptr, last, "WxH", nullptr, measured | sides, readSize,
         std::to_string(RC_BENCH_DEFAULT_WIDTH) + "x" + std::to_string(RC_BENCH_DEFAULT_HEIGHT),
         "window size for every configuration that has no size of its own (default {default})", nullptr, ""},
        {"--driver", nullptr, every, "NAME", nullptr, RC_BENCH_RUN_MEASURED, readDrivers, "",
         "run on this Mesa driver (llvmpipe, softpipe, or another one installed; a hardware driver starts only on "
         "its own GPU); repeatable, for a side-by-side table; in a paired run, once: this program's side",
         nullptr, ""},
        {"--time-limit", nullptr, last, "SECONDS", "S", measured, readTimeLimit,
         std::to_string(RC_BENCH_DEFAULT_TIME_LIMIT_S),
         "seconds one configuration may take in a round before it counts as hung (default {default})", nullptr, ""},
        {"--json", nullptr, last, "FILE", nullptr, measured | changes, readJson, "",
         "also write one JSON object per configuration, one a line (with --changes: one per change found)", nullptr,
         ""},
        {"--compare", nullptr, last, "FILE", "OLD.json", RC_BENCH_RUN_ROUNDS, readCompare, "",
         "compare every configuration with a run saved by --json", nullptr, ""},
        {"--against", nullptr, last, "PROGRAM", nullptr, RC_BENCH_RUN_PAIRED, readAgainst, "",
         "run paired against another build's zarelloop-bench (or this one): both sides in one session, in pairs "
         "of fresh processes drawing in turn, for a verdict the machine's drift cannot sway",
         nullptr, ""},
        {"--against-env", nullptr, every, "NAME=VALUE", nullptr, RC_BENCH_RUN_PAIRED, readAgainstEnv, "",
         "the baseline's environment (repeatable); alone, the baseline is this program", nullptr, ""},
        {"--against-driver", nullptr, last, "NAME", nullptr, RC_BENCH_RUN_PAIRED, readAgainstDriver, "",
         "the baseline's Mesa driver, as --driver names one; alone, the baseline is this program", nullptr, ""},
        {"--pairs", nullptr, last, "N", nullptr, RC_BENCH_RUN_PAIRED, readPairs, std::to_string(RC_BENCH_DEFAULT_PAIRS),
         "pairs of processes a paired run starts with (default {default})", nullptr, ""},
        {"--max-pairs", nullptr, last, "N", nullptr, RC_BENCH_RUN_PAIRED, readMaxPairs,
         std::to_string(RC_BENCH_DEFAULT_MAX_PAIRS),
         "pairs it adds up to while the verdict is inconclusive (default {default}; past " +
             std::to_string(RC_BENCH_PAIRS_WITHOUT_A_CHANGE) + " only while the change is half the threshold or more)",
         nullptr, ""},
        {"--fail-on-slower", nullptr, last, "PERCENT", "P", measured | changes, readSlower, "",
         "exit status " + status4 +
             " when a configuration is found slower than OLD.json or the baseline by more than P percent; with "
             "--changes, when the newest change of a series is a slowdown of more than P percent that no later run "
             "undid, or the newest runs suggest one (a suspected change, too few runs yet to confirm it)",
         nullptr, ""},
        {"--bisect", nullptr, flag, nullptr, nullptr, RC_BENCH_RUN_PAIRED, readBisect, "",
         "answer git bisect run's question, \"slower than the baseline by more than P percent?\" (with "
         "--fail-on-slower P): exit status 0 (good) when the interval of the change lies below P/2, " + status4 +
             " (bad) when it lies above, pairs added up to --max-pairs while it holds P/2, then 125 (skip); with "
             "--count-work the counted work answers (same: good)",
         nullptr, ""},
        {"--count-work", nullptr, flag, nullptr, nullptr, measured, readCountWork, "",
         "also count each configuration's instructions per frame (program and driver, every thread) under "
         "valgrind: work that does not drift with the machine's speed, compared by --compare and --against with "
         "a " + percent(RC_BENCH_WORK_THRESHOLD) + " gate; needs valgrind",
         nullptr, ""},
        {"--validate", nullptr, flag, nullptr, nullptr, RC_BENCH_RUN_MEASURED, readValidate, "",
         "compare each configuration's last frame with its reference picture (in a paired run, both sides'); "
         "exit status " + status1 + " if any differs",
         nullptr, ""},
        {"--report", nullptr, last, "DIR", nullptr, measured, readReport, "",
         "write the results page DIR/index.html: the tables, every configuration's picture, frame-time and "
         "distribution plots, and with --history the trends over the recorded runs",
         nullptr, ""},
        {"--history", nullptr, last, "FILE", nullptr, measured | changes | importing, readHistory, "",
         "add the run to an SQLite history (made when missing); with --changes, the history to read; with "
         "--import, the history to add the saved run to",
         "postgresql://...",
         "add the run to a history on a PostgreSQL server that many machines share (a libpq connection URI)"},
        {"--machine", nullptr, last, "NAME", nullptr, measured | changes | importing, readMachine, "",
         "the machine the history and the JSON lines record the run for (default: the host name); with --changes, "
         "only that machine's series",
         nullptr, ""},
        {"--label", nullptr, last, "TEXT", nullptr, measured, readLabel, "",
         "what the run measured, such as a driver build or a commit (mesa-24.1-3fa2b1c): kept with the run in the "
         "JSON lines and the history, shown on the page and by --changes",
         nullptr, ""},
        {"--changes", nullptr, flag, nullptr, nullptr, changes, readChanges, "",
         "measure nothing: find the changes in the history of --history, series by series (a configuration on one "
         "machine, renderer, driver, platform, size and frame count, in time order), and print each with the runs "
         "before and after it, its size with its interval, and whether time or counted work moved",
         nullptr, ""},
        {"--since", nullptr, last, "DATE", nullptr, changes, readSince, "",
         "with --changes, only the runs from this date (YYYY-MM-DD) on", nullptr, ""},
        {"--import", nullptr, last, "FILE", "RUN.json", importing, readImport, "",
         "measure nothing: add the run that --json wrote to RUN.json to the history of --history, with the rows "
         "the run would have written (for a run the history did not take, its server being down); a run already "
         "there is not added again, an interrupted one not at all",
         nullptr, ""},
        {"--junit", nullptr, last, "FILE", nullptr, measured, readJunit, "",
         "write a JUnit XML report: one test case per configuration and driver, failed for a failed validation, "
         "a lost figure or slower than --fail-on-slower allows, skipped for a failure --expect foresaw",
         nullptr, ""},
        {"--expect", nullptr, last, "FILE", nullptr, measured, readExpect, "",
         "the failures and flakes expected, one a line: CONFIGURATION DRIVER WHAT [flaky] # REASON, * for any "
         "configuration or driver, WHAT one of picture, load, time, timings, own-work, work; an expected failure "
         "is reported but does not fail the run, one expected that did not happen is reported for removal",
         nullptr, ""},
        {"--save-pictures", nullptr, last, "DIR", nullptr, RC_BENCH_RUN_ROUNDS, readPictures, "",
         "write each configuration's last frame as DIR/NAME.png (this is how the reference pictures are made)",
         nullptr, ""},
        {"--traces", nullptr, last, "DIR", nullptr, RC_BENCH_RUN_ROUNDS, readTraces, "",
         "also record an apitrace trace of each configuration's frames on surfaceless EGL as DIR/NAME.trace, and "
         "write DIR/traces.yml for piglit's replayer with each driver's checksum of each trace's last frame, "
         "replayed with eglretrace and held to the reference picture (a traces.yml there keeps its other "
         "devices); needs apitrace",
         nullptr, ""},
        {"--trace-device", nullptr, last, "NAME", nullptr, RC_BENCH_RUN_ROUNDS, readTraceDevice, "",
         "the device traces.yml gives the checksums for (default gl-VENDOR-RENDERER of the GL, such as "
         "gl-mesa-llvmpipe); with one --driver at most",
         nullptr, ""},
        // The benchmark gives the processes it starts the platform and the
        // device it draws on itself.
        {"--platform", nullptr, last, "glx|egl|wayland", nullptr, measured | sides, readPlatform, "",
         "draw in a window on the X display (glx), on an offscreen EGL surface with no display server (egl), "
         "each frame ending in glFinish, or in a window on the Wayland compositor (wayland), each frame ending "
         "in eglSwapBuffers at swap interval 0; default wayland when WAYLAND_DISPLAY is set and DISPLAY is not "
         "(or ZARELLOOP_PLATFORM=wayland), else glx when DISPLAY is set, else egl",
         nullptr, ""},
        {"--device", nullptr, last, "N", nullptr, measured | sides, readDevice, "",
         "draw on EGL device N (--list-devices) instead of the surfaceless platform; implies --platform egl",
         nullptr, ""},
        {"--list-devices", nullptr, flag, nullptr, nullptr, RC_BENCH_RUN_LIST_DEVICES, readListDevices, "",
         "list the EGL devices and their drivers and exit", nullptr, ""},
        {"--help", "-h", flag, nullptr, nullptr, RC_BENCH_RUN_ANY, readHelp, "", "show this text", nullptr, ""},
        {"--version", nullptr, flag, nullptr, nullptr, RC_BENCH_RUN_ANY, readVersion, "", "show the version", nullptr,
         ""},
        // Given by the benchmark to the processes it starts (run/pairs.h,
        // run/work_count.h, run/traces.h), not shown.
        {"--pair-side", nullptr, last, "NAME", nullptr, RC_BENCH_RUN_PAIR_SIDE, readPairSide, "", "", nullptr, ""},
        {"--count-side", nullptr, last, "NAME", nullptr, RC_BENCH_RUN_COUNT_SIDE, readCountSide, "", "", nullptr, ""},
        {"--trace-side", nullptr, last, "NAME", nullptr, RC_BENCH_RUN_TRACE_SIDE, readTraceSide, "", "", nullptr, ""},
    };
}

}  // namespace

const std::vector<BenchOptionEntry>& rcBenchOptionTable() {
    // A function-local static, built on the first call and kept for the program's life, so the
    // pointers rcBenchFindOption returns stay valid.
    static const std::vector<BenchOptionEntry> table = makeTable();
    return table;
}

const BenchOptionEntry* rcBenchFindOption(const std::string& name) {
    // A linear search on the long name only; -h is not found here, since the short alias is not
    // compared.
    for (const BenchOptionEntry& entry : rcBenchOptionTable())
        if (name == entry.name) return &entry;
    return nullptr;
}

// The first test that holds decides, so --help wins over everything: --list --help is a help run,
// and --changes with --import is a --changes run.
BenchRunKind rcBenchRunKind(const BenchOptions* options) {
    if (options->help) return RC_BENCH_RUN_HELP;
    if (options->version) return RC_BENCH_RUN_VERSION;
    if (options->list) return RC_BENCH_RUN_LIST;
    if (options->listDevices) return RC_BENCH_RUN_LIST_DEVICES;
    // The side options, which the benchmark gives to the processes it starts, come before
    // --changes, --import and --against, so such a process is never taken for a paired run.
    if (!options->pairSide.empty()) return RC_BENCH_RUN_PAIR_SIDE;
    if (!options->countSide.empty()) return RC_BENCH_RUN_COUNT_SIDE;
    if (!options->traceSide.empty()) return RC_BENCH_RUN_TRACE_SIDE;
    if (options->changes) return RC_BENCH_RUN_CHANGES;
    if (!options->importFile.empty()) return RC_BENCH_RUN_IMPORT;
    // Any one of the three --against options makes a paired run, so --against-env alone pairs this
    // program with itself under another environment.
    if (!options->against.empty() || !options->againstEnv.empty() || !options->againstDriver.empty())
        return RC_BENCH_RUN_PAIRED;
    // With none of the above set, this is the plain run in rounds.
    return RC_BENCH_RUN_ROUNDS;
}

// Names a run kind for messages: the option that chose it, or a phrase for the kinds no single
// option names.
const char* rcBenchRunKindName(BenchRunKind kind) {
    switch (kind) {
        case RC_BENCH_RUN_PAIRED: return "a paired run (--against)";
        case RC_BENCH_RUN_PAIR_SIDE: return "a side of a pair (--pair-side)";
        case RC_BENCH_RUN_COUNT_SIDE: return "a counted process (--count-side)";
        case RC_BENCH_RUN_TRACE_SIDE: return "a traced process (--trace-side)";
        case RC_BENCH_RUN_LIST: return "--list";
        case RC_BENCH_RUN_LIST_DEVICES: return "--list-devices";
        case RC_BENCH_RUN_HELP: return "--help";
        case RC_BENCH_RUN_VERSION: return "--version";
        case RC_BENCH_RUN_CHANGES: return "--changes";
        case RC_BENCH_RUN_IMPORT: return "--import";
        // Covers RC_BENCH_RUN_ROUNDS and any value not listed above.
        default: return "a run without --against";
    }
}
