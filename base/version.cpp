#include "base/version.h"

// The build passes the project's version.
#ifndef ZARELLOOP_VERSION
#define ZARELLOOP_VERSION "unknown"
#endif

const char* rcProgramVersion() { return ZARELLOOP_VERSION; }
