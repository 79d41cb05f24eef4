#include "tests/support/gl_trace.h"

#include <dlfcn.h>

namespace {

std::vector<GLTraceCall>* activeTrace = nullptr;

template <typename Function>
Function libraryEntry(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

void glTestTraceStart(std::vector<GLTraceCall>* trace) { activeTrace = trace; }

void glTestTraceStop() { activeTrace = nullptr; }

// These definitions take the place of the library's for every caller linked
// into the test program, the program's own library included.
void GLAPIENTRY glColor3f(GLfloat red, GLfloat green, GLfloat blue) {
    static const auto library = libraryEntry<void(GLAPIENTRY*)(GLfloat, GLfloat, GLfloat)>("glColor3f");
    if (activeTrace != nullptr) activeTrace->push_back(GLTraceCall{GLTraceCall::COLOUR, {red, green, blue}, 0});
    library(red, green, blue);
}

void GLAPIENTRY glCallList(GLuint list) {
    static const auto library = libraryEntry<void(GLAPIENTRY*)(GLuint)>("glCallList");
    if (activeTrace != nullptr) activeTrace->push_back(GLTraceCall{GLTraceCall::LIST, {0.0f, 0.0f, 0.0f}, list});
    library(list);
}
