// The demo's manual page against the program: every bound key and both
// environment variables are described, so a key added to the table without
// a word in the page shows up here.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "app/keys.h"
#include "base/version.h"
#include "platform/toolkit.h"

namespace {

// The words set in bold (.B and .BR lines) in one section of the page.
std::set<std::string> boldWords(const std::string& page, const std::string& section) {
    std::set<std::string> words;
    std::istringstream lines(page);
    std::string line;
    bool inside = false;
    while (std::getline(lines, line)) {
        if (line.rfind(".SH ", 0) == 0) inside = line == ".SH " + section;
        if (!inside || (line.rfind(".B ", 0) != 0 && line.rfind(".BR ", 0) != 0)) continue;
        for (char& c : line)
            if (c == '/' || c == ',' || c == '"') c = ' ';
        std::istringstream tokens(line.substr(line.find(' ')));
        std::string word;
        while (tokens >> word) words.insert(word);
    }
    return words;
}

std::string keyName(int code) {
    switch (code) {
        case TK_RETURN: return "Enter";
        case TK_ESCAPE: return "Esc";
        case TK_SPACE: return "Space";
        case TK_LEFT: return "Left";
        case TK_RIGHT: return "Right";
        case TK_UP: return "Up";
        case TK_DOWN: return "Down";
        default: return std::string(1, static_cast<char>(code));
    }
}

std::string readPage(const char* name = "zarelloop.1") {
    std::ifstream file(std::string(ZARELLOOP_SOURCE_DIR "/docs/man/") + name);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

} // namespace

TEST(DemoManualPage, DescribesEveryKeyAndBothVariables) {
    const std::string page = readPage();
    ASSERT_FALSE(page.empty());
    const std::set<std::string> keys = boldWords(page, "KEYS");
    for (int i = 0; i < rcKeyTableSize; ++i) {
        const std::string key = keyName(rcKeyTable[i].code);
        EXPECT_EQ(keys.count(key), 1u) << key;
    }
    const std::set<std::string> variables = boldWords(page, "ENVIRONMENT");
    for (const char* name : {"RC_DEBUG", "RC_IMG_FILE"}) EXPECT_EQ(variables.count(name), 1u) << name;
}

// The pages are read from the repository as they are (man ./docs/man/...),
// not only as the build installs them: each names the program's version
// itself, the one the build gives the program.
TEST(DemoManualPage, BothPagesNameTheProgramsVersion) {
    for (const char* name : {"zarelloop.1", "zarelloop-bench.1"}) {
        const std::string page = readPage(name);
        const std::string title = page.substr(0, page.find('\n'));
        EXPECT_NE(title.find(std::string("\"Zarelloop ") + rcProgramVersion() + "\""), std::string::npos)
            << name << ": " << title;
    }
}
