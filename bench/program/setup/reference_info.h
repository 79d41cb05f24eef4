// The note kept beside the reference pictures: how many frames they were
// made with and the ride clock's step, so a validation run repeats exactly
// the same ride.
#pragma once

#include <string>

struct ReferenceInfo {
    int frames;
    int stepMs;
};

// The folder of the reference pictures for the program at executablePath:
// sourceReferences when the program runs from buildDirectory, the build tree
// it was built in; otherwise reference/ in the data directory installed with
// it.
std::string rcBenchReferenceDirectory(const std::string& executablePath, const std::string& buildDirectory,
                                 const std::string& sourceReferences);

// The note's name inside the picture folder.
extern const char* const rcBenchReferenceInfoName;

bool rcBenchReadReferenceInfo(const std::string& path, ReferenceInfo* info, std::string* error);
bool rcBenchWriteReferenceInfo(const std::string& path, const ReferenceInfo* info, std::string* error);
// The note's text; lines "frames N" and "step-ms N" after a comment line.
std::string rcBenchReferenceInfoText(const ReferenceInfo* info);
bool rcBenchParseReferenceInfo(const std::string& text, ReferenceInfo* info, std::string* error);
