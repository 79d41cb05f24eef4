#include "bench/program/setup/options.h"

#include <CLI/CLI.hpp>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench/program/setup/errors.h"

namespace {

// Adds each comma-separated name of list to chosen.
bool chooseConfigs(const std::string& list, std::vector<bool>* chosen, std::string* error) {
    size_t start = 0;
    while (start <= list.size()) {
        size_t comma = list.find(',', start);
        if (comma == std::string::npos) comma = list.size();
        std::string name = list.substr(start, comma - start);
        if (name.empty()) {
            *error = "--only needs configuration names separated by commas";
            return false;
        }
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

bool wholeNumber(const std::string& text, const char* option, int limit, int* value, std::string* error) {
    if (rcBenchParseCount(text.c_str(), limit, value)) return true;
    *error = std::string(option) + " needs a whole number from 1 to " + std::to_string(limit);
    return false;
}

// The options whose values are read as text and checked afterwards, so that
// every refusal says what the option needs.
struct OptionTexts {
    std::vector<std::string> only, drivers, againstEnv;
    std::string frames, repeat, timeLimit, size, slower, pairs, maxPairs, device;
};

// CLI11 finds the options, in either form, and refuses a missing value or a
// value given to a flag; the values themselves are checked by the readers below.
void defineOptions(CLI::App* app, BenchOptions* options, OptionTexts* texts) {
    app->set_help_flag();
    app->allow_extras();
    app->add_flag("-h,--help", options->help)->disable_flag_override();
    app->add_flag("--version", options->version)->disable_flag_override();
    app->add_flag("--list", options->list)->disable_flag_override();
    app->add_flag("--validate", options->validate)->disable_flag_override();
    app->add_option("--only", texts->only)->type_name("NAMES")->allow_extra_args(false);
    app->add_option("--driver", texts->drivers)->type_name("NAME")->allow_extra_args(false);
    const auto last = CLI::MultiOptionPolicy::TakeLast;
    app->add_option("--frames", texts->frames)->type_name("N")->multi_option_policy(last);
    app->add_option("--repeat", texts->repeat)->type_name("N")->multi_option_policy(last);
    app->add_option("--time-limit", texts->timeLimit)->type_name("SECONDS")->multi_option_policy(last);
    app->add_option("--size", texts->size)->type_name("WxH")->multi_option_policy(last);
    app->add_option("--json", options->jsonFile)->type_name("FILE")->multi_option_policy(last);
    app->add_option("--save-pictures", options->pictureDir)->type_name("DIR")->multi_option_policy(last);
    app->add_option("--compare", options->compareFile)->type_name("FILE")->multi_option_policy(last);
    app->add_option("--report", options->reportDir)->type_name("DIR")->multi_option_policy(last);
    app->add_option("--history", options->historyFile)->type_name("FILE")->multi_option_policy(last);
    app->add_option("--machine", options->machine)->type_name("NAME")->multi_option_policy(last);
    app->add_option("--junit", options->junitFile)->type_name("FILE")->multi_option_policy(last);
    app->add_option("--fail-on-slower", texts->slower)->type_name("PERCENT")->multi_option_policy(last);
    app->add_option("--against", options->against)->type_name("PROGRAM")->multi_option_policy(last);
    app->add_option("--against-env", texts->againstEnv)->type_name("NAME=VALUE")->allow_extra_args(false);
    app->add_option("--pairs", texts->pairs)->type_name("N")->multi_option_policy(last);
    app->add_option("--max-pairs", texts->maxPairs)->type_name("N")->multi_option_policy(last);
    app->add_option("--pair-side", options->pairSide)->type_name("NAME")->multi_option_policy(last);
    app->add_flag("--count-work", options->countWork)->disable_flag_override();
    app->add_option("--count-side", options->countSide)->type_name("NAME")->multi_option_policy(last);
    app->add_option("--platform", options->platform)->type_name("glx|egl")->multi_option_policy(last);
    app->add_option("--device", texts->device)->type_name("N")->multi_option_policy(last);
    app->add_flag("--list-devices", options->listDevices)->disable_flag_override();
}

// --platform glx or egl; --device N (from 0) only on the offscreen platform.
bool readPlatform(const CLI::App* app, const OptionTexts* texts, BenchOptions* options, std::string* error) {
    if (app->count("--platform") > 0 && options->platform != "glx" && options->platform != "egl") {
        *error = "--platform needs glx or egl";
        return false;
    }
    if (app->count("--device") == 0) return true;
    int number = 0;
    if (texts->device != "0" && !rcBenchParseCount(texts->device.c_str(), 1000, &number)) {
        *error = "--device needs a device number from 0 (--list-devices shows them)";
        return false;
    }
    if (options->platform == "glx") {
        *error = "--device chooses an EGL device: it needs --platform egl";
        return false;
    }
    options->device = number;
    return true;
}

// The option a CLI11 message is about: its messages begin with the name,
// with or without the dashes ("--frames: 1 required N missing", "list was
// given a disallowed flag override"). nullptr when none of ours is named.
const CLI::Option* optionNamedIn(const CLI::App* app, const std::string& message) {
    for (const CLI::Option* option : app->get_options()) {
        for (const std::string& longName : option->get_lnames()) {
            for (const std::string& name : {"--" + longName, longName}) {
                if (message.compare(0, name.size(), name) == 0 &&
                    (message.size() == name.size() || message[name.size()] == ':' || message[name.size()] == ' '))
                    return option;
            }
        }
    }
    return nullptr;
}

// CLI11's refusal said in the program's words: a missing value, a value given
// to a flag; anything else keeps its text after a plain lead-in.
std::string refusalText(const CLI::App* app, const CLI::ParseError& refusal) {
    const std::string message = refusal.what();
    const CLI::Option* option = optionNamedIn(app, message);
    if (option != nullptr && (dynamic_cast<const CLI::ArgumentMismatch*>(&refusal) != nullptr ||
                              dynamic_cast<const CLI::ConversionError*>(&refusal) != nullptr)) {
        const std::string name = "--" + option->get_lnames().front();
        if (option->get_expected_max() == 0) return name + " takes no value";
        return name + " needs a value (" + name + " " + option->get_type_name() + ")";
    }
    return "cannot read the arguments: " + message;
}

// An argument CLI11 left over: an option we do not have, or a word where
// only options are taken.
std::string leftOverText(const std::string& word) {
    if (word.size() > 1 && word[0] == '-') {
        const std::string name = word.substr(0, word.find('='));
        return "unknown option '" + name + "'";
    }
    return "unexpected argument '" + word + "' (the benchmark takes options only)";
}

bool findOptions(CLI::App* app, int argc, const char* const* argv, std::string* error) {
    try {
        std::vector<std::string> words;
        for (int i = argc - 1; i >= 1; --i) words.push_back(argv[i]);
        app->parse(words);
    } catch (const CLI::ParseError& e) {
        *error = refusalText(app, e);
        return false;
    }
    if (!app->remaining().empty()) {
        *error = leftOverText(app->remaining().front());
        return false;
    }
    return true;
}

bool readCounts(const CLI::App* app, const OptionTexts* texts, BenchOptions* options, std::string* error) {
    if (app->count("--frames") > 0) {
        if (!wholeNumber(texts->frames, "--frames", RC_BENCH_MAX_FRAMES, &options->frames, error)) return false;
        options->framesGiven = true;
    }
    if (app->count("--repeat") > 0) {
        if (!wholeNumber(texts->repeat, "--repeat", RC_BENCH_MAX_REPEAT, &options->repeat, error)) return false;
        options->repeatGiven = true;
    }
    if (app->count("--pairs") > 0 && !wholeNumber(texts->pairs, "--pairs", RC_BENCH_MAX_PAIRS, &options->pairs, error))
        return false;
    if (app->count("--max-pairs") > 0 &&
        !wholeNumber(texts->maxPairs, "--max-pairs", RC_BENCH_MAX_PAIRS, &options->maxPairs, error))
        return false;
    if (options->pairs < 2 || options->maxPairs < options->pairs) {
        *error = "--pairs needs 2 or more, and --max-pairs at least as many";
        return false;
    }
    if (app->count("--time-limit") > 0 &&
        !wholeNumber(texts->timeLimit, "--time-limit", 86400, &options->timeLimitS, error))
        return false;
    if (app->count("--size") > 0) {
        if (!rcBenchParseSize(texts->size.c_str(), &options->width, &options->height)) {
            *error = "--size needs WIDTHxHEIGHT, each from 1 to " + std::to_string(RC_BENCH_MAX_SIDE) +
                     " (e.g. 640x400)";
            return false;
        }
        options->sizeGiven = true;
    }
    return true;
}

// The file and folder names, none of them empty, and the drivers, each once.
bool readNames(const CLI::App* app, const OptionTexts* texts, BenchOptions* options, std::string* error) {
    const struct {
        const char* option;
        const std::string* value;
        const char* what;
    } names[] = {
        {"--json", &options->jsonFile, "a file name"},   {"--save-pictures", &options->pictureDir, "a folder"},
        {"--report", &options->reportDir, "a folder"},   {"--history", &options->historyFile, "a file name"},
        {"--compare", &options->compareFile, "a file name"},   {"--machine", &options->machine, "a name"},
        {"--junit", &options->junitFile, "a file name"},       {"--against", &options->against, "a program"},
    };
    for (const auto& name : names) {
        if (app->count(name.option) > 0 && name.value->empty()) {
            *error = std::string(name.option) + " needs " + name.what;
            return false;
        }
    }
    for (const std::string& setting : texts->againstEnv) {
        if (setting.find('=') == std::string::npos || setting.front() == '=') {
            *error = "--against-env needs NAME=VALUE";
            return false;
        }
        options->againstEnv.push_back(setting);
    }
    for (const std::string& driver : texts->drivers) {
        if (driver.empty()) {
            *error = "--driver needs a driver name";
            return false;
        }
        bool seen = false;
        for (const std::string& earlier : options->drivers) seen = seen || earlier == driver;
        if (!seen) options->drivers.push_back(driver);
    }
    return true;
}

bool readAllowance(const CLI::App* app, const OptionTexts* texts, BenchOptions* options, std::string* error) {
    if (app->count("--fail-on-slower") == 0) return true;
    const std::string& slower = texts->slower;
    char* end = nullptr;
    double percent = std::strtod(slower.c_str(), &end);
    if (slower.empty() || *end != '\0' || !std::isfinite(percent) || percent < 0.0 || percent > 1000.0) {
        *error = "--fail-on-slower needs a percentage from 0 to 1000";
        return false;
    }
    if (options->compareFile.empty() && options->against.empty() && options->againstEnv.empty()) {
        *error = "--fail-on-slower needs --compare OLD.json or --against";
        return false;
    }
    options->failOnSlower = percent;
    return true;
}

// The chosen configurations in table order, each once; all without --only.
bool readConfigs(const OptionTexts* texts, BenchOptions* options, std::string* error) {
    std::vector<bool> chosen(static_cast<size_t>(rcBenchConfigCount()), false);
    for (const std::string& list : texts->only)
        if (!chooseConfigs(list, &chosen, error)) return false;
    bool anyChosen = !texts->only.empty();
    for (int c = 0; c < rcBenchConfigCount(); ++c)
        if (!anyChosen || chosen[static_cast<size_t>(c)]) options->configs.push_back(&rcBenchConfigs[c]);
    return true;
}

}  // namespace

bool rcBenchParseCount(const char* text, int limit, int* value) {
    if (text == nullptr || *text == '\0') return false;
    long long number = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9') return false;
        number = number * 10 + (*p - '0');
        if (number > limit) return false;
    }
    if (number < 1) return false;
    *value = static_cast<int>(number);
    return true;
}

bool rcBenchParseSize(const char* text, int* width, int* height) {
    if (text == nullptr) return false;
    const char* x = std::strchr(text, 'x');
    if (x == nullptr) return false;
    std::string left(text, static_cast<size_t>(x - text));
    int w = 0, h = 0;
    if (!rcBenchParseCount(left.c_str(), RC_BENCH_MAX_SIDE, &w) || !rcBenchParseCount(x + 1, RC_BENCH_MAX_SIDE, &h))
        return false;
    *width = w;
    *height = h;
    return true;
}

bool rcBenchParseOptions(int argc, const char* const* argv, BenchOptions* options, std::string* error) {
    *options = BenchOptions();
    CLI::App app;
    OptionTexts texts;
    defineOptions(&app, options, &texts);
    if (!findOptions(&app, argc, argv, error)) return false;
    return readCounts(&app, &texts, options, error) && readNames(&app, &texts, options, error) &&
           readAllowance(&app, &texts, options, error) && readPlatform(&app, &texts, options, error) &&
           readConfigs(&texts, options, error);
}

std::string rcBenchUsage(const char* program) {
    std::string name = program != nullptr ? program : rcBenchProgramName;
    return "Usage: " + name +
           " [options]\n"
           "Runs the Zarelloop ride for a fixed number of frames under named configurations\n"
           "and prints the frame times, the load per frame and a score for each.\n"
           "\n"
           "  --list               list the configurations and exit\n"
           "  --only NAME[,NAME]   run only these configurations (repeatable)\n"
           "  --frames N           timed frames per configuration and round (default " +
           std::to_string(RC_BENCH_DEFAULT_FRAMES) +
           ";\n"
           "                       --validate uses the count the reference pictures were made with)\n"
           "  --repeat N           run the configurations in N interleaved rounds, each from\n"
           "                       fresh state, and pool them (default " +
           std::to_string(RC_BENCH_DEFAULT_REPEAT) +
           "; 1 with --validate)\n"
           "  --size WxH           window size for every configuration that has no size of its\n"
           "                       own (default 320x200)\n"
           "  --driver NAME        run on this Mesa driver (llvmpipe, softpipe, or another one\n"
           "                       installed; a hardware driver starts only on its own GPU);\n"
           "                       repeatable, for a side-by-side table\n"
           "  --time-limit S       seconds one configuration may take in a round before it\n"
           "                       counts as hung (default " +
           std::to_string(RC_BENCH_DEFAULT_TIME_LIMIT_S) +
           ")\n"
           "  --json FILE          also write one JSON object per configuration, one a line\n"
           "  --compare OLD.json   compare every configuration with a run saved by --json\n"
           "  --against PROGRAM    run paired against another build's zarelloop-bench (or\n"
           "                       this one): both sides in one session, in pairs of fresh\n"
           "                       processes drawing in turn, for a verdict the machine's\n"
           "                       drift cannot sway\n"
           "  --against-env NAME=VALUE  the baseline's environment (repeatable); alone, the\n"
           "                       baseline is this program\n"
           "  --pairs N, --max-pairs N  pairs of processes to start with (default " +
           std::to_string(RC_BENCH_DEFAULT_PAIRS) + ") and to add\n"
           "                       up to while the verdict is inconclusive (default " +
           std::to_string(RC_BENCH_DEFAULT_MAX_PAIRS) + "; past\n"
           "                       20 only while the change is half the threshold or more)\n"
           "  --fail-on-slower P   exit status 4 when a configuration is found slower than\n"
           "                       OLD.json or the baseline by more than P percent\n"
           "  --count-work         also count each configuration's instructions per frame\n"
           "                       (program and driver, every thread) under valgrind: work\n"
           "                       that does not drift with the machine's speed, compared by\n"
           "                       --compare and --against with a 1% gate; needs valgrind\n"
           "  --validate           compare each configuration's last frame with its reference\n"
           "                       picture; exit status 1 if any differs\n"
           "  --report DIR         write the results page DIR/index.html: the tables, every\n"
           "                       configuration's picture, frame-time and distribution plots,\n"
           "                       and with --history the trends over the recorded runs\n"
           "  --history FILE       add the run to an SQLite history (made when missing)\n"
           "  --history postgresql://...\n"
           "                       add the run to a history on a PostgreSQL server that\n"
           "                       many machines share (a libpq connection URI)\n"
           "  --machine NAME       the machine the history records the run for (default:\n"
           "                       the host name)\n"
           "  --junit FILE         write a JUnit XML report: one test case per configuration\n"
           "                       and driver, failed for a failed validation, a lost\n"
           "                       figure or slower than --fail-on-slower allows\n"
           "  --save-pictures DIR  write each configuration's last frame as DIR/NAME.png\n"
           "                       (this is how the reference pictures are made)\n"
           "  --platform glx|egl   draw in a window on the X display (glx) or on an offscreen\n"
           "                       EGL surface with no X server (egl), each frame ending in\n"
           "                       glFinish; default glx when DISPLAY is set, else egl\n"
           "  --device N           draw on EGL device N (--list-devices) instead of the\n"
           "                       surfaceless platform; implies --platform egl\n"
           "  --list-devices       list the EGL devices and their drivers and exit\n"
           "  --help               show this text\n"
           "  --version            show the version\n"
           "\n"
           "Exit status: 0 all well, 1 a picture failed its validation (or the run could not\n"
           "start), 2 bad arguments or input, 3 a figure was lost (a crash, a hang, a GL\n"
           "error or a lost display), 4 slower than --fail-on-slower allows, 5 the connection\n"
           "to the history server was lost after measuring: the figures are written\n"
           "everywhere else, and the message says what the history lacks; 6 no driver\n"
           "could start (nothing was measured).\n"
           "Draws through GLX on the X display (scripts/bench starts a virtual one) or,\n"
           "with no display, through EGL on an offscreen surface. It reads the texture\n"
           "pictures from the working directory, else from the data directory installed\n"
           "with it (../share/zarelloop from the program's folder); run a program of the\n"
           "build tree from the build directory.\n";
}
