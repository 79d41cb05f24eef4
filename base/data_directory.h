// Where the program finds the files it reads. A file is looked for in the
// working directory first, as it always has been, then in the data directory
// installed with the program, where there is one. The data directory is found
// from the path of the running executable, so an installation that is moved
// as a whole keeps working; a program run from its build tree has none and
// reads the working directory only.
//
// The benchmark looks elsewhere: beside its own executable first, then in
// the data directory, and never in the working directory, so that what it
// draws and counts does not depend on the folder it was started from.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// The running program's own path, or an empty string where it cannot be read.
std::string rcExecutablePath();

// The data directory of a program installed at executablePath: the
// executable's folder joined with the installed path from the program folder
// to the data folder ("../share/zarelloop" in the usual layout), lexically
// normalised. Empty for an empty or folder-less path.
std::string rcDataDirectoryFor(const std::string& executablePath);

// The running program's data directory, worked out once; empty when the
// program's path cannot be read. The folder need not exist.
const std::string& rcDataDirectory();

// The places a data file called name is looked for, in order: name as given
// (a relative name from the working directory), then, for a relative name
// and a dataDirectory that is an existing folder, dataDirectory/name.
std::vector<std::string> rcDataFilePlaces(const std::string& name, const std::string& dataDirectory);

// Opens the first of name's places that opens for reading in binary mode.
// *path receives the place that opened, or, when none did, the last place
// tried, so a failure message names where the file was looked for last: the
// data directory's copy when that folder exists, name as given otherwise.
std::FILE* rcOpenDataFile(const std::string& name, const std::string& dataDirectory, std::string* path);

// Where a relative data file name is looked for: the demo's way (the
// working directory, then the data directory) or the benchmark's (the
// program's own folder, then the data directory).
enum DataLookup {
    RC_DATA_FROM_WORKING_DIRECTORY = 0,
    RC_DATA_BESIDE_PROGRAM = 1,
};

// Chooses the lookup of rcOpenData for the rest of the process (and the
// processes it forks); the demo's is in force until then.
void rcChooseDataLookup(DataLookup lookup);

// The places of the benchmark's lookup, in order: for a relative name,
// programFolder/name, then dataDirectory/name where that folder exists; an
// absolute name as given.
std::vector<std::string> rcDataFilePlacesBesideProgram(const std::string& name, const std::string& programFolder,
                                                       const std::string& dataDirectory);

// The places name is looked for under the lookup chosen, and the first of
// them that opens (as rcOpenDataFile does).
std::vector<std::string> rcDataPlaces(const std::string& name);
std::FILE* rcOpenData(const std::string& name, std::string* path);
