/*
 * Text helpers for output tests: counting occurrences, cutting an XML element out, splitting into
 * lines, reading a whole file, flattening a report into lines, and finding one JUnit test case.
 * junitCase combines the element cut with a search that starts at the named suite.
 */
#include "bench/tests/support/text.h"

#include <fstream>
#include <iterator>
#include <sstream>

size_t count(const std::string& text, const std::string& part) {
    size_t n = 0;
    // Each search starts one past the last match, so overlapping matches count: "aa" occurs in
    // "aaaa" 3 times.
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// Returns the text from "<tag" up to, but not including, its closing tag. It runs to the end when
// there is no closing tag, and returns "" when the tag is absent.
std::string element(const std::string& xml, const std::string& tag, size_t from) {
    const size_t start = xml.find("<" + tag, from);
    if (start == std::string::npos) return "";
    const size_t end = xml.find("</" + tag + ">", start);
    return xml.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty string.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Order: answer lines first, then for each section its paragraphs before, each table cell on its
// own line, and its paragraphs after.
std::string reportText(const BenchReport& report) {
    std::string text;
    for (const std::string& line : report.answer) text += line + "\n";
    for (const BenchSection& section : report.sections) {
        for (const std::string& paragraph : section.before) text += paragraph + "\n";
        for (const std::vector<std::string>& row : section.table.rows)
            for (const std::string& cell : row) text += cell + "\n";
        for (const std::string& paragraph : section.after) text += paragraph + "\n";
    }
    return text;
}

std::string junitCase(const std::string& xml, const std::string& suite, const std::string& name) {
    // The search for the test case starts at the named suite, so a case of the same name in an
    // earlier suite is not returned. The result is "" if either is missing.
    const size_t from = xml.find("<testsuite name=\"" + suite + "\"");
    if (from == std::string::npos) return "";
    const size_t at = xml.find("<testcase classname=\"" + suite + "\" name=\"" + name + "\"", from);
    return at == std::string::npos ? "" : element(xml, "testcase", at);
}
