// Where the program finds the files it reads. A file is looked for in the
// working directory first, as it always has been, then in the data directory
// installed with the program, where there is one. The data directory is found
// from the path of the running executable, so an installation that is moved
// as a whole keeps working; a program run from its build tree has none and
// reads the working directory only.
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
