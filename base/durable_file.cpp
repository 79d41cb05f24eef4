/*
 * Carries out the steps for writing a whole file with POSIX calls: mkostemp makes the uniquely
 * named partial file, fsync flushes data and folders, and rename replaces the old file.
 */
#include "base/durable_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

int rcOpenPartialFile(const std::string& path, std::string* partial) {
    *partial = path + ".XXXXXX";
    return mkostemp(&(*partial)[0], O_CLOEXEC);
}

int rcSyncFile(int fd) {
    // An fsync interrupted by a signal is retried, and any other failure returns its errno.
    while (fsync(fd) != 0) {
        if (errno != EINTR) return errno;
    }
    return 0;
}

int rcRenameDurably(const std::string& partial, const std::string& path) {
    if (std::rename(partial.c_str(), path.c_str()) != 0) return errno;
    const size_t slash = path.find_last_of('/');
    // A path without a slash lies in the working directory, and one whose only slash leads, such
    // as "/x.png", lies in the root.
    rcSyncFolder(slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash));
    return 0;
}

void rcSyncFolder(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    rcSyncFile(fd);
    close(fd);
}
