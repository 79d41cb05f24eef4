/*
 * Writes diagnostic text to standard error, keeps the progress-message switch, escapes outside
 * text for messages and maps GL error codes to text. rcMessage is the single writer, and
 * rcSinkMessage falls back to it when a sink has no write function. rcCheckGLError looks codes up
 * in the same table that rcGLErrorName and rcGLErrorLine read.
 */
#include "base/diagnostics.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {
// Holds only 0 or 1, because rcSetDebugMessages turns any non-zero value into 1.
int debugMessages = 0;

// The six standard error codes (and none) with their names and lines.
struct GLErrorText {
    GLenum code;
    const char* name;
    const char* line;
};

// GL_NO_ERROR is listed with an empty line. A check that finds no error then writes nothing and is
// not taken for an unknown code.
const GLErrorText kGLErrors[] = {
    {GL_NO_ERROR, "GL_NO_ERROR", ""},
    {GL_INVALID_ENUM, "GL_INVALID_ENUM", "RC:OpenGL Error:GL_INVALID_ENUM\n"},
    {GL_INVALID_VALUE, "GL_INVALID_VALUE", "RC:OpenGL Error:GL_INVALID_VALUE\n"},
    {GL_INVALID_OPERATION, "GL_INVALID_OPERATION", "RC:OpenGL Error:GL_INVALID_OPERATION\n"},
    {GL_STACK_OVERFLOW, "GL_STACK_OVERFLOW", "RC:OpenGL Error:GL_STACK_OVERFLOW\n"},
    {GL_STACK_UNDERFLOW, "GL_STACK_UNDERFLOW", "RC:OpenGL Error:GL_STACK_UNDERFLOW\n"},
    {GL_OUT_OF_MEMORY, "GL_OUT_OF_MEMORY", "RC:OpenGL Error:GL_OUT_OF_MEMORY\n"},
};

const GLErrorText* findGLError(GLenum code) {
    for (const GLErrorText& error : kGLErrors)
        if (error.code == code) return &error;
    return nullptr;
}

}  // namespace

std::string rcPrintableText(const std::string& text) {
    std::string printable;
    for (char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        // Newline, carriage return and tab get their short escapes, and other bytes below 0x20 and
        // 0x7f get \xNN. Bytes from 0x80 up pass through unchanged.
        if (c == '\n') {
            printable += "\\n";
        } else if (c == '\r') {
            printable += "\\r";
        } else if (c == '\t') {
            printable += "\\t";
        } else if (byte < 0x20 || byte == 0x7f) {
            // Four characters and the terminator: the byte 0x01 becomes \x01.
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            printable += escaped;
        } else {
            printable += c;
        }
    }
    return printable;
}

void rcMessage(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fflush(stderr);
}

void rcSinkMessage(const MessageSink* sink, const char* text) {
    if (sink->write != nullptr)
        sink->write(sink->data, text);
    else
        rcMessage("%s", text);
}

void rcDropMessage(void*, const char*) {}

int rcDebugMessages() { return debugMessages; }

void rcSetDebugMessages(int on) { debugMessages = on ? 1 : 0; }

// Any value turns messages on, the empty string included. Only an unset variable leaves them off.
void rcReadDebugEnvironment() { rcSetDebugMessages(std::getenv("RC_DEBUG") != nullptr); }

const char* rcGLErrorName(GLenum code) {
    const GLErrorText* error = findGLError(code);
    return error != nullptr ? error->name : nullptr;
}

const char* rcGLErrorLine(GLenum code) {
    const GLErrorText* error = findGLError(code);
    return error != nullptr ? error->line : nullptr;
}

void rcCheckGLError() {
    const char* line = rcGLErrorLine(glGetError());
    if (line == nullptr) {
        rcMessage("RC: Unknown OpenGL Error\n");
        std::exit(1);
    }
    // An empty line means GL_NO_ERROR, so nothing is written.
    if (line[0] != '\0') rcMessage("%s", line);
}
