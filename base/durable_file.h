// Files written whole: each is written beside its place under a name of its
// own, flushed to the disk, then renamed over the old one, and the folder is
// flushed after, so that a reader, a crash or a power cut finds the old file
// or the new one, never an empty or torn one, and two writers of one path
// never write into one partial file.
#pragma once

#include <string>

// Makes a new, empty file beside path (path.XXXXXX) and returns its
// descriptor, with *partial its name; -1 with errno set where it cannot.
int rcOpenPartialFile(const std::string& path, std::string* partial);

// Flushes what was written to fd to the disk. Returns 0, or the error.
int rcSyncFile(int fd);

// Renames partial over path, then flushes the folder that holds path so that
// the rename itself survives a power cut. Returns 0, or the rename's error
// (a folder that cannot be flushed, as some file systems refuse, is not one).
int rcRenameDurably(const std::string& partial, const std::string& path);

// Flushes a folder, after renames into it. Best effort, as above.
void rcSyncFolder(const std::string& folder);
