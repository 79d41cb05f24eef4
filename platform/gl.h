// The one place that chooses the OpenGL and GLU headers for the whole program.
#pragma once

#ifdef _WIN32
// The Windows GL headers need the system's declarations first: the lean set,
// without the min and max macros.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

#include <GL/gl.h>
#include <GL/glu.h>
