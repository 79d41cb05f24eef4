// The window-system calls of full-screen mode: the window's frame and
// maximised state, its rectangle on the screen, maximising it over the whole
// screen, putting it back, and presenting the back buffer. One interface with
// two implementations: platform/x11 (Xlib, with or without a window manager:
// the EWMH and Motif hints under one, the program moving and sizing the
// window itself without) and platform/win32 (the window style and the
// system's own maximise and restore).
#pragma once

#include <cstdint>

// The program's window as the toolkit holds it: on X11 the display
// connection (the toolkit's own) and the X window id; on Windows the
// window's device context and its handle (as tkWindowNumber gives it).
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
NativeWindow tkMainWindow();

// True when a window manager runs on the window's screen: on X11 when
// _NET_SUPPORTING_WM_CHECK on the root names a live window; on Windows,
// which is its own window manager, whenever the window exists.
bool tkWindowManagerRunning(const NativeWindow* native);

// Reads the style. On X11: framed unless the Motif hints switch the
// decorations off; maximised when _NET_WM_STATE holds both maximised states.
// On Windows: framed while the window style has a caption; maximised while
// the window is zoomed. Returns 0 (and a framed, normal style) when the
// window cannot be read.
int tkGetWindowStyle(const NativeWindow* native, WindowStyle* style);
// Replaces the style: asks for the frame on or off and for the maximised
// state on or off. Does not move the window.
void tkSetWindowStyle(const NativeWindow* native, const WindowStyle* style);

// The rectangle of the window's drawing area (not its frame) on the screen:
// the frame belongs to the window manager (on Windows, to the system), so
// this is the rectangle the program can put back exactly. Returns 0 when the
// window cannot be read.
int tkGetWindowRect(const NativeWindow* native, WindowRect* rect);

// Maximises the window over the whole screen and returns when the window
// system has carried it out (or after a short time-out under a slow window
// manager). The toolkit reports the new size through its reshape callback.
void tkShowMaximised(const NativeWindow* native);

// Puts the window's drawing area at the rectangle, shows it and raises it to
// the top; returns when the window system has carried it out.
void tkSetWindowRect(const NativeWindow* native, const WindowRect* rect);

// Presents the back buffer of the window (glXSwapBuffers on X11,
// SwapBuffers on Windows).
void tkPresentBuffers(const NativeWindow* native);
