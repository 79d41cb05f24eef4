// The one writer of diagnostic lines, the sinks a caller can send a group of
// lines to instead, the GL error check and the switch for progress messages
// (RC_DEBUG).
#pragma once

#include <string>

#include "platform/gl.h"

// printf-style; writes the complete text to standard error and flushes it.
// Nothing is added: every caller passes its own prefix and line end.
void rcMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Text from outside (a path from the environment, an argument) as a message
// shows it: every control character written as \n, \r, \t or \xNN, so
// that the message stays one line whatever bytes the text carries.
std::string rcPrintableText(const std::string& text);

// Where a group of lines goes, chosen by whoever owns the record holding it:
// write(data, text) when write is set, otherwise standard error through
// rcMessage. A zeroed sink is standard error.
struct MessageSink {
    void (*write)(void* data, const char* text);
    void* data;
};

void rcSinkMessage(const MessageSink* sink, const char* text);
// A write function that drops the text: for a caller that reads the figures
// behind the lines instead.
void rcDropMessage(void* data, const char* text);

// Progress messages are written only while this is on. Set once at start-up
// from the environment and never changed afterwards by the program.
int rcDebugMessages();
void rcSetDebugMessages(int on);
// Reads RC_DEBUG: on when the variable is set, to any value.
void rcReadDebugEnvironment();

// The name of an error code ("GL_INVALID_ENUM"); "GL_NO_ERROR" for none and
// nullptr for a code outside the six standard ones.
const char* rcGLErrorName(GLenum code);
// The line rcCheckGLError writes for an error code; an empty string for
// GL_NO_ERROR and nullptr for a code outside the six standard ones.
const char* rcGLErrorLine(GLenum code);

// Reads one error code with glGetError and reports it; an unknown code ends
// the process with status 1.
void rcCheckGLError();
