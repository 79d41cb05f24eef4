// The EGL configuration the program draws with, on an offscreen pbuffer or
// in a window.
#pragma once

#include <EGL/egl.h>

// Of the display's OpenGL configurations with 8-bit RGB, a depth buffer and
// the surface type asked for (EGL_PBUFFER_BIT, EGL_WINDOW_BIT), the one
// tkChooseOffscreenConfig takes. eglChooseConfig's own first choice will not
// do: it lists the most colour bits first (llvmpipe's 10-bit configurations)
// and, of the depth sizes asked for, the smallest. With opaque, a choice that
// has alpha bits is refused (a window would be see-through where the program
// clears to alpha 0). False when none will do.
bool tkChooseEglConfig(EGLDisplay display, EGLint surfaceType, bool opaque, EGLConfig* config);
