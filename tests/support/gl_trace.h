// A record of two kinds of GL call the program makes: the colour it sets
// with glColor3f and the display lists it calls with glCallList. The GL test
// program defines these two entry points itself; each records the call
// while a trace is on and then hands it to the GL library's own. Calls made
// from inside a display list are not calls of the program and are not seen.
#pragma once

#include <vector>

#include "platform/gl.h"

struct GLTraceCall {
    enum Kind { COLOUR, LIST } kind;
    GLfloat colour[3];  // COLOUR: red, green, blue
    GLuint list;        // LIST: the list id
};

// Records into trace until glTestTraceStop.
void glTestTraceStart(std::vector<GLTraceCall>* trace);
void glTestTraceStop();
