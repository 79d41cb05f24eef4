// The one writer of diagnostic lines, the GL error check and the switch for
// progress messages (RC_DEBUG).
#pragma once

#include "platform/gl.h"

// printf-style; writes the complete text to standard error and flushes it.
// Nothing is added: every caller passes its own prefix and line end.
void rcMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Progress messages are written only while this is on. Set once at start-up
// from the environment and never changed afterwards by the program.
int rcDebugMessages();
void rcSetDebugMessages(int on);
// Reads RC_DEBUG: on when the variable is set, to any value.
void rcReadDebugEnvironment();

// The line rcCheckGLError writes for an error code; an empty string for
// GL_NO_ERROR and nullptr for a code outside the six standard ones.
const char* rcGLErrorLine(GLenum code);

// Reads one error code with glGetError and reports it; an unknown code ends
// the process with status 1.
void rcCheckGLError();
