// The one place that chooses the OpenGL and GLU headers for the whole program.
#pragma once

#include <GL/gl.h>
#include <GL/glu.h>
