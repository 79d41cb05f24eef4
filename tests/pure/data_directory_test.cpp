// Finding the data directory from the program's path, and finding a data
// file in the working directory or, failing that, in the data directory.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/data_directory.h"

TEST(DataDirectory, FoundBesideTheProgramFolder) {
    struct Case {
        const char* executable;
        const char* directory;
    };
    const Case cases[] = {
        {"/usr/bin/zarelloop", "/usr/share/zarelloop"},
        {"/tmp/root/opt/zl/bin/zarelloop-bench", "/tmp/root/opt/zl/share/zarelloop"},
        {"/opt/zl/bin/../bin/./zarelloop", "/opt/zl/share/zarelloop"},
        {"/zarelloop", "/share/zarelloop"},
        {"zarelloop", ""},  // no folder: nothing to go from
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.executable);
        EXPECT_EQ(rcDataDirectoryFor(c.executable), c.directory);
    }
}

TEST(DataDirectory, RunningProgramsDirectoryComesFromItsOwnPath) {
    const std::string executable = rcExecutablePath();
    ASSERT_FALSE(executable.empty());
    EXPECT_TRUE(std::filesystem::equivalent(executable, "/proc/self/exe"));
    EXPECT_EQ(rcDataDirectory(), rcDataDirectoryFor(executable));
}

namespace {

// A scratch folder with a working directory and a data directory inside,
// entered as the working directory for the test.
class DataFileLookup : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/zarelloop-data-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        work = root + "/work";
        data = root + "/share/zarelloop";
        std::filesystem::create_directories(work);
        std::filesystem::create_directories(data);
        previous = std::filesystem::current_path();
        std::filesystem::current_path(work);
    }
    void TearDown() override {
        std::filesystem::current_path(previous);
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    static void write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }
    // Opens name and returns the text read, or "(none)"; *path gets the place.
    std::string open(const std::string& name, const std::string& directory, std::string* path) {
        std::FILE* file = rcOpenDataFile(name, directory, path);
        if (file == nullptr) return "(none)";
        char buffer[64] = {};
        std::size_t got = std::fread(buffer, 1, sizeof buffer - 1, file);
        std::fclose(file);
        return std::string(buffer, got);
    }

    std::string root, work, data;
    std::filesystem::path previous;
};

} // namespace

TEST_F(DataFileLookup, PlacesLookedAt) {
    std::filesystem::create_directories(data + "/sub");
    write(root + "/plain-file", "not a folder");
    struct Case {
        const char* name;
        std::string directory;
        std::vector<std::string> places;
    };
    const Case cases[] = {
        {"track.raw", data, {"track.raw", data + "/track.raw"}},
        {"sub/tex1.raw", data, {"sub/tex1.raw", data + "/sub/tex1.raw"}},
        // An absolute name means that file and no other.
        {"/home/u/track.raw", data, {"/home/u/track.raw"}},
        // Without a data directory, or with one that is not a folder there
        // (a program run from its build tree), only the working directory
        // is looked at.
        {"track.raw", "", {"track.raw"}},
        {"track.raw", root + "/gone", {"track.raw"}},
        {"track.raw", root + "/plain-file", {"track.raw"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " with data directory " + c.directory);
        EXPECT_EQ(rcDataFilePlaces(c.name, c.directory), c.places);
    }
}

TEST_F(DataFileLookup, WorkingDirectoryFirstThenDataDirectory) {
    write(work + "/both.raw", "working");
    write(data + "/both.raw", "installed");
    write(data + "/installed.raw", "installed only");
    write(work + "/local.raw", "working only");
    struct Case {
        const char* name;
        std::string directory;
        std::string text;
        std::string path;
    };
    const Case cases[] = {
        {"both.raw", data, "working", "both.raw"},
        {"installed.raw", data, "installed only", data + "/installed.raw"},
        {"local.raw", data, "working only", "local.raw"},
        // In neither place: the path looked at last, in the data directory.
        {"missing.raw", data, "(none)", data + "/missing.raw"},
        // A data directory that is not there is not looked in, so the
        // failure names the file as asked for.
        {"installed.raw", root + "/gone", "(none)", "installed.raw"},
        {"installed.raw", "", "(none)", "installed.raw"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " with data directory " + c.directory);
        std::string path;
        EXPECT_EQ(open(c.name, c.directory, &path), c.text);
        EXPECT_EQ(path, c.path);
    }
}

TEST_F(DataFileLookup, RelativeNamesStayRelativeToTheWorkingDirectory) {
    std::filesystem::create_directories(work + "/sub");
    write(work + "/sub/picture.raw", "below the working directory");
    std::string path;
    EXPECT_EQ(open("sub/picture.raw", data, &path), "below the working directory");
    EXPECT_EQ(path, "sub/picture.raw");
    // An absolute name is never looked for in the data directory.
    write(data + "/picture.raw", "installed");
    EXPECT_EQ(open(work + "/picture.raw", data, &path), "(none)");
    EXPECT_EQ(path, work + "/picture.raw");
}

// The benchmark's lookup: beside the program, then the installed data
// directory; the working directory never, even where it holds the file.
TEST_F(DataFileLookup, BesideTheProgramNeverTheWorkingDirectory) {
    const std::string program = root + "/bin";
    std::filesystem::create_directories(program);
    write(work + "/track.raw", "working");
    struct Case {
        const char* name;
        std::string folder, directory;
        std::vector<std::string> places;
    };
    const Case cases[] = {
        {"track.raw", program, data, {program + "/track.raw", data + "/track.raw"}},
        // A build tree: no data folder beside it.
        {"track.raw", program, root + "/gone", {program + "/track.raw"}},
        {"/home/u/track.raw", program, data, {"/home/u/track.raw"}},
        // A program whose path cannot be read has no folder to look in.
        {"track.raw", "", data, {"track.raw"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " beside " + c.folder);
        EXPECT_EQ(rcDataFilePlacesBesideProgram(c.name, c.folder, c.directory), c.places);
    }
    // The choice made applies to rcOpenData; the demo's is in force until
    // then.
    std::string path;
    std::FILE* file = rcOpenData("track.raw", &path);
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    EXPECT_EQ(path, "track.raw");
    rcChooseDataLookup(RC_DATA_BESIDE_PROGRAM);
    file = rcOpenData("track.raw", &path);
    rcChooseDataLookup(RC_DATA_FROM_WORKING_DIRECTORY);
    if (file != nullptr) std::fclose(file);
    EXPECT_EQ(path.find(work), std::string::npos) << path;
}
