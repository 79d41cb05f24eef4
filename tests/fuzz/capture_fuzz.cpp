// The capture on an arbitrary RC_IMG_FILE: the bytes up to the first zero
// are the path. The program opens the path as given (it has no path handling
// of its own), so a path with a '/' is refused here: what is left names one
// entry of the scratch folder and cannot reach outside it. No GL context is
// current, so the read of the pixels does nothing; the opening, sizing,
// writing and messages are the program's own. The messages must stay one
// line whatever the path holds.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/image_capture.h"
#include "base/diagnostics.h"
#include "tests/fuzz/scratch.h"

namespace {

const int kWidth = 3;
const int kHeight = 2;

// Runs the capture with standard error sent to a file of no name, so that
// the scratch folder holds only what the capture made; returns what it wrote.
std::string captureMessages() {
    int messages = memfd_create("capture-messages", 0);
    int saved = dup(2);
    if (messages < 0 || saved < 0 || dup2(messages, 2) < 0) fuzz::fail("cannot catch standard error");
    rcSaveImg(kWidth, kHeight);
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    std::string text;
    char buffer[4096];
    ssize_t got;
    lseek(messages, 0, SEEK_SET);
    while ((got = read(messages, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(got));
    close(messages);
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::enterScratchFolder();
    // As with RC_DEBUG set: a capture that succeeds names its file too.
    rcSetDebugMessages(1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string path(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));
    if (path.find('/') != std::string::npos) return 0;
    setenv("RC_IMG_FILE", path.c_str(), 1);
    const std::string messages = captureMessages();
    fuzz::require(messages.empty() || messages.find('\n') == messages.size() - 1, "a message of more than one line");

    // Either nothing was made, or the one file named holds the whole picture.
    size_t entries = fuzz::scratchEntryCount();
    fuzz::require(entries <= 1, "the capture made more than one file");
    if (entries == 1) {
        bool exists = false;
        std::string written = fuzz::readFile(path.c_str(), &exists);
        fuzz::require(exists, "the capture wrote a file under another name");
        fuzz::require(written.size() == static_cast<size_t>(kWidth * kHeight * 3), "the capture file is not whole");
    }
    fuzz::emptyScratchFolder();
    return 0;
}
