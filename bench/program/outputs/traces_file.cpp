/*
 * Reads an existing traces file into a YAML tree, checks that it has the replayer's shape, applies
 * one expectation change per replayed device, and writes the tree back after comment lines built
 * fresh for each run. The shape check runs before any update. It also turns a null traces or
 * expectations value into an empty list in place, so update can look up paths and devices without
 * checking them. rcBenchCheckTracesFile checks the file early, and rcBenchWriteTracesFile later
 * reads it again and merges it. The write goes to a partial file that is synced and then renamed
 * over the traces file.
 */
#include "bench/program/outputs/traces_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

#include "base/durable_file.h"
#include "bench/program/outputs/yaml_tree.h"

namespace {

// The replayer's shape: false with what does not fit.
bool checkShape(YamlNode* root, std::string* error) {
    // Empty text leaves the root as an empty mapping. A document that is only a null becomes one
    // here, so both can take a traces list.
    if (rcBenchYamlIsNull(root)) *root = rcBenchYamlCollection(YamlNode::MAPPING);
    if (root->kind != YamlNode::MAPPING) {
        *error = "it is not a mapping";
        return false;
    }
    YamlNode* traces = rcBenchYamlValue(root, "traces");
    // A missing traces key is accepted, and update adds it at the end of the mapping.
    if (traces == nullptr) return true;
    // A bare "traces:" reads as a null scalar. It is replaced in the tree itself, so update later
    // appends to a list, not to a scalar.
    if (rcBenchYamlIsNull(traces)) *traces = rcBenchYamlCollection(YamlNode::SEQUENCE);
    if (traces->kind != YamlNode::SEQUENCE) {
        *error = "its traces are not a list";
        return false;
    }
    // Every trace must be a mapping with a scalar path, and every expectation a mapping with a
    // scalar device. update dereferences both lookups without a null check, and this loop is what
    // keeps them from being null.
    for (YamlNode& trace : traces->items) {
        const YamlNode* path = trace.kind == YamlNode::MAPPING ? rcBenchYamlValue(&trace, "path") : nullptr;
        if (path == nullptr || path->kind != YamlNode::SCALAR) {
            *error = "a trace without a path";
            return false;
        }
        YamlNode* expectations = rcBenchYamlValue(&trace, "expectations");
        if (expectations == nullptr) continue;
        if (rcBenchYamlIsNull(expectations)) *expectations = rcBenchYamlCollection(YamlNode::SEQUENCE);
        if (expectations->kind != YamlNode::SEQUENCE) {
            *error = "the expectations of " + path->text + " are not a list";
            return false;
        }
        for (YamlNode& expectation : expectations->items) {
            const YamlNode* device = expectation.kind == YamlNode::MAPPING ? rcBenchYamlValue(&expectation, "device") : nullptr;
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
    // checkShape runs only once the YAML has been read, and both kinds of failure get the same
    // prefix.
    if (rcBenchReadYaml(text, root, &why) && checkShape(root, &why)) return true;
    *error = "not a traces file of piglit's replayer: " + why;
    return false;
}

// Sets (or with an empty checksum removes) one device's expectation of one
// trace, adding the trace where the file has none of that path.
void update(YamlNode* root, const TraceExpectationUpdate& change) {
    // Expects a root that passed checkShape: a mapping whose traces, if present, is a list.
    YamlNode* traces = rcBenchYamlValue(root, "traces");
    if (traces == nullptr) {
        root->pairs.emplace_back("traces", rcBenchYamlCollection(YamlNode::SEQUENCE));
        traces = &root->pairs.back().second;
    }
    YamlNode* trace = nullptr;
    // Where several traces share the path, the loop keeps the last one, so only that trace is
    // changed.
    for (YamlNode& item : traces->items)
        if (rcBenchYamlValue(&item, "path")->text == change.path) trace = &item;
    if (trace == nullptr) {
        // A removal for a trace the file lacks changes nothing, so no empty trace is added.
        if (change.checksum.empty()) return;
        YamlNode added = rcBenchYamlCollection(YamlNode::MAPPING);
        added.pairs.emplace_back("path", rcBenchYamlScalar(change.path, YamlNode::NEW));
        traces->items.push_back(std::move(added));
        trace = &traces->items.back();
    }
    YamlNode* expectations = rcBenchYamlValue(trace, "expectations");
    if (expectations == nullptr) {
        trace->pairs.emplace_back("expectations", rcBenchYamlCollection(YamlNode::SEQUENCE));
        expectations = &trace->pairs.back().second;
    }
    std::vector<YamlNode>& items = expectations->items;
    for (size_t i = 0; i < items.size(); ++i) {
        if (rcBenchYamlValue(&items[i], "device")->text != change.device) continue;
        // Only the first entry for the device is removed or rewritten before returning, so a
        // second entry for the same device stays as it was.
        if (change.checksum.empty()) {
            items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
        // The checksum is marked NEW, so the writer writes it plain where it reads back as the
        // same text; a checksum of digits alone would be quoted.
        YamlNode* checksum = rcBenchYamlValue(&items[i], "checksum");
        if (checksum != nullptr)
            *checksum = rcBenchYamlScalar(change.checksum, YamlNode::NEW);
        else
            items[i].pairs.emplace_back("checksum", rcBenchYamlScalar(change.checksum, YamlNode::NEW));
        return;
    }
    // With no entry for the device, a removal is already done, and a setting appends the device
    // and then the checksum.
    if (change.checksum.empty()) return;
    YamlNode expectation = rcBenchYamlCollection(YamlNode::MAPPING);
    expectation.pairs.emplace_back("device", rcBenchYamlScalar(change.device, YamlNode::NEW));
    expectation.pairs.emplace_back("checksum", rcBenchYamlScalar(change.checksum, YamlNode::NEW));
    items.push_back(std::move(expectation));
}

std::string readWhole(const std::string& path, bool* there) {
    // A file that cannot be opened counts as not there, and the text returned is then empty.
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
    // Updates apply in order, so for the same path and device the last one decides.
    for (const TraceExpectationUpdate& change : updates) update(&root, change);
    std::string out;
    // An empty comment line becomes a bare "#" and any other becomes "# " plus the line. The
    // comments come before the YAML, so comments from the old file are not kept.
    for (const std::string& line : comments) out += line.empty() ? "#\n" : "# " + line + "\n";
    rcBenchWriteYaml(&root, &out);
    *text = out;
    return true;
}

std::vector<TraceExpectationUpdate> rcBenchTraceUpdates(const BenchRecord* record) {
    std::vector<TraceExpectationUpdate> updates;
    for (const BenchTrace& trace : record->traces) {
        // Left-out traces give no updates, so their entries in the file stay untouched. Every
        // replay of any other trace gives one update: its checksum when the replay is sound, or
        // else an empty checksum, which removes that device's earlier expectation.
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
    // Only recorded traces give these notes. A failed validation gets a fixed reason, and any
    // other unsound replay gives its own why.
    for (const BenchTrace& trace : record->traces)
        for (const BenchTraceReplay& replay : trace.replays)
            if (trace.recorded && !rcBenchReplaySound(&replay))
                notes.push_back("No expectation of " + trace.file + " for " + replay.device + ": " +
                                (replay.validation == RC_BENCH_FAIL ? "its replayed picture differs from the reference"
                                                                    : replay.why) +
                                ".");
    // Each note wrapped to the file's width, its lines after the first indented.
    for (const std::string& note : notes) {
        // Each note follows an empty line, which the merge writes as a bare "#".
        lines.push_back("");
        std::string line;
        std::istringstream words(note);
        for (std::string word; words >> word;) {
            // A word that would take the line past 100 characters ends it, and the next line
            // starts with two spaces. For example, at 96 characters a five-letter word gives 96 +
            // 1 + 5 = 102, so it moves down.
            if (!line.empty() && line.size() + 1 + word.size() > 100) {
                lines.push_back(line);
                line = "  ";
            }
            // No space is added after an empty start or the two-space indent.
            line += (line.empty() || line == "  " ? "" : " ") + word;
        }
        if (!line.empty()) lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> rcBenchTraceLines(const BenchRecord* record) {
    std::vector<std::string> lines;
    for (const BenchTrace& trace : record->traces) {
        // Each trace gives exactly one line: left out, not recorded, or its figures followed by
        // one part per replay.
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
        // For example, 2560 bytes, 300 frames and 1500 ms give "2.5 KiB, 300 frames, recorded in
        // 1.50 s".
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
            // The picture part and any reason appear only for validated replays. Otherwise the
            // part ends at the replay time.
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
    // With no file yet there is nothing to add to, so the check passes and the write starts from
    // empty text.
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
    // The text is written to a partial file first, so the traces file changes only at the rename.
    const int fd = rcOpenPartialFile(path, &partial);
    if (fd < 0) {
        *error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    // The partial file is made for this process alone; the traces file is
    // for others to read, as a file made anew would be.
    const mode_t mask = umask(0);
    // The umask can only be read by setting it, so it is set to zero and at once put back. With a
    // mask of 022, the file gets 0666 & ~022 = 0644.
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    const char* at = text.data();
    size_t left = text.size();
    int failure = 0;
    while (left > 0 && failure == 0) {
        // A write may take only part of the text, so the loop moves on by the amount written. An
        // interrupted call is retried, and a write of zero bytes counts as ENOSPC.
        const ssize_t written = write(fd, at, left);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            failure = written < 0 ? errno : ENOSPC;
            break;
        }
        at += written;
        left -= static_cast<size_t>(written);
    }
    // The data is synced before the close and the rename. failure keeps only the first errno value
    // met.
    if (failure == 0) failure = rcSyncFile(fd);
    close(fd);
    if (failure == 0) failure = rcRenameDurably(partial, path);
    // On any failure the partial file is removed, and the message carries the first error's text.
    if (failure != 0) {
        std::remove(partial.c_str());
        *error = "cannot write " + path + ": " + std::strerror(failure);
        return false;
    }
    return true;
}
