/*
 * Parses the benchmark's command line into BenchArgs. rcParseBenchArgs first splits each argument
 * into an option and its value, taken from "--name=value" or from the next argument for the
 * options in valueOptions. It then dispatches on the option's name; counts go through
 * rcParseBenchCount, and sizes through rcParseBenchSize, which reads both sides with
 * rcParseBenchCount. --only names only set flags, one per table entry; the configuration list is
 * built after every argument is read, so it follows table order and repeats collapse.
 */
#include "bench/program/bench_args.h"

#include <cstring>

namespace {

// The options that take a value.
const char* const valueOptions[] = {"--only", "--frames", "--size", "--json", "--save-pictures"};

// Decides both whether "--name=value" is allowed for an option and whether the next argument is
// consumed as its value.
bool takesValue(const std::string& option) {
    for (const char* name : valueOptions)
        if (option == name) return true;
    return false;
}

// Adds each comma-separated name of list to chosen.
bool chooseConfigs(const std::string& list, std::vector<bool>* chosen, std::string* error) {
    size_t start = 0;
    // The loop runs while start <= size, so an empty list or a trailing comma produces an empty
    // name and fails. For "a,": "a" is read, start becomes 2, and the substring after the comma is
    // empty.
    while (start <= list.size()) {
        size_t comma = list.find(',', start);
        if (comma == std::string::npos) comma = list.size();
        std::string name = list.substr(start, comma - start);
        if (name.empty()) {
            *error = "--only needs configuration names separated by commas";
            return false;
        }
        const BenchConfig* config = rcFindBenchConfig(name.c_str());
        if (config == nullptr) {
            *error = "unknown configuration '" + name + "' (--list shows them)";
            return false;
        }
        (*chosen)[static_cast<size_t>(config - rcBenchConfigs)] = true;
        start = comma + 1;
    }
    return true;
}

}  // namespace

bool rcParseBenchCount(const char* text, int limit, int* value) {
    // No sign is accepted, so "-5" and "+5" fail at their first character; leading zeros pass, so
    // "007" gives 7.
    if (text == nullptr || *text == '\0') return false;
    long long number = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9') return false;
        number = number * 10 + (*p - '0');
        // Stopping as soon as number exceeds limit keeps the long long from overflowing. With
        // limit 1000000, "1000001" fails on its last digit.
        if (number > limit) return false;
    }
    // Rejects zero, including "0" and "000".
    if (number < 1) return false;
    *value = static_cast<int>(number);
    return true;
}

bool rcParseBenchSize(const char* text, int* width, int* height) {
    if (text == nullptr) return false;
    // Splits at the first 'x'. "640x400" gives "640" and "400"; "640x400x2" fails because its
    // right part holds an 'x', and an uppercase 'X' is never found.
    const char* x = std::strchr(text, 'x');
    if (x == nullptr) return false;
    std::string left(text, static_cast<size_t>(x - text));
    int w = 0, h = 0;
    if (!rcParseBenchCount(left.c_str(), RC_BENCH_MAX_SIDE, &w) || !rcParseBenchCount(x + 1, RC_BENCH_MAX_SIDE, &h))
        return false;
    *width = w;
    *height = h;
    return true;
}

bool rcParseBenchArgs(int argc, const char* const* argv, BenchArgs* args, std::string* error) {
    *args = BenchArgs();
    std::vector<bool> chosen(static_cast<size_t>(rcBenchConfigCount()), false);
    bool anyChosen = false;
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        std::string value;
        size_t equals = option.find('=');
        // Only arguments starting with "--" split at '=', so "-h=1" stays whole and is reported as
        // unknown.
        if (option.compare(0, 2, "--") == 0 && equals != std::string::npos) {
            value = option.substr(equals + 1);
            option = option.substr(0, equals);
            if (!takesValue(option)) {
                *error = option + " takes no value";
                return false;
            }
        } else if (takesValue(option)) {
            if (i + 1 >= argc) {
                *error = option + " needs a value";
                return false;
            }
            value = argv[++i];
        }

        if (option == "--help" || option == "-h") {
            args->help = true;
        } else if (option == "--list") {
            args->list = true;
        } else if (option == "--validate") {
            args->validate = true;
        } else if (option == "--only") {
            // Repeated --only options add to the same flags, so their names accumulate. A later
            // --frames, --size, --json or --save-pictures replaces an earlier one.
            if (!chooseConfigs(value, &chosen, error)) return false;
            anyChosen = true;
        } else if (option == "--frames") {
            if (!rcParseBenchCount(value.c_str(), RC_BENCH_MAX_FRAMES, &args->frames)) {
                *error = "--frames needs a whole number from 1 to " + std::to_string(RC_BENCH_MAX_FRAMES);
                return false;
            }
            args->framesGiven = true;
        } else if (option == "--size") {
            if (!rcParseBenchSize(value.c_str(), &args->width, &args->height)) {
                *error = "--size needs WIDTHxHEIGHT, each from 1 to " + std::to_string(RC_BENCH_MAX_SIDE) +
                         " (e.g. 640x400)";
                return false;
            }
            args->sizeGiven = true;
        } else if (option == "--json") {
            if (value.empty()) {
                *error = "--json needs a file name";
                return false;
            }
            args->jsonFile = value;
        } else if (option == "--save-pictures") {
            if (value.empty()) {
                *error = "--save-pictures needs a folder";
                return false;
            }
            args->pictureDir = value;
        } else {
            *error = "unknown argument '" + std::string(argv[i]) + "'";
            return false;
        }
    }
    for (int c = 0; c < rcBenchConfigCount(); ++c)
        if (!anyChosen || chosen[static_cast<size_t>(c)]) args->configs.push_back(&rcBenchConfigs[c]);
    return true;
}

std::string rcBenchUsage(const char* program) {
    // Falls back to the program's own name when argv[0] is null.
    std::string name = program != nullptr ? program : "zarelloop-bench";
    return "Usage: " + name +
           " [options]\n"
           "Runs the Zarelloop ride for a fixed number of frames under named configurations\n"
           "and prints the frame times, the load per frame and a score for each.\n"
           "\n"
           "  --list               list the configurations and exit\n"
           "  --only NAME[,NAME]   run only these configurations (repeatable)\n"
           "  --frames N           timed frames per configuration (default " +
           std::to_string(RC_BENCH_DEFAULT_FRAMES) +
           ";\n"
           "                       --validate uses the count the reference pictures were made with)\n"
           "  --size WxH           window size for every configuration that has no size of its\n"
           "                       own (default 320x200)\n"
           "  --json FILE          also write one JSON object per configuration, one a line\n"
           "  --validate           compare each configuration's last frame with its reference\n"
           "                       picture; exit status 1 if any differs\n"
           "  --save-pictures DIR  write each configuration's last frame as DIR/NAME.png\n"
           "                       (this is how the reference pictures are made)\n"
           "  --help               show this text\n"
           "\n"
           "Needs an X display with OpenGL (scripts/bench starts a virtual one) and the\n"
           "texture pictures in the working directory (run it from the build directory).\n";
}
