/*
 * Writes text to a file so that a failure leaves the old contents. A missing path or a regular
 * file is written into a partial file beside it, then given a mode, synced, closed and renamed
 * over the path. Any other existing path except a directory is truncated and written in place.
 * failed turns an errno into the message, and writeAll keeps writing until every byte is out.
 */
#include "bench/program/setup/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/durable_file.h"

namespace {

// Fills *error and returns false, so callers can write `return failed(...)` or `code == 0 ||
// failed(...)`.
bool failed(const std::string& shown, int code, std::string* error) {
    *error = "cannot write " + shown + ": " + std::strerror(code);
    return false;
}

// Writes every byte to the descriptor, or gives the error that stopped it.
int writeAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t wrote = write(fd, text.data() + done, text.size() - done);
        // An interrupted write is retried. A write of zero bytes is reported as ENOSPC, so the
        // loop cannot spin forever.
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return wrote < 0 ? errno : ENOSPC;
        done += static_cast<size_t>(wrote);
    }
    return 0;
}

// The mode a new file gets: read and write for everyone the umask allows.
mode_t newFileMode() {
    // The umask can only be read by setting it, so it is put back at once. With a mask of 022, the
    // mode is 0666 & ~022 = 0644.
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

}  // namespace

bool rcBenchWriteWholeFile(const std::string& path, const std::string& text, const std::string& shown,
                           std::string* error) {
    struct stat existing {};
    const bool exists = stat(path.c_str(), &existing) == 0;
    // A pipe or terminal cannot be replaced by a rename, so it is truncated and written in place.
    if (exists && !S_ISREG(existing.st_mode)) {
        if (S_ISDIR(existing.st_mode)) return failed(shown, EISDIR, error);
        const int fd = open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (fd < 0) return failed(shown, errno, error);
        const int code = writeAll(fd, text);
        close(fd);
        return code == 0 || failed(shown, code, error);
    }
    std::string partial;
    const int fd = rcOpenPartialFile(path, &partial);
    if (fd < 0) return failed(shown, errno, error);
    int code = writeAll(fd, text);
    // The mask 07777 keeps the replaced file's permission, setuid, setgid and sticky bits and
    // drops its type bits.
    if (code == 0 && fchmod(fd, exists ? existing.st_mode & 07777 : newFileMode()) != 0) code = errno;
    if (code == 0) code = rcSyncFile(fd);
    // Each step runs only while code is still 0, so code ends up holding the first error.
    if (close(fd) != 0 && code == 0) code = errno;
    if (code == 0) code = rcRenameDurably(partial, path);
    if (code == 0) return true;
    // On any failure the partial file is removed and path is left untouched.
    unlink(partial.c_str());
    return failed(shown, code, error);
}
