#include "base/diagnostics.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {
int debugMessages = 0;
}

void rcMessage(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fflush(stderr);
}

int rcDebugMessages() { return debugMessages; }

void rcSetDebugMessages(int on) { debugMessages = on ? 1 : 0; }

void rcReadDebugEnvironment() { rcSetDebugMessages(std::getenv("RC_DEBUG") != nullptr); }

const char* rcGLErrorLine(GLenum code) {
    switch (code) {
        case GL_NO_ERROR: return "";
        case GL_INVALID_ENUM: return "RC:OpenGL Error:GL_INVALID_ENUM\n";
        case GL_INVALID_VALUE: return "RC:OpenGL Error:GL_INVALID_VALUE\n";
        case GL_INVALID_OPERATION: return "RC:OpenGL Error:GL_INVALID_OPERATION\n";
        case GL_STACK_OVERFLOW: return "RC:OpenGL Error:GL_STACK_OVERFLOW\n";
        case GL_STACK_UNDERFLOW: return "RC:OpenGL Error:GL_STACK_UNDERFLOW\n";
        case GL_OUT_OF_MEMORY: return "RC:OpenGL Error:GL_OUT_OF_MEMORY\n";
        default: return nullptr;
    }
}

void rcCheckGLError() {
    const char* line = rcGLErrorLine(glGetError());
    if (line == nullptr) {
        rcMessage("RC: Unknown OpenGL Error\n");
        std::exit(1);
    }
    if (line[0] != '\0') rcMessage("%s", line);
}
