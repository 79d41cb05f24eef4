// Interruption of a run: SIGINT, SIGTERM or SIGHUP. The first stops the run
// at the next wait of run/process.h, which kills and reaps the children
// under way, and the run then writes what it measured so far, marked as
// interrupted; a second ends the program at once, with every child process
// group still known killed first.
//
// The handler only sets an atomic flag, writes a byte to a pipe whose
// reading end the waits poll beside their own descriptors (so that a signal
// between a look at the flag and a wait is not missed), and on the second
// signal kills the known process groups and calls _exit: all
// async-signal-safe.
#pragma once

#include <sys/types.h>

// Catches SIGINT, SIGTERM and SIGHUP from now on (without SA_RESTART, so
// that a blocking call returns EINTR).
void rcBenchCatchInterruptions();

// The signal that interrupted the run; 0 while none has.
int rcBenchInterruption();

// A descriptor that turns readable once the run is interrupted; -1 before
// rcBenchCatchInterruptions.
int rcBenchInterruptionFd();

// The process groups of the children under way, which a second signal
// kills before the program ends: each child leads a group of its own.
// Noting more groups than fit (64) leaves the rest to the first signal's
// orderly stop.
void rcBenchNoteChildGroup(pid_t group);
void rcBenchForgetChildGroup(pid_t group);
