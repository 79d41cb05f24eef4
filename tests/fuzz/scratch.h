// What the fuzz targets share: a scratch folder that is their working
// directory, files written and read back whole, and a check that holds in
// every build type (assert is gone under NDEBUG).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// Makes a fresh folder under the temporary directory ($TMPDIR or /tmp) and
// changes into it; the folder is removed when the target exits normally.
// Call once, from LLVMFuzzerInitialize.
void enterScratchFolder();

// Writes the bytes as the file name in the working directory, replacing it.
void writeFile(const char* name, const uint8_t* data, size_t size);
// The file's bytes; *exists false (and an empty result) when it cannot be opened.
std::string readFile(const char* name, bool* exists);
// Removes every entry of the working directory.
void emptyScratchFolder();
// The names in the working directory, "." and ".." left out.
size_t scratchEntryCount();

// Prints what went wrong and aborts, so that libFuzzer keeps the input.
[[noreturn]] void fail(const char* what);
inline void require(bool holds, const char* what) {
    if (!holds) fail(what);
}

}  // namespace fuzz
