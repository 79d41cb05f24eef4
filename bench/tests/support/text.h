// Reading the text the benchmark's outputs make, as the tests look at it:
// how often a part occurs, one XML element, the lines, a file's bytes, a
// report's text.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "bench/program/outputs/report.h"

// How many times part occurs in text, overlapping ones too.
size_t count(const std::string& text, const std::string& part);

// The text of the first element named tag from position from on, from its
// opening "<tag" up to its closing tag (left out); empty when there is none.
std::string element(const std::string& xml, const std::string& tag, size_t from = 0);

// The lines of text, without their ends.
std::vector<std::string> lines(const std::string& text);

// The bytes of a file; empty when it cannot be read.
std::string readFile(const std::string& path);

// The <testcase> of the configuration in a JUnit report's suite (from its
// opening tag to its closing one); empty when there is none.
std::string junitCase(const std::string& xml, const std::string& suite, const std::string& name);

// Every answer line, paragraph and table cell of a report, one a line.
std::string reportText(const BenchReport& report);
