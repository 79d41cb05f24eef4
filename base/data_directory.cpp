#include "base/data_directory.h"

#include <filesystem>
#include <system_error>

// The build passes the installed path from the program folder to the data
// folder; this default matches a prefix laid out as bin/ and share/.
#ifndef ZARELLOOP_DATA_FROM_BIN
#define ZARELLOOP_DATA_FROM_BIN "../share/zarelloop"
#endif

std::string rcExecutablePath() {
    // Linux names the running executable here, with every symbolic link
    // resolved, so a link to the program in another folder still leads to
    // the real installation.
    std::error_code error;
    const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : path.string();
}

std::string rcDataDirectoryFor(const std::string& executablePath) {
    const std::filesystem::path folder = std::filesystem::path(executablePath).parent_path();
    if (folder.empty()) return std::string();
    std::string directory = (folder / ZARELLOOP_DATA_FROM_BIN).lexically_normal().string();
    // lexically_normal keeps a trailing separator after "..": drop it so
    // names join with exactly one.
    while (directory.size() > 1 && directory.back() == '/') directory.pop_back();
    return directory;
}

const std::string& rcDataDirectory() {
    static const std::string directory = rcDataDirectoryFor(rcExecutablePath());
    return directory;
}

std::vector<std::string> rcDataFilePlaces(const std::string& name, const std::string& dataDirectory) {
    std::vector<std::string> places{name};
    if (name.empty() || name[0] == '/' || dataDirectory.empty()) return places;
    // A program run from its build tree has no data folder beside it; looking
    // there would only make a missing file's message name a folder that does
    // not exist.
    std::error_code error;
    if (std::filesystem::is_directory(dataDirectory, error)) places.push_back(dataDirectory + "/" + name);
    return places;
}

namespace {

DataLookup chosenLookup = RC_DATA_FROM_WORKING_DIRECTORY;

bool existingFolder(const std::string& folder) {
    std::error_code error;
    return !folder.empty() && std::filesystem::is_directory(folder, error);
}

std::FILE* openFirst(const std::vector<std::string>& places, std::string* path) {
    for (const std::string& place : places) {
        *path = place;
        std::FILE* file = std::fopen(place.c_str(), "rb");
        if (file != nullptr) return file;
    }
    return nullptr;
}

}  // namespace

std::FILE* rcOpenDataFile(const std::string& name, const std::string& dataDirectory, std::string* path) {
    return openFirst(rcDataFilePlaces(name, dataDirectory), path);
}

void rcChooseDataLookup(DataLookup lookup) { chosenLookup = lookup; }

std::vector<std::string> rcDataFilePlacesBesideProgram(const std::string& name, const std::string& programFolder,
                                                       const std::string& dataDirectory) {
    if (name.empty() || name[0] == '/' || programFolder.empty()) return {name};
    std::vector<std::string> places{programFolder + "/" + name};
    if (existingFolder(dataDirectory)) places.push_back(dataDirectory + "/" + name);
    return places;
}

std::vector<std::string> rcDataPlaces(const std::string& name) {
    if (chosenLookup == RC_DATA_FROM_WORKING_DIRECTORY) return rcDataFilePlaces(name, rcDataDirectory());
    const std::string folder = std::filesystem::path(rcExecutablePath()).parent_path().string();
    return rcDataFilePlacesBesideProgram(name, folder, rcDataDirectory());
}

std::FILE* rcOpenData(const std::string& name, std::string* path) { return openFirst(rcDataPlaces(name), path); }
