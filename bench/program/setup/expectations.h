// The failures a run expects (--expect FILE): a driver's known bugs and
// flakes, kept beside the CI job as a small text file, one line each:
//
//   CONFIGURATION DRIVER WHAT [flaky]  # REASON
//
// CONFIGURATION and DRIVER are names, or * for any; WHAT is the figure or
// gate that fails (rcBenchExpectationWhats); "flaky" marks one that may or
// may not fail. A line without "flaky" that does not fail is reported, so
// the file shrinks as the drivers are fixed. Blank lines and lines starting
// with # are comments. The matching is decided in figures/expected.h.
#pragma once

#include <string>
#include <vector>

struct BenchExpectation {
    int line = 0;             // in the file, from 1
    std::string config;       // a configuration's name, or "*"
    std::string driver;       // a driver's name, or "*"
    std::string what;         // one of rcBenchExpectationWhats
    bool flaky = false;       // may or may not fail
    std::string reason;       // the comment after '#'
};

struct BenchExpectations {
    std::string file;  // as given to --expect; empty: none
    std::vector<BenchExpectation> lines;
};

// What a line can expect to fail: "picture" (the picture's validation, or a
// paired run's two pictures differing, or the picture lost), "load" (the
// load figures lost), "time" (slower than --fail-on-slower allows),
// "timings" (frame times lost, or too few pairs kept), "own-work" (the own
// work figure lost), "work" (more instructions than allowed, or the count
// lost).
const std::vector<std::string>& rcBenchExpectationWhats();

// Reads the lines of an expectations file; false with "FILE:N: why" for the
// first line that is not one.
bool rcBenchParseExpectations(const std::string& text, const std::string& file, BenchExpectations* expectations,
                              std::string* error);

// Reads FILE; false with a one-line reason.
bool rcBenchReadExpectations(const std::string& file, BenchExpectations* expectations, std::string* error);
