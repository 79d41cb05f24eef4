/*
 * Finds the folder of the reference pictures, and writes and reads the note kept beside them. The
 * writer and the parser share a format of two key lines, "frames N" and "step-ms N", after comment
 * lines. Reading a file goes through the parser, which leaves *info untouched unless both values
 * are present and each is a positive count no larger than RC_BENCH_MAX_FRAMES.
 */
#include "bench/program/setup/reference_info.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "base/data_directory.h"
#include "bench/program/setup/options.h"
#include "bench/program/setup/whole_file.h"

const char* const rcBenchReferenceInfoName = "reference.txt";

std::string rcBenchReferenceDirectory(const std::string& executablePath, const std::string& buildDirectory,
                                 const std::string& sourceReferences) {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::path(executablePath).parent_path();
    // The build tree is recognised when the executable's folder is the same file as
    // buildDirectory. An empty buildDirectory, or an error from equivalent, selects the installed
    // data directory instead.
    if (!buildDirectory.empty() && std::filesystem::equivalent(folder, buildDirectory, error)) return sourceReferences;
    return rcDataDirectoryFor(executablePath) + "/reference";
}

std::string rcBenchReferenceInfoText(const ReferenceInfo* info) {
    return "# Made by zarelloop-bench --save-pictures: the last of this many frames, with the ride\n"
           "# clock stepping this many milliseconds a frame.\n"
           "frames " +
           std::to_string(info->frames) + "\nstep-ms " + std::to_string(info->stepMs) + "\n";
}

bool rcBenchParseReferenceInfo(const std::string& text, ReferenceInfo* info, std::string* error) {
    ReferenceInfo found{0, 0};
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '#') continue;
        size_t space = line.find(' ');
        std::string key = line.substr(0, space);
        std::string value = space == std::string::npos ? "" : line.substr(space + 1);
        // Any key other than these two makes the line unreadable, as does a value that is not a
        // positive count. A key given twice keeps its last value.
        int* field = key == "frames" ? &found.frames : key == "step-ms" ? &found.stepMs : nullptr;
        if (field == nullptr || !rcBenchParseCount(value.c_str(), RC_BENCH_MAX_FRAMES, field)) {
            *error = "unreadable line '" + line + "'";
            return false;
        }
    }
    // A parsed value is always positive, so zero here means the key never appeared: a note with
    // only "frames 300" fails.
    if (found.frames == 0 || found.stepMs == 0) {
        *error = "the frame count or the clock step is missing";
        return false;
    }
    *info = found;
    return true;
}

bool rcBenchReadReferenceInfo(const std::string& path, ReferenceInfo* info, std::string* error) {
    std::ifstream file(path);
    if (!file) {
        *error = "cannot open " + path;
        return false;
    }
    std::stringstream text;
    text << file.rdbuf();
    std::string reason;
    // The parser's reason is prefixed with the path, so the message names the note that failed.
    if (!rcBenchParseReferenceInfo(text.str(), info, &reason)) {
        *error = path + ": " + reason;
        return false;
    }
    return true;
}

bool rcBenchWriteReferenceInfo(const std::string& path, const ReferenceInfo* info, std::string* error) {
    return rcBenchWriteWholeFile(path, rcBenchReferenceInfoText(info), path, error);
}
