// The traces file of --traces (DIR/traces.yml), in the shape piglit's
// replayer reads:
//
//   traces:
//     - path: default.trace
//       expectations:
//         - device: gl-vmware-llvmpipe
//           checksum: 0123456789abcdef0123456789abcdef
//
// A file that is there already is read (outputs/yaml_tree.h) and written
// back with this run's devices' expectations added or replaced, and
// everything else kept: other devices' expectations, other traces, other
// keys (such as traces-db). Its comments are not kept: the file begins
// with this program's own, which say what is left out and why.
#pragma once

#include <string>
#include <vector>

#include "bench/program/figures/run_record.h"

// One device's expectation of one trace, to set; an empty checksum removes
// the device's expectation of the trace (a stale one: its trace was made
// again and gave no sound picture on the device).
struct TraceExpectationUpdate {
    std::string path;
    std::string device;
    std::string checksum;
};

// Whether the text can be added to: empty, or YAML of the replayer's
// shape (a mapping whose traces, where there, is a list of mappings each
// with a path, whose expectations, where there, are mappings with a device
// and a checksum). False with the reason.
bool rcBenchCheckTracesText(const std::string& text, std::string* error);

// The text of the traces file: the existing text (may be empty) with the
// updates made, in their order (a trace not in the file is added at its
// end), after the comment lines given (each written as "# LINE"). False
// with the reason when the existing text cannot be added to.
bool rcBenchMergeTracesText(const std::string& existing, const std::vector<TraceExpectationUpdate>& updates,
                            const std::vector<std::string>& comments, std::string* text, std::string* error);

// The updates a run makes: each recorded trace's expectation for each
// driver that replayed it soundly, and the removal of a device's earlier
// expectation where its replay was not sound.
std::vector<TraceExpectationUpdate> rcBenchTraceUpdates(const BenchRecord* record);

// The comments the traces file begins with: what made it, every
// configuration left out with why (not only this run's), what no trace holds, and the traces
// whose last frame could not be held to a reference picture.
std::vector<std::string> rcBenchTracesComments(const BenchRecord* record, bool againstReference);

// One line a configuration for the terminal: the trace's size and
// recording time, and each device's checksum, replay time and picture; or
// why it is left out or was not made.
std::vector<std::string> rcBenchTraceLines(const BenchRecord* record);

// Checks the traces file of the folder before the run: a file there must
// be one that can be added to. False with the reason.
bool rcBenchCheckTracesFile(const std::string& dir, std::string* error);

// Writes DIR/traces.yml whole (a reader finds the old file or the new one);
// false with the reason.
bool rcBenchWriteTracesFile(const std::string& dir, const BenchRecord* record, bool againstReference,
                            std::string* error);
