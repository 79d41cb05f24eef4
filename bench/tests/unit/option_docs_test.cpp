// The benchmark manual's option table, the manual page and --help name the same
// options, and the benchmark manual and the manual page give the exit statuses the
// program ends with, each with its meaning.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "bench/program/setup/exit_status.h"
#include "bench/program/setup/option_table.h"
#include "bench/program/setup/options.h"
#include "bench/tests/support/text.h"

namespace {

std::string readSource(const std::string& path) { return readFile(std::string(ZARELLOOP_SOURCE_DIR) + "/" + path); }

// The manual page's text as a reader sees it: "\-" is a dash, and a line of
// a font macro (.B, .BR, .RB ...) is its words.
std::string plainManText(std::string line) {
    for (size_t at = line.find("\\-"); at != std::string::npos; at = line.find("\\-", at)) line.erase(at, 1);
    if (!line.empty() && line[0] == '.') {
        const size_t space = line.find(' ');
        line = space == std::string::npos ? "" : line.substr(space + 1);
    }
    std::string plain;
    for (char c : line)
        if (c != '"') plain += c;
    return plain;
}

// Markdown's code quotes left out: "`--json`" reads "--json".
std::string unquoted(const std::string& text) {
    std::string plain;
    for (char c : text)
        if (c != '`') plain += c;
    return plain;
}

std::set<std::string> optionsIn(const std::string& text) {
    std::set<std::string> names;
    static const std::regex option("--[a-z][a-z-]*[a-z]");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), option); it != std::sregex_iterator(); ++it)
        names.insert(it->str());
    return names;
}

// The benchmark manual's option table: the options its first column names.
std::set<std::string> readmeOptions(const std::string& readme) {
    std::set<std::string> names;
    bool inTable = false;
    for (const std::string& line : lines(readme)) {
        if (line.rfind("| Argument | What it does |", 0) == 0) inTable = true;
        else if (inTable && line.rfind("|", 0) != 0) break;
        else if (inTable) {
            const std::set<std::string> cell = optionsIn(line.substr(0, line.find('|', 1)));
            names.insert(cell.begin(), cell.end());
        }
    }
    return names;
}

// The manual page's options: the tag lines of its OPTIONS section.
std::set<std::string> manOptions(const std::string& man) {
    std::set<std::string> names;
    std::string section;
    bool tag = false;
    for (const std::string& line : lines(man)) {
        if (line.rfind(".SH ", 0) == 0) section = line.substr(4);
        if (section == "OPTIONS" && tag) {
            const std::set<std::string> named = optionsIn(plainManText(line));
            names.insert(named.begin(), named.end());
        }
        tag = line == ".TP";
    }
    return names;
}

// --help's options: the first word of each line that begins with one.
std::set<std::string> usageOptions(const std::string& usage) {
    std::set<std::string> names;
    for (const std::string& line : lines(usage)) {
        if (line.rfind("  --", 0) != 0) continue;
        const std::set<std::string> named = optionsIn(line.substr(0, line.find(' ', 4)));
        names.insert(named.begin(), named.end());
    }
    return names;
}

}  // namespace

TEST(BenchOptionDocs, TheManualsAndHelpNameTheSameOptions) {
    std::set<std::string> shown;
    for (const BenchOptionEntry& entry : rcBenchOptionTable())
        if (!entry.help.empty()) shown.insert(entry.name);
    const std::string readme = readSource("docs/benchmark.md");
    const std::string man = readSource("docs/man/zarelloop-bench.1");
    ASSERT_FALSE(readme.empty());
    ASSERT_FALSE(man.empty());
    EXPECT_EQ(usageOptions(rcBenchUsage("zarelloop-bench")), shown);
    EXPECT_EQ(readmeOptions(readme), shown);
    EXPECT_EQ(manOptions(man), shown);
}

// The benchmark manual's table of exit statuses: "| N | meaning ... |", each row's text
// beginning with the program's one line for it; the manual page's EXIT
// STATUS section: ".TP", the number, then text beginning with that line.
TEST(BenchOptionDocs, TheManualsGiveTheProgramsExitStatuses) {
    std::vector<std::pair<std::string, std::string>> expected;
    for (const BenchExitMeaning& exit : rcBenchExitMeanings)
        expected.emplace_back(std::to_string(exit.status), exit.meaning);

    std::vector<std::pair<std::string, std::string>> readme;
    static const std::regex row(R"(^\| (\d+) \| (.*) \|$)");
    bool inTable = false;
    for (const std::string& line : lines(readSource("docs/benchmark.md"))) {
        std::smatch match;
        if (line.rfind("| Exit status | Meaning |", 0) == 0) inTable = true;
        else if (inTable && line.rfind("|", 0) != 0) break;
        else if (inTable && std::regex_match(line, match, row)) readme.emplace_back(match[1], unquoted(match[2]));
    }
    ASSERT_EQ(readme.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(readme[i].first, expected[i].first);
        EXPECT_EQ(readme[i].second.rfind(expected[i].second, 0), 0u) << readme[i].second;
    }

    std::vector<std::pair<std::string, std::string>> man;
    std::string section;
    const std::vector<std::string> manLines = lines(readSource("docs/man/zarelloop-bench.1"));
    for (size_t i = 0; i < manLines.size(); ++i) {
        if (manLines[i].rfind(".SH ", 0) == 0) section = manLines[i].substr(4);
        if (section != "EXIT STATUS" || manLines[i] != ".TP" || i + 1 >= manLines.size()) continue;
        std::string text;
        for (size_t j = i + 2; j < manLines.size() && manLines[j] != ".TP" && manLines[j].rfind(".PP", 0) != 0 &&
                               manLines[j].rfind(".SH", 0) != 0;
             ++j)
            text += (text.empty() ? "" : " ") + plainManText(manLines[j]);
        man.emplace_back(manLines[i + 1], text);
    }
    ASSERT_EQ(man.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(man[i].first, expected[i].first);
        std::string meaning = expected[i].second;
        meaning[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(meaning[0])));
        EXPECT_EQ(man[i].second.rfind(meaning, 0), 0u) << man[i].second;
    }
}
