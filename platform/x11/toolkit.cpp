// The window toolkit over freeglut. freeglut keeps its own single window; this
// layer turns freeglut's keys into the toolkit's key codes (letters and digits
// as typed, Enter 13, Esc 27, Space 32, arrows 37-40; dispatched by
// platform/toolkit_keys.cpp) and adds a main loop that returns when the
// window is closed instead of ending the process.
#include "platform/toolkit.h"
#include "platform/x11/x11_calls.h"

#include <GL/freeglut.h>
#include <GL/glx.h>
#include <X11/Xlib.h>

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "platform/x11/glx_config.h"

namespace {

struct Toolkit {
    unsigned displayMode = TK_RGB | TK_DOUBLE | TK_DEPTH16;
    int x = 0, y = 0, width = 320, height = 200;
    bool glutStarted = false;
    int window = 0;
    TkReshapeCallback reshape = nullptr;
    void* reshapeData = nullptr;
    TkCallback idle = nullptr;
    void* idleData = nullptr;
    TkCallback display = nullptr;
    void* displayData = nullptr;
};

Toolkit toolkit;

unsigned glutModeFor(unsigned mode) {
    unsigned glutMode = GLUT_RGBA;
    glutMode |= (mode & TK_DOUBLE) ? GLUT_DOUBLE : GLUT_SINGLE;
    if (mode & TK_ACCUM) glutMode |= GLUT_ACCUM;
    if (mode & TK_ALPHA) glutMode |= GLUT_ALPHA;
    if (mode & TK_STENCIL) glutMode |= GLUT_STENCIL;
    if (mode & TK_DEPTH16) glutMode |= GLUT_DEPTH;
    return glutMode;
}

bool configFits(Display* display, unsigned mode) {
    const GlxConfigChoice choice = tkFreeglutConfig(display, DefaultScreen(display), mode);
    return choice.id != 0 && tkBuffersFitMode(choice.bits, mode);
}

void onKeyboard(unsigned char character, int, int) {
    int code = tkKeyCodeForCharacter(character);
    if (code >= 0 && tkDispatchKey(code) > 0) glutPostRedisplay();
}

void onSpecial(int key, int, int) {
    int code = -1;
    switch (key) {
        case GLUT_KEY_LEFT: code = TK_LEFT; break;
        case GLUT_KEY_UP: code = TK_UP; break;
        case GLUT_KEY_RIGHT: code = TK_RIGHT; break;
        case GLUT_KEY_DOWN: code = TK_DOWN; break;
        default: return;
    }
    if (tkDispatchKey(code) > 0) glutPostRedisplay();
}

void onReshape(int width, int height) {
    if (toolkit.reshape != nullptr) toolkit.reshape(toolkit.reshapeData, width, height);
}

void onIdle() {
    if (toolkit.idle != nullptr) toolkit.idle(toolkit.idleData);
}

void onDisplay() {
    if (toolkit.display != nullptr) toolkit.display(toolkit.displayData);
}

// The X server went away (killed, or the connection broke): Xlib cannot go
// on with this display, and nothing of the window or its context can be
// saved. One line says so and the process ends at once with status 1,
// without the exit handlers, which would talk to the lost server (or print
// Xlib's and the GL driver's own complaints about it).
int onDisplayLost(Display* display) {
    std::fprintf(stderr, "RC:Lost the connection to the X display \"%s\"\n", DisplayString(display));
    std::fflush(stderr);
    _exit(1);
}

void startGlut() {
    if (toolkit.glutStarted) return;
    int argc = 1;
    char name[] = "zarelloop";
    char* argv[] = {name, nullptr};
    glutInit(&argc, argv);
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_GLUTMAINLOOP_RETURNS);
    toolkit.glutStarted = true;
}

}  // namespace

void tkX11InitDisplayMode(unsigned mode) { toolkit.displayMode = mode; }

void tkX11InitPosition(int x, int y, int width, int height) {
    toolkit.x = x;
    toolkit.y = y;
    toolkit.width = width;
    toolkit.height = height;
}

int tkX11InitWindow(const char* title) {
    if (toolkit.window != 0) return 1;
    XSetIOErrorHandler(onDisplayLost);
    // A write to a server that has gone would end the process with SIGPIPE
    // before Xlib notices; ignored, the write fails and Xlib calls
    // onDisplayLost.
    std::signal(SIGPIPE, SIG_IGN);
    // freeglut ends the process when the display or the configuration it
    // asks for is missing, so check both first and fail with a message
    // instead; a configuration with too few depth or accumulation bits is
    // refused as well.
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        // The program draws on Wayland too: say so where neither is set, and
        // how to choose it where the X display named cannot be reached.
        const char* named = std::getenv("DISPLAY");
        if (named == nullptr || named[0] == '\0')
            std::fprintf(stderr,
                         "RC:Cannot open the X display \"%s\": neither DISPLAY (an X display) nor "
                         "WAYLAND_DISPLAY (a Wayland compositor) is set\n",
                         XDisplayName(nullptr));
        else
            std::fprintf(stderr,
                         "RC:Cannot open the X display \"%s\" (to draw on a Wayland compositor instead, "
                         "set WAYLAND_DISPLAY and unset DISPLAY, or set ZARELLOOP_PLATFORM=wayland)\n",
                         XDisplayName(nullptr));
        std::fflush(stderr);
        return 0;
    }
    int errorBase = 0, eventBase = 0;
    if (!glXQueryExtension(display, &errorBase, &eventBase) || !configFits(display, toolkit.displayMode)) {
        std::fprintf(stderr, "RC:Cannot create an OpenGL window with the required buffers\n");
        std::fflush(stderr);
        XCloseDisplay(display);
        return 0;
    }

    // The probe's connection stays open until freeglut has its own: were it
    // the server's only client, closing it first would make an X server that
    // resets with its last client (Xvfb does by default) refuse freeglut's
    // connection while it resets, and freeglut would end the process.
    startGlut();
    glutInitDisplayMode(glutModeFor(toolkit.displayMode));
    glutInitWindowPosition(toolkit.x, toolkit.y);
    glutInitWindowSize(toolkit.width, toolkit.height);
    toolkit.window = glutCreateWindow(title);
    XCloseDisplay(display);
    if (toolkit.window <= 0 || glXGetCurrentContext() == nullptr) {
        std::fprintf(stderr, "RC:Cannot create the window's rendering context\n");
        std::fflush(stderr);
        toolkit.window = 0;
        return 0;
    }
    glutKeyboardFunc(onKeyboard);
    glutSpecialFunc(onSpecial);
    glutReshapeFunc(onReshape);
    glutDisplayFunc(onDisplay);
    return 1;
}

void tkX11ReshapeFunc(TkReshapeCallback callback, void* data) {
    toolkit.reshape = callback;
    toolkit.reshapeData = data;
}

void tkX11IdleFunc(TkCallback callback, void* data) {
    toolkit.idle = callback;
    toolkit.idleData = data;
    if (toolkit.window != 0) glutIdleFunc(callback != nullptr ? onIdle : nullptr);
}

int tkX11Exec(TkCallback display, void* data) {
    toolkit.display = display;
    toolkit.displayData = data;
    if (toolkit.window == 0) return 1;
    glutIdleFunc(toolkit.idle != nullptr ? onIdle : nullptr);
    glutMainLoop();
    toolkit.window = 0;
    return 0;
}

void tkX11SwapBuffers() {
    if (toolkit.window != 0) glutSwapBuffers();
}

void tkX11ProcessEvents() {
    if (toolkit.window != 0) glutMainLoopEvent();
}

unsigned long tkX11GetNativeWindow() { return static_cast<unsigned long>(glXGetCurrentDrawable()); }

void* tkX11GetNativeDisplay() { return glXGetCurrentDisplay(); }
