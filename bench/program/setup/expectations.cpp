/*
 * Turns the text of an --expect file into BenchExpectations. rcBenchReadExpectations reads the
 * whole file and hands it to rcBenchParseExpectations. That function trims each line, skips blanks
 * and comments, and gives the rest to readLine to split and check. The first bad line stops the
 * parse with a FILE:N message. Configuration names are checked against the configuration table and
 * WHAT against rcBenchExpectationWhats, while the driver word is taken as written.
 */
#include "bench/program/setup/expectations.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "bench/program/setup/configs.h"

namespace {

std::string trimmed(const std::string& text) {
    // Strips spaces, tabs and carriage returns, so a file with CRLF line ends reads the same; a
    // line of only these gives "".
    const size_t from = text.find_first_not_of(" \t\r");
    if (from == std::string::npos) return "";
    return text.substr(from, text.find_last_not_of(" \t\r") + 1 - from);
}

std::string whatList() {
    std::string list;
    // Joins the names with ", " between them: "picture, load, time, timings, own-work, work".
    for (const std::string& what : rcBenchExpectationWhats()) list += (list.empty() ? "" : ", ") + what;
    return list;
}

// One line that is not a comment, into *expectation; false with why.
bool readLine(const std::string& line, BenchExpectation* expectation, std::string* why) {
    const size_t hash = line.find('#');
    // Only the first '#' splits the line, so any later '#' stays in the reason.
    expectation->reason = hash == std::string::npos ? "" : trimmed(line.substr(hash + 1));
    // With no '#', substr(0, npos) takes the whole line as fields.
    std::istringstream fields(line.substr(0, hash));
    std::vector<std::string> words;
    for (std::string word; fields >> word;) words.push_back(word);
    if (words.size() < 3 || words.size() > 4) {
        *why = "needs CONFIGURATION DRIVER WHAT [flaky] # REASON";
        return false;
    }
    expectation->config = words[0];
    expectation->driver = words[1];
    expectation->what = words[2];
    // "*" passes for any configuration, while the driver word is not checked at all.
    if (expectation->config != "*" && rcBenchFindConfig(expectation->config.c_str()) == nullptr) {
        *why = "unknown configuration '" + expectation->config + "' (--list shows them; * stands for any)";
        return false;
    }
    const std::vector<std::string>& whats = rcBenchExpectationWhats();
    if (std::find(whats.begin(), whats.end(), expectation->what) == whats.end()) {
        *why = "unknown failure '" + expectation->what + "' (one of " + whatList() + ")";
        return false;
    }
    if (words.size() == 4 && words[3] != "flaky") {
        *why = "'" + words[3] + "' after the failure: only 'flaky' may follow it";
        return false;
    }
    // Four words here always means the last one is "flaky", since that was checked just above.
    expectation->flaky = words.size() == 4;
    // The reason is checked after the fields, so a line with both a bad field and no reason
    // reports the field.
    if (expectation->reason.empty()) {
        *why = "needs a reason after '#'";
        return false;
    }
    return true;
}

}  // namespace

const std::vector<std::string>& rcBenchExpectationWhats() {
    static const std::vector<std::string> whats = {"picture", "load", "time", "timings", "own-work", "work"};
    return whats;
}

bool rcBenchParseExpectations(const std::string& text, const std::string& file, BenchExpectations* expectations,
                              std::string* error) {
    expectations->file = file;
    // Earlier contents are dropped; on a failure, the lines read before the bad one stay in lines.
    expectations->lines.clear();
    std::istringstream lines(text);
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        // Every line is counted, blanks and comments too, so N in the error is the file's own line
        // number.
        ++number;
        const std::string content = trimmed(line);
        // The test runs on the trimmed text, so an indented '#' line is a comment as well.
        if (content.empty() || content[0] == '#') continue;
        BenchExpectation expectation;
        expectation.line = number;
        std::string why;
        if (!readLine(content, &expectation, &why)) {
            *error = file + ":" + std::to_string(number) + ": " + why;
            return false;
        }
        expectations->lines.push_back(expectation);
    }
    return true;
}

bool rcBenchReadExpectations(const std::string& file, BenchExpectations* expectations, std::string* error) {
    // Binary mode keeps any \r at a line end, and trimmed strips it.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        *error = "cannot read the expectations " + file + ": " + std::strerror(errno);
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return rcBenchParseExpectations(text.str(), file, expectations, error);
}
