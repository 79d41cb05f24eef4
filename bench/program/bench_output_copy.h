// A copy of what the program prints on standard output over a stretch of
// its run: the results page shows the tables exactly as the terminal did.
#pragma once

#include <cstdio>
#include <string>

struct OutputCopy {
    int savedFd = -1;
    FILE* file = nullptr;
};

// From here on standard output goes to a temporary file. Returns false (and
// nothing changes) when it cannot.
bool rcBeginOutputCopy(OutputCopy* copy);
// Puts standard output back, passes on what was printed meanwhile and
// returns it. Empty when no copy was begun.
std::string rcEndOutputCopy(OutputCopy* copy);
