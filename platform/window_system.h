// The window-system calls of full-screen mode, made straight on X11: the
// window's frame and maximised state, its rectangle on the screen,
// maximising it over the whole screen, putting it back, and presenting the
// back buffer. Works with a window manager (through the EWMH and Motif hints)
// and without one (the window is then moved and sized by the program).
#pragma once

#include <cstdint>

// The program's window: the X display connection it lives on (the toolkit's
// own) and its X window id.
struct NativeWindow {
    void* display;
    unsigned long window;
};

struct WindowStyle {
    int32_t framed;     // the window manager draws its caption and border
    int32_t maximised;  // the window is maximised
};

// A rectangle in screen pixels: left and top inclusive, right and bottom
// exclusive (width = right - left).
struct WindowRect {
    int32_t left, top, right, bottom;
};

// The toolkit's window (tkGetNativeDisplay / tkGetNativeWindow).
NativeWindow rcToolkitWindow();

// True when a window manager runs on the window's screen
// (_NET_SUPPORTING_WM_CHECK on the root names a live window).
bool rcWindowManagerRunning(const NativeWindow* native);

// Reads the style: framed unless the Motif hints switch the decorations off;
// maximised when _NET_WM_STATE holds both maximised states.
// Returns 0 (and a framed, normal style) when the window cannot be read.
int rcGetWindowStyle(const NativeWindow* native, WindowStyle* style);
// Replaces the style: asks for the frame on or off and for the maximised
// state on or off. Does not move the window.
void rcSetWindowStyle(const NativeWindow* native, const WindowStyle* style);

// The rectangle of the window's drawing area on the screen. On X11 the
// window manager owns the frame around it, so this is the rectangle the
// program can put back exactly. Returns 0 when the window cannot be read.
int rcGetWindowRect(const NativeWindow* native, WindowRect* rect);

// Maximises the window over the whole screen and returns when the window
// system has carried it out (or after a short time-out under a slow window
// manager). The toolkit reports the new size through its reshape callback.
void rcShowMaximised(const NativeWindow* native);

// Puts the window's drawing area at the rectangle, shows it and raises it to
// the top; returns when the window system has carried it out.
void rcSetWindowRect(const NativeWindow* native, const WindowRect* rect);

// Presents the back buffer of the window (glXSwapBuffers).
void rcPresentBuffers(const NativeWindow* native);
