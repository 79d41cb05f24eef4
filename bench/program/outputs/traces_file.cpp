#include "bench/program/outputs/traces_file.h"

#include <sys/stat.h>
#include <unistd.h>
#include <yaml.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

#include "base/durable_file.h"

namespace {

// A YAML node as the file holds it: a scalar (its text, and how the file
// wrote it, so that a plain 12 stays a number and a quoted "12" a text), a
// list or a mapping with text keys.
struct YamlNode {
    enum Kind { SCALAR, SEQUENCE, MAPPING } kind = SCALAR;
    enum Style { NEW, PLAIN, QUOTED } style = NEW;  // NEW: made here, not read
    std::string text;
    std::vector<YamlNode> items;
    std::vector<std::pair<std::string, YamlNode>> pairs;
};

YamlNode scalar(const std::string& text, YamlNode::Style style) {
    YamlNode node;
    node.text = text;
    node.style = style;
    return node;
}

YamlNode collection(YamlNode::Kind kind) {
    YamlNode node;
    node.kind = kind;
    return node;
}

YamlNode* valueOf(YamlNode* mapping, const std::string& key) {
    for (auto& pair : mapping->pairs)
        if (pair.first == key) return &pair.second;
    return nullptr;
}

// The libyaml parser of one text, released with it.
struct Parser {
    yaml_parser_t parser;
    bool ready;
    explicit Parser(const std::string& text) {
        ready = yaml_parser_initialize(&parser) != 0;
        if (ready)
            yaml_parser_set_input_string(&parser, reinterpret_cast<const unsigned char*>(text.data()), text.size());
    }
    ~Parser() {
        if (ready) yaml_parser_delete(&parser);
    }
    // The next event; false with the reason.
    bool next(yaml_event_t* event, std::string* error) {
        if (yaml_parser_parse(&parser, event) != 0) return true;
        *error = std::string("not YAML: ") + (parser.problem != nullptr ? parser.problem : "unreadable") + " at line " +
                 std::to_string(parser.problem_mark.line + 1);
        return false;
    }
};

// One event released when it goes out of scope.
struct Event {
    yaml_event_t event;
    bool held = false;
    ~Event() {
        if (held) yaml_event_delete(&event);
    }
    bool next(Parser* parser, std::string* error) {
        if (held) yaml_event_delete(&event);
        held = parser->next(&event, error);
        return held;
    }
};

// The node whose first event is *first, read to its end.
bool readNode(Parser* parser, const yaml_event_t* first, YamlNode* node, int depth, std::string* error) {
    if (depth > 64) {
        *error = "nested too deep";
        return false;
    }
    switch (first->type) {
        case YAML_SCALAR_EVENT:
            *node = scalar(std::string(reinterpret_cast<const char*>(first->data.scalar.value), first->data.scalar.length),
                           first->data.scalar.style == YAML_PLAIN_SCALAR_STYLE ? YamlNode::PLAIN : YamlNode::QUOTED);
            return true;
        case YAML_ALIAS_EVENT:
            *error = "anchors and aliases are not kept";
            return false;
        case YAML_SEQUENCE_START_EVENT:
        case YAML_MAPPING_START_EVENT: {
            const bool mapping = first->type == YAML_MAPPING_START_EVENT;
            *node = collection(mapping ? YamlNode::MAPPING : YamlNode::SEQUENCE);
            const yaml_event_type_t end = mapping ? YAML_MAPPING_END_EVENT : YAML_SEQUENCE_END_EVENT;
            for (;;) {
                Event event;
                if (!event.next(parser, error)) return false;
                if (event.event.type == end) return true;
                YamlNode child;
                if (!readNode(parser, &event.event, &child, depth + 1, error)) return false;
                if (!mapping) {
                    node->items.push_back(std::move(child));
                    continue;
                }
                if (child.kind != YamlNode::SCALAR) {
                    *error = "a mapping's key is not a text";
                    return false;
                }
                Event value;
                if (!value.next(parser, error)) return false;
                YamlNode valueNode;
                if (!readNode(parser, &value.event, &valueNode, depth + 1, error)) return false;
                node->pairs.emplace_back(child.text, std::move(valueNode));
            }
        }
        default:
            *error = "an unexpected YAML event";
            return false;
    }
}

// The document of the text: an empty mapping for an empty text; false with
// the reason for more than one document.
bool readDocument(const std::string& text, YamlNode* root, std::string* error) {
    Parser parser(text);
    if (!parser.ready) {
        *error = "out of memory";
        return false;
    }
    *root = collection(YamlNode::MAPPING);
    bool seen = false;
    for (;;) {
        Event event;
        if (!event.next(&parser, error)) return false;
        switch (event.event.type) {
            case YAML_STREAM_END_EVENT: return true;
            case YAML_STREAM_START_EVENT:
            case YAML_DOCUMENT_START_EVENT:
            case YAML_DOCUMENT_END_EVENT: break;
            default:
                if (seen) {
                    *error = "more than one document";
                    return false;
                }
                seen = true;
                if (!readNode(&parser, &event.event, root, 0, error)) return false;
        }
    }
}

// A plain scalar empty or "~" or "null" is YAML's null.
bool isNull(const YamlNode* node) {
    return node->kind == YamlNode::SCALAR && node->style == YamlNode::PLAIN &&
           (node->text.empty() || node->text == "~" || node->text == "null" || node->text == "Null" ||
            node->text == "NULL");
}

// The replayer's shape: false with what does not fit.
bool checkShape(YamlNode* root, std::string* error) {
    if (isNull(root)) *root = collection(YamlNode::MAPPING);
    if (root->kind != YamlNode::MAPPING) {
        *error = "it is not a mapping";
        return false;
    }
    YamlNode* traces = valueOf(root, "traces");
    if (traces == nullptr) return true;
    if (isNull(traces)) *traces = collection(YamlNode::SEQUENCE);
    if (traces->kind != YamlNode::SEQUENCE) {
        *error = "its traces are not a list";
        return false;
    }
    for (YamlNode& trace : traces->items) {
        const YamlNode* path = trace.kind == YamlNode::MAPPING ? valueOf(&trace, "path") : nullptr;
        if (path == nullptr || path->kind != YamlNode::SCALAR) {
            *error = "a trace without a path";
            return false;
        }
        YamlNode* expectations = valueOf(&trace, "expectations");
        if (expectations == nullptr) continue;
        if (isNull(expectations)) *expectations = collection(YamlNode::SEQUENCE);
        if (expectations->kind != YamlNode::SEQUENCE) {
            *error = "the expectations of " + path->text + " are not a list";
            return false;
        }
        for (YamlNode& expectation : expectations->items) {
            const YamlNode* device = expectation.kind == YamlNode::MAPPING ? valueOf(&expectation, "device") : nullptr;
            if (device == nullptr || device->kind != YamlNode::SCALAR) {
                *error = "an expectation of " + path->text + " without a device";
                return false;
            }
        }
    }
    return true;
}

bool readTraces(const std::string& text, YamlNode* root, std::string* error) {
    std::string why;
    if (readDocument(text, root, &why) && checkShape(root, &why)) return true;
    *error = "not a traces file of piglit's replayer: " + why;
    return false;
}

// Sets (or with an empty checksum removes) one device's expectation of one
// trace, adding the trace where the file has none of that path.
void update(YamlNode* root, const TraceExpectationUpdate& change) {
    YamlNode* traces = valueOf(root, "traces");
    if (traces == nullptr) {
        root->pairs.emplace_back("traces", collection(YamlNode::SEQUENCE));
        traces = &root->pairs.back().second;
    }
    YamlNode* trace = nullptr;
    for (YamlNode& item : traces->items)
        if (valueOf(&item, "path")->text == change.path) trace = &item;
    if (trace == nullptr) {
        if (change.checksum.empty()) return;
        YamlNode added = collection(YamlNode::MAPPING);
        added.pairs.emplace_back("path", scalar(change.path, YamlNode::NEW));
        traces->items.push_back(std::move(added));
        trace = &traces->items.back();
    }
    YamlNode* expectations = valueOf(trace, "expectations");
    if (expectations == nullptr) {
        trace->pairs.emplace_back("expectations", collection(YamlNode::SEQUENCE));
        expectations = &trace->pairs.back().second;
    }
    std::vector<YamlNode>& items = expectations->items;
    for (size_t i = 0; i < items.size(); ++i) {
        if (valueOf(&items[i], "device")->text != change.device) continue;
        if (change.checksum.empty()) {
            items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
        YamlNode* checksum = valueOf(&items[i], "checksum");
        if (checksum != nullptr)
            *checksum = scalar(change.checksum, YamlNode::NEW);
        else
            items[i].pairs.emplace_back("checksum", scalar(change.checksum, YamlNode::NEW));
        return;
    }
    if (change.checksum.empty()) return;
    YamlNode expectation = collection(YamlNode::MAPPING);
    expectation.pairs.emplace_back("device", scalar(change.device, YamlNode::NEW));
    expectation.pairs.emplace_back("checksum", scalar(change.checksum, YamlNode::NEW));
    items.push_back(std::move(expectation));
}

// Whether YAML reads the text, written plain in block context, back as the
// same text: safe characters only, and not a number, a truth value or
// null, which a plain scalar of those characters can also be.
bool plainText(const std::string& text) {
    if (text.empty()) return false;
    bool letter = false, otherLetter = false;
    for (const char c : text) {
        const bool alpha = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool safe = alpha || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.' || c == '/';
        if (!safe) return false;
        letter = letter || alpha;
        otherLetter = otherLetter || (alpha && c != 'e' && c != 'E');
    }
    const char first = text.front();
    if (first == '-' || first == '.') return false;
    // A number is digits, with at most an exponent's e; a word of letters
    // may be a truth value or null (yes, no, on, off, true, false, null, y, n).
    if (!otherLetter) return false;
    std::string lower;
    for (const char c : text) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    for (const char* word : {"yes", "no", "on", "off", "true", "false", "null", "y", "n"})
        if (lower == word) return false;
    return letter;
}

std::string quotedText(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20 || u == 0x7f) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02x", u);
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// A scalar as the file writes it: one the file had plain stays plain, so
// that it reads back as the same number, truth value or text (a null as
// ~); a new text is plain where that reads back as the same text.
std::string scalarText(const YamlNode* node) {
    if (node->style == YamlNode::PLAIN) {
        if (isNull(node)) return "~";
        const std::string& text = node->text;
        if (text.find_first_of("\n\r") == std::string::npos && text.find(": ") == std::string::npos &&
            text.find(" #") == std::string::npos && text.back() != ':' && text.back() != ' ' &&
            std::string("-?:,[]{}#&*!|>'\"%@` ").find(text.front()) == std::string::npos)
            return text;
    }
    if (node->style == YamlNode::NEW && plainText(node->text)) return node->text;
    return quotedText(node->text);
}

// A value that fits on its key's line: a scalar or an empty collection.
bool inlineValue(const YamlNode* node) {
    return node->kind == YamlNode::SCALAR || (node->kind == YamlNode::SEQUENCE && node->items.empty()) ||
           (node->kind == YamlNode::MAPPING && node->pairs.empty());
}

std::string inlineText(const YamlNode* node) {
    if (node->kind == YamlNode::SEQUENCE) return "[]";
    if (node->kind == YamlNode::MAPPING) return "{}";
    return scalarText(node);
}

// A collection in block style at the indent given, each line ending in a
// line break; a list's items begin with "- ", the first key of a mapping
// in a list on the dash's line.
void writeBlock(const YamlNode* node, size_t indent, std::string* out) {
    const std::string pad(indent, ' ');
    if (node->kind == YamlNode::MAPPING) {
        for (const auto& pair : node->pairs) {
            const YamlNode key = scalar(pair.first, YamlNode::NEW);
            *out += pad + scalarText(&key) + ":";
            if (inlineValue(&pair.second)) {
                *out += " " + inlineText(&pair.second) + "\n";
                continue;
            }
            *out += "\n";
            writeBlock(&pair.second, indent + 2, out);
        }
        return;
    }
    for (const YamlNode& item : node->items) {
        if (inlineValue(&item)) {
            *out += pad + "- " + inlineText(&item) + "\n";
            continue;
        }
        std::string nested;
        writeBlock(&item, indent + 2, &nested);
        *out += pad + "- " + nested.substr(indent + 2);
    }
}

std::string readWhole(const std::string& path, bool* there) {
    std::ifstream file(path, std::ios::binary);
    *there = static_cast<bool>(file);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace

bool rcBenchCheckTracesText(const std::string& text, std::string* error) {
    YamlNode root;
    return readTraces(text, &root, error);
}

bool rcBenchMergeTracesText(const std::string& existing, const std::vector<TraceExpectationUpdate>& updates,
                            const std::vector<std::string>& comments, std::string* text, std::string* error) {
    YamlNode root;
    if (!readTraces(existing, &root, error)) return false;
    for (const TraceExpectationUpdate& change : updates) update(&root, change);
    std::string out;
    for (const std::string& line : comments) out += line.empty() ? "#\n" : "# " + line + "\n";
    if (root.pairs.empty())
        out += "{}\n";
    else
        writeBlock(&root, 0, &out);
    *text = out;
    return true;
}

std::vector<TraceExpectationUpdate> rcBenchTraceUpdates(const BenchRecord* record) {
    std::vector<TraceExpectationUpdate> updates;
    for (const BenchTrace& trace : record->traces) {
        if (!trace.leftOut.empty()) continue;
        for (const BenchTraceReplay& replay : trace.replays)
            updates.push_back({trace.file, replay.device, rcBenchReplaySound(&replay) ? replay.checksum : ""});
    }
    return updates;
}

std::vector<std::string> rcBenchTracesComments(const BenchRecord* record, bool againstReference) {
    std::vector<std::string> lines = {
        "Traces of zarelloop-bench's configurations for piglit's replayer: each trace holds the ride's frames",
        "on surfaceless EGL, its clock stepping a fixed time a frame, and each expectation the checksum of the",
        "last frame as a device replays it (eglretrace --headless, WAFFLE_PLATFORM=surfaceless_egl).",
    };
    std::vector<std::string> notes;
    // Every configuration left out, whether this run asked for it or not:
    // the file gathers the traces of many runs.
    for (int c = 0; c < rcBenchConfigCount(); ++c) {
        const std::string leftOut = rcBenchTraceLeftOut(&rcBenchConfigs[c]);
        if (!leftOut.empty()) notes.push_back(std::string("Left out: ") + rcBenchConfigs[c].name + ": " + leftOut + ".");
    }
    notes.push_back(rcBenchTracesUntraced);
    if (!againstReference)
        notes.push_back("These traces do not end on the frame the reference pictures show (or not at their size): "
                        "their last frames were not held to a reference picture.");
    for (const BenchTrace& trace : record->traces)
        for (const BenchTraceReplay& replay : trace.replays)
            if (trace.recorded && !rcBenchReplaySound(&replay))
                notes.push_back("No expectation of " + trace.file + " for " + replay.device + ": " +
                                (replay.validation == RC_BENCH_FAIL ? "its replayed picture differs from the reference"
                                                                    : replay.why) +
                                ".");
    // Each note wrapped to the file's width, its lines after the first indented.
    for (const std::string& note : notes) {
        lines.push_back("");
        std::string line;
        std::istringstream words(note);
        for (std::string word; words >> word;) {
            if (!line.empty() && line.size() + 1 + word.size() > 100) {
                lines.push_back(line);
                line = "  ";
            }
            line += (line.empty() || line == "  " ? "" : " ") + word;
        }
        if (!line.empty()) lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> rcBenchTraceLines(const BenchRecord* record) {
    std::vector<std::string> lines;
    for (const BenchTrace& trace : record->traces) {
        std::string line = trace.file + ": ";
        if (!trace.leftOut.empty()) {
            lines.push_back(line + "left out (" + trace.leftOut + ")");
            continue;
        }
        if (!trace.recorded) {
            lines.push_back(line + "not recorded: " + trace.why);
            continue;
        }
        char figures[96];
        std::snprintf(figures, sizeof figures, "%.1f KiB, %d frames, recorded in %.2f s", trace.bytes / 1024.0,
                      trace.frames, trace.recordMs / 1000.0);
        line += figures;
        for (const BenchTraceReplay& replay : trace.replays) {
            line += "; " + replay.device + ": ";
            if (!replay.replayed) {
                line += "not replayed: " + replay.why;
                continue;
            }
            char replayed[64];
            std::snprintf(replayed, sizeof replayed, " replayed in %.2f s", replay.replayMs / 1000.0);
            line += replay.checksum + replayed;
            if (replay.validation != RC_BENCH_NOT_VALIDATED) {
                char picture[96];
                std::snprintf(picture, sizeof picture, ", picture %s (worst difference %d)",
                              rcBenchValidationWord(replay.validation), replay.worstDifference);
                line += picture;
                if (!replay.why.empty()) line += ": " + replay.why;
            }
        }
        lines.push_back(line);
    }
    return lines;
}

bool rcBenchCheckTracesFile(const std::string& dir, std::string* error) {
    const std::string path = dir + "/" + rcBenchTracesFileName;
    bool there = false;
    const std::string text = readWhole(path, &there);
    if (!there) return true;
    if (rcBenchCheckTracesText(text, error)) return true;
    *error = "cannot add to " + path + ": " + *error;
    return false;
}

bool rcBenchWriteTracesFile(const std::string& dir, const BenchRecord* record, bool againstReference,
                            std::string* error) {
    const std::string path = dir + "/" + rcBenchTracesFileName;
    bool there = false;
    const std::string existing = readWhole(path, &there);
    std::string text;
    if (!rcBenchMergeTracesText(existing, rcBenchTraceUpdates(record), rcBenchTracesComments(record, againstReference),
                                &text, error)) {
        *error = "cannot add to " + path + ": " + *error;
        return false;
    }
    std::string partial;
    const int fd = rcOpenPartialFile(path, &partial);
    if (fd < 0) {
        *error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    // The partial file is made for this process alone; the traces file is
    // for others to read, as a file made anew would be.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    const char* at = text.data();
    size_t left = text.size();
    int failure = 0;
    while (left > 0 && failure == 0) {
        const ssize_t written = write(fd, at, left);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            failure = written < 0 ? errno : ENOSPC;
            break;
        }
        at += written;
        left -= static_cast<size_t>(written);
    }
    if (failure == 0) failure = rcSyncFile(fd);
    close(fd);
    if (failure == 0) failure = rcRenameDurably(partial, path);
    if (failure != 0) {
        std::remove(partial.c_str());
        *error = "cannot write " + path + ": " + std::strerror(failure);
        return false;
    }
    return true;
}
