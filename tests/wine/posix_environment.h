// setenv and unsetenv for the tests' Windows build, over the C runtime's
// _putenv_s. Given to every pure test source, ahead of its own includes, as
// part of the program's precompiled header.
#pragma once

#ifdef _WIN32
#include <stdlib.h>

inline int setenv(const char* name, const char* value, int overwrite) {
    if (!overwrite && getenv(name) != nullptr) return 0;
    // An empty value would remove the variable; a single space is the
    // nearest the Windows environment has to "set but empty".
    return _putenv_s(name, value[0] != '\0' ? value : " ") == 0 ? 0 : -1;
}

inline int unsetenv(const char* name) { return _putenv_s(name, "") == 0 ? 0 : -1; }
#endif
