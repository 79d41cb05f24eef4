// The window toolkit the program is written against: one window with a
// chosen pixel format, per-key-code callbacks, reshape and idle callbacks,
// the event loop and buffer swaps. Implemented over freeglut on X11
// (platform/x11/) and over Win32 and WGL on Windows (platform/win32/).
#pragma once

// Display-mode bits. Bit 0 clear is RGBA, bits 4 (alpha) and 6 (stencil) are
// not requested by the program.
enum : unsigned {
    TK_RGB = 0x000,
    TK_DOUBLE = 0x002,
    TK_ACCUM = 0x008,
    TK_ALPHA = 0x010,
    TK_STENCIL = 0x040,
    TK_DEPTH16 = 0x100,
    // The window keeps the size asked for: a window system that would size
    // it otherwise (a tiling one) is asked to leave it as it is. A window
    // system that gives another size all the same reports it to reshape.
    TK_FIXED_SIZE = 0x1000,
};

// Key codes that are not characters.
enum : int {
    TK_RETURN = 13,
    TK_ESCAPE = 27,
    TK_SPACE = 32,
    TK_LEFT = 37,
    TK_UP = 38,
    TK_RIGHT = 39,
    TK_DOWN = 40,
};

typedef void (*TkCallback)(void* data);
typedef void (*TkReshapeCallback)(void* data, int width, int height);

void tkInitDisplayMode(unsigned mode);
void tkInitPosition(int x, int y, int width, int height);

// Registers one callback for one key code. Several callbacks may share a code;
// they are called in registration order, and a repaint is requested after any
// code that had at least one. Codes without a callback are ignored.
void tkKeyDownFunc(int code, TkCallback callback, void* data);

// The callbacks registered for a code, called as a key press would; returns
// how many ran. (Used by the event dispatch and by tests.)
int tkDispatchKey(int code);

// The code a key arrives as: letters and digits as typed, Enter 13, Esc 27,
// Space 32; -1 for every other character.
int tkKeyCodeForCharacter(unsigned char character);

// Opens the display (when not yet open) and creates the window with a current
// rendering context. Returns 1 on success; on failure writes a message to
// standard error and returns 0.
int tkInitWindow(const char* title);

void tkReshapeFunc(TkReshapeCallback callback, void* data);
void tkIdleFunc(TkCallback callback, void* data);

// Runs the event loop with the display (repaint) callback; returns 0 when the
// window has been closed.
int tkExec(TkCallback display, void* data);

void tkSwapBuffers();

// Processes pending window events without blocking (for tests that drive
// frames themselves).
void tkProcessEvents();

// The program's window and what it draws through: on X11 the window id and
// the X display; on Windows the window handle and its device context.
unsigned long tkGetNativeWindow();
void* tkGetNativeDisplay();
