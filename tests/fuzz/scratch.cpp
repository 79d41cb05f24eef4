/*
 * Gives the fuzz targets a private working directory and small file helpers. enterScratchFolder
 * creates a unique folder, changes into it and registers its removal at exit; from then on the
 * other helpers act on the current directory by relative name. The folder's full path is kept in
 * file-scope state so that the exit handler can still find it after leaving. fail prints to
 * standard error, repeats the message through the sanitizer summary and aborts.
 */
#include "tests/fuzz/scratch.h"

#include <dirent.h>
#include <sanitizer/common_interface_defs.h>
#include <ftw.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace fuzz {

namespace {

std::string scratchFolder;

int removeEntry(const char* path, const struct stat*, int, struct FTW*) {
    std::remove(path);
    return 0;
}

void removeScratchFolder() {
    if (scratchFolder.empty()) return;
    // Leaving the folder first means it is not the current directory while it is removed;
    // FTW_DEPTH visits children before their parent, so each directory is already empty when
    // removed, and FTW_PHYS keeps links from being followed.
    if (chdir("/") == 0) nftw(scratchFolder.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
}

std::vector<std::string> entryNames() {
    std::vector<std::string> names;
    DIR* dir = opendir(".");
    if (dir == nullptr) fail("cannot list the scratch folder");
    while (dirent* entry = readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.push_back(entry->d_name);
    }
    closedir(dir);
    return names;
}

}  // namespace

void enterScratchFolder() {
    const char* tmp = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset, giving /tmp/zarelloop-fuzz-XXXXXX; mkdtemp rewrites the six
    // X's in place, hence the writable buffer with a terminating zero.
    std::string pattern = std::string(tmp != nullptr && tmp[0] != '\0' ? tmp : "/tmp") + "/zarelloop-fuzz-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) == nullptr || chdir(name.data()) != 0) fail("cannot make the scratch folder");
    scratchFolder = name.data();
    std::atexit(removeScratchFolder);
}

void writeFile(const char* name, const uint8_t* data, size_t size) {
    std::FILE* file = std::fopen(name, "wb");
    if (file == nullptr) fail("cannot write a file in the scratch folder");
    // fwrite is skipped for zero bytes, so an empty input still leaves an empty file behind.
    if ((size > 0 && std::fwrite(data, 1, size, file) != size) || std::fclose(file) != 0)
        fail("cannot write a file in the scratch folder");
}

std::string readFile(const char* name, bool* exists) {
    std::string bytes;
    std::FILE* file = std::fopen(name, "rb");
    *exists = file != nullptr;
    if (file == nullptr) return bytes;
    char buffer[65536];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, got);
    std::fclose(file);
    return bytes;
}

void emptyScratchFolder() {
    for (const std::string& name : entryNames()) std::remove(name.c_str());
}

size_t scratchEntryCount() { return entryNames().size(); }

void fail(const char* what) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::fflush(stderr);
    // Also through the sanitizers' report, which reaches libFuzzer's log
    // when the target's own standard error is closed (-close_fd_mask).
    __sanitizer_report_error_summary((std::string("fuzz check failed: ") + what).c_str());
    std::abort();
}

}  // namespace fuzz
