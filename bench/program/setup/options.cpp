/*
 * Turns the command line into BenchOptions and builds the usage text, both from the option table.
 * rcBenchParseOptions resets the options, has CLI11 bind each table entry to a GivenOption slot,
 * parses, then hands each given option's values to its table reader. It then refuses options the
 * resulting kind of run does not read and checks the options against each other. The first refusal
 * stops the parse, with a one-line reason in error. rcBenchUsage walks the same table, wrapping
 * each shown entry's help after its label.
 */
#include "bench/program/setup/options.h"

#include <CLI/CLI.hpp>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench/program/setup/errors.h"
#include "bench/program/setup/exit_status.h"
#include "bench/program/setup/option_table.h"

namespace {

// What the command line gave each option of the table, in table order: its
// values (one for an option whose last value counts) and how often it came.
struct GivenOption {
    std::string last;
    std::vector<std::string> every;
    // CLI11 sets this, but readGiven goes by app->count instead.
    bool flag = false;
};

// CLI11 finds the options of the table, in either form, and refuses a
// missing value or a value given to a flag; the values themselves are
// checked by the table's readers.
void defineOptions(CLI::App* app, std::vector<GivenOption>* given) {
    // With no name this removes CLI11's own help flag, so the table's --help is read like any
    // other flag.
    app->set_help_flag();
    // Unknown words are kept in remaining() instead of thrown, so findOptions can word their
    // refusal itself.
    app->allow_extras();
    const std::vector<BenchOptionEntry>& table = rcBenchOptionTable();
    // CLI11 keeps the addresses of these slots, so given must not be resized or destroyed before
    // parsing is done.
    given->assign(table.size(), GivenOption{});
    for (size_t i = 0; i < table.size(); ++i) {
        const BenchOptionEntry& entry = table[i];
        GivenOption* option = &(*given)[i];
        std::string names = entry.name;
        // CLI11 takes both forms in one string: "-h,--help".
        if (entry.shortName != nullptr) names = std::string(entry.shortName) + "," + names;
        switch (entry.value) {
            case RC_BENCH_OPTION_FLAG:
                // A value attached to a flag ("--list=1") is refused, and refusalText words that
                // as "takes no value".
                app->add_flag(names, option->flag)->disable_flag_override();
                break;
            case RC_BENCH_OPTION_LAST:
                app->add_option(names, option->last)
                    ->type_name(entry.valueName)
                    ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
                break;
            case RC_BENCH_OPTION_EVERY:
                // Each occurrence takes one word, so in "--only a b" the b is left over and
                // refused as an unexpected argument.
                app->add_option(names, option->every)->type_name(entry.valueName)->allow_extra_args(false);
                break;
        }
    }
}

// The option a CLI11 message is about: its messages begin with the name,
// with or without the dashes ("--frames: 1 required N missing", "list was
// given a disallowed flag override"). nullptr when none of ours is named.
const CLI::Option* optionNamedIn(const CLI::App* app, const std::string& message) {
    for (const CLI::Option* option : app->get_options()) {
        for (const std::string& longName : option->get_lnames()) {
            // Messages may name the option with or without its dashes.
            for (const std::string& name : {"--" + longName, longName}) {
                // The character after the name must end it, so a longer name starting with this
                // one does not match.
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
        // Always the long name, even when the short form was given.
        const std::string name = "--" + option->get_lnames().front();
        // An expected maximum of zero values marks a flag.
        if (option->get_expected_max() == 0) return name + " takes no value";
        return name + " needs a value (" + name + " " + option->get_type_name() + ")";
    }
    return "cannot read the arguments: " + message;
}

// An argument CLI11 left over: an option we do not have, or a word where
// only options are taken.
std::string leftOverText(const std::string& word) {
    // A lone "-" is reported as a word; "--foo=3" is reported as unknown option '--foo'.
    if (word.size() > 1 && word[0] == '-') {
        const std::string name = word.substr(0, word.find('='));
        return "unknown option '" + name + "'";
    }
    return "unexpected argument '" + word + "' (the benchmark takes options only)";
}

bool findOptions(CLI::App* app, int argc, const char* const* argv, std::string* error) {
    try {
        std::vector<std::string> words;
        // CLI11's vector form of parse takes the arguments last first; argv[0], the program, is
        // skipped.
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

// Each option given, through its reader, in table order.
bool readGiven(const CLI::App* app, const std::vector<GivenOption>* given, BenchOptions* options,
               std::string* error) {
    const std::vector<BenchOptionEntry>& table = rcBenchOptionTable();
    for (size_t i = 0; i < table.size(); ++i) {
        const BenchOptionEntry& entry = table[i];
        if (app->count(entry.name) == 0) continue;
        const GivenOption& option = (*given)[i];
        std::vector<std::string> values;
        // A flag's reader gets no values.
        if (entry.value == RC_BENCH_OPTION_LAST) values.push_back(option.last);
        if (entry.value == RC_BENCH_OPTION_EVERY) values = option.every;
        if (!entry.read(entry.name, values, options, error)) return false;
    }
    return true;
}

// An option the kind of run asked for does not read is refused, never
// passed over: --help and --version answer whatever else is given.
bool refuseUnread(const CLI::App* app, const BenchOptions* options, std::string* error) {
    // The kind comes from fields the readers just set, so this must run after readGiven.
    const BenchRunKind kind = rcBenchRunKind(options);
    if (kind == RC_BENCH_RUN_HELP || kind == RC_BENCH_RUN_VERSION) return true;
    for (const BenchOptionEntry& entry : rcBenchOptionTable()) {
        // The first given option, in table order, whose runs lack this kind's bit is refused; for
        // example --frames given with --list, if its runs lack the list bit.
        if (app->count(entry.name) == 0 || (entry.runs & kind) != 0) continue;
        *error = std::string(entry.name) + " does not apply to " + rcBenchRunKindName(kind);
        return false;
    }
    return true;
}

// What the options ask of each other.
bool checkTogether(const BenchOptions* options, std::string* error) {
    // For example, --pairs 5 with --max-pairs 3 is refused.
    if (options->pairs < 2 || options->maxPairs < options->pairs) {
        *error = "--pairs needs 2 or more, and --max-pairs at least as many";
        return false;
    }
    const BenchRunKind kind = rcBenchRunKind(options);
    const bool paired = kind == RC_BENCH_RUN_PAIRED;
    if (kind == RC_BENCH_RUN_CHANGES && options->historyFile.empty()) {
        *error = "--changes needs --history FILE or --history postgresql://...";
        return false;
    }
    if (kind == RC_BENCH_RUN_IMPORT && options->historyFile.empty()) {
        *error = "--import needs --history FILE or --history postgresql://...";
        return false;
    }
    // A negative failOnSlower counts as not given; the other three give it something to be slower
    // than.
    if (options->failOnSlower >= 0.0 && options->compareFile.empty() && !paired && kind != RC_BENCH_RUN_CHANGES) {
        *error = "--fail-on-slower needs --compare OLD.json, --against or --changes";
        return false;
    }
    if (options->bisect && options->failOnSlower < 0.0) {
        *error = "--bisect answers \"slower by more than P percent?\": it needs --fail-on-slower P";
        return false;
    }
    if (paired && options->drivers.size() > 1) {
        *error = "a paired run takes one --driver, this program's (--against-driver gives the baseline's)";
        return false;
    }
    if (!options->traceDevice.empty() && options->tracesDir.empty()) {
        *error = "--trace-device names the device of --traces DIR: give --traces with it";
        return false;
    }
    if (!options->traceDevice.empty() && options->drivers.size() > 1) {
        *error = "--trace-device names one device: give one --driver at most with it";
        return false;
    }
    // A device is allowed with no --platform, and refused only when another platform is named.
    if (options->device >= 0 && options->platform && *options->platform != RC_BENCH_PLATFORM_EGL) {
        *error = "--device chooses an EGL device: it needs --platform egl";
        return false;
    }
    return true;
}

// The words of a help text wrapped after the label, the lines after the
// first indented to the text's column.
std::string helpLines(const std::string& label, const std::string& text) {
    // With the label "--frames N", out is 12 characters, so 11 spaces pad it to column 23; a label
    // reaching column 22 gets two spaces instead and the text starts later on the same line.
    const size_t column = 23, width = 80;
    std::string out = "  " + label;
    if (out.size() + 1 < column)
        out.append(column - out.size(), ' ');
    else
        out += "  ";
    size_t lineStart = 0, start = 0;
    bool lineEmpty = true;
    while (start < text.size()) {
        size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(start, end - start);
        // The first word of a line is never wrapped, so a word wider than the line stands alone on
        // it.
        if (!lineEmpty && out.size() - lineStart + 1 + word.size() > width) {
            out += "\n" + std::string(column, ' ');
            // This points just past the newline, so out.size() - lineStart counts the indent in
            // the line's width.
            lineStart = out.size() - column;
            lineEmpty = true;
        }
        out += (lineEmpty ? "" : " ") + word;
        lineEmpty = false;
        start = end + 1;
    }
    return out + "\n";
}

std::string withDefault(std::string help, const std::string& value) {
    const std::string mark = "{default}";
    const size_t at = help.find(mark);
    // Only the first "{default}" is replaced; an empty default leaves nothing in its place.
    if (at != std::string::npos) help.replace(at, mark.size(), value);
    return help;
}

}  // namespace

bool rcBenchParseCount(const char* text, int limit, int* value) {
    // On any refusal *value is left as it was.
    if (text == nullptr || *text == '\0') return false;
    long long number = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9') return false;
        // The whole text must be digits: no sign, spaces or letters; leading zeros are read ("007"
        // is 7).
        number = number * 10 + (*p - '0');
        // Checked after each digit, so number never exceeds limit * 10 + 9 and cannot overflow:
        // "12" with limit 10 is refused at the 2.
        if (number > limit) return false;
    }
    // Zero is refused.
    if (number < 1) return false;
    *value = static_cast<int>(number);
    return true;
}

bool rcBenchParseSize(const char* text, int* width, int* height) {
    if (text == nullptr) return false;
    // Split at the first 'x': "640x480" gives 640 and 480, "x480" fails on its empty left side,
    // and "1x2x3" fails because "2x3" is not digits.
    const char* x = std::strchr(text, 'x');
    if (x == nullptr) return false;
    std::string left(text, static_cast<size_t>(x - text));
    int w = 0, h = 0;
    // Each side must be between 1 and RC_BENCH_MAX_SIDE; on failure neither output is written.
    if (!rcBenchParseCount(left.c_str(), RC_BENCH_MAX_SIDE, &w) || !rcBenchParseCount(x + 1, RC_BENCH_MAX_SIDE, &h))
        return false;
    *width = w;
    *height = h;
    return true;
}

bool rcBenchParseOptions(int argc, const char* const* argv, BenchOptions* options, std::string* error) {
    *options = BenchOptions();
    CLI::App app;
    std::vector<GivenOption> given;
    defineOptions(&app, &given);
    // Order matters: CLI11 finds the words, the readers fill the options, and the last two checks
    // depend on the kind of run those options make.
    if (!findOptions(&app, argc, argv, error)) return false;
    if (!readGiven(&app, &given, options, error) || !refuseUnread(&app, options, error) ||
        !checkTogether(options, error))
        return false;
    // Every configuration without --only.
    if (options->configs.empty())
        for (int c = 0; c < rcBenchConfigCount(); ++c) options->configs.push_back(&rcBenchConfigs[c]);
    return true;
}

std::string rcBenchUsage(const char* program) {
    // Without a program path the program's own name is shown.
    std::string name = program != nullptr ? program : rcBenchProgramName;
    std::string usage = "Usage: " + name +
                        " [options]\n"
                        "Runs the Zarelloop ride for a fixed number of frames under named configurations\n"
                        "and prints the frame times, the load per frame and a score for each.\n"
                        "\n";
    for (const BenchOptionEntry& entry : rcBenchOptionTable()) {
        // An entry with empty help is an option passed to started processes, and is kept out of
        // --help.
        if (entry.help.empty()) continue;
        // A flag has neither, so its label is its name alone.
        const char* value = entry.shownValue != nullptr ? entry.shownValue : entry.valueName;
        usage += helpLines(std::string(entry.name) + (value != nullptr ? std::string(" ") + value : ""),
                           withDefault(entry.help, entry.defaultValue));
        // The second form gets its own wrapped lines under the same option name.
        if (entry.otherForm != nullptr) usage += helpLines(std::string(entry.name) + " " + entry.otherForm, entry.otherHelp);
    }
    usage += "\nExit status:\n";
    // Each exit status is listed with its meaning.
    for (const BenchExitMeaning& exit : rcBenchExitMeanings)
        usage += "  " + std::to_string(exit.status) + "  " + exit.meaning + "\n";
    usage +=
        "Draws through GLX on the X display (scripts/bench starts a virtual one) or,\n"
        "with no display, through EGL on an offscreen surface. It reads the texture\n"
        "pictures from its own folder, else from the data directory installed with it\n"
        "(../share/zarelloop from the program's folder), never from the working\n"
        "directory, so its figures do not depend on where it is started.\n";
    return usage;
}
