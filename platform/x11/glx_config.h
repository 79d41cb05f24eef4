// The GLX frame-buffer configuration freeglut will take for a display mode,
// found before freeglut looks for it. freeglut ends the process when no
// configuration fits, and it can only ask for at least one bit of each
// buffer (it does not use the values of glutInitDisplayString), so the
// toolkit asks the same question first and refuses a display whose answer
// lacks a buffer or has fewer bits than the program needs.
#pragma once

#include <X11/Xlib.h>

#include "platform/buffer_request.h"

struct GlxConfigChoice {
    int id;           // GLX_FBCONFIG_ID of the configuration freeglut takes; 0: none fits
    BufferBits bits;  // its buffers
};

// Asks glXChooseFBConfig exactly what freeglut asks for this mode (TK_* bits)
// on the screen and describes the first configuration listed, the one
// freeglut takes.
GlxConfigChoice tkFreeglutConfig(Display* display, int screen, unsigned mode);
