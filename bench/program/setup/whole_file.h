// Writing an output file whole or not at all.
#pragma once

#include <string>

// Writes text to path whole or not at all: into a new file beside it, then,
// once every byte is out and on the disk, renamed over it, and the folder
// flushed (base/durable_file.h): a power cut leaves the old file or the new
// one, never an empty one. A write that
// fails part-way (a full disk, a file-size limit) leaves the file as it was
// and says why in *error ("cannot write SHOWN: No space left on device";
// shown is what the user knows the file as, "the JUnit report FILE").
// A path that is not a regular file (a terminal, a pipe, /dev/stdout) is
// written in place. The file gets the mode of the one it replaces, or the
// mode a new file gets.
bool rcBenchWriteWholeFile(const std::string& path, const std::string& text, const std::string& shown,
                           std::string* error);
