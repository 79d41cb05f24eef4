// A private Xvfb for tests that must not share the display: the server picks
// a free display number itself and reports it; the server ends with the
// record (or when the test kills it on purpose).
#pragma once

#include <sys/types.h>

#include <string>

struct PrivateDisplay {
    pid_t pid = -1;
    std::string name;  // ":N" once the server runs
};

// Starts Xvfb with one screen of that size; false (and a message in
// *problem) when it does not come up within a few seconds.
bool privateDisplayStart(PrivateDisplay* display, int width, int height, std::string* problem);
// Kills the server with the signal and waits for it; safe to call twice.
void privateDisplayStop(PrivateDisplay* display, int signal = 15);
