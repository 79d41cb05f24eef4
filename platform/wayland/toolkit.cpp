// The window toolkit on Wayland: one xdg-shell window with an EGL surface
// and a compatibility-profile GL context (platform/wayland/toplevel.h), its
// keys turned into the toolkit's key codes (the same as on X11: letters and
// digits as typed, Enter 13, Esc 27, Space 32, arrows 37-40) with the
// compositor's keymap and repeat, and a main loop in freeglut's manner: the
// idle callback whenever no event waits, the display callback after a key
// or a new size, the reshape callback with each new size from the
// compositor, and a return with 0 when the window is closed.
#include "platform/toolkit.h"
#include "platform/wayland/wayland_calls.h"

#include <EGL/egl.h>

#include <csignal>
#include <cstdio>
#include <string>

#include "platform/wayland/key_code.h"
#include "platform/wayland/toolkit_window.h"

namespace {

struct Toolkit {
    unsigned displayMode = TK_RGB | TK_DOUBLE | TK_DEPTH16;
    int width = 320, height = 200;
    // The drawing area's size as the program last heard it: at first the
    // size it asked for, which it lays itself out for before the main loop.
    WaylandSize told{320, 200};
    WaylandToplevel window;
    bool open = false;
    bool redisplay = false;
    TkReshapeCallback reshape = nullptr;
    void* reshapeData = nullptr;
    TkCallback idle = nullptr;
    void* idleData = nullptr;
    TkCallback display = nullptr;
    void* displayData = nullptr;
};

Toolkit toolkit;

// The keys that arrived for the window, dispatched; the size the
// compositor gave it, reported.
void deliverEvents() {
    WaylandConnection* c = toolkit.window.connection;
    while (!c->typing.keys.empty()) {
        const WaylandKeyPress press = c->typing.keys.front();
        c->typing.keys.pop_front();
        if (press.surface != toolkit.window.surface) continue;
        const int code = tkWaylandKeyCode(press.symbol, press.character);
        if (code >= 0 && tkDispatchKey(code) > 0) toolkit.redisplay = true;
    }
    while (!c->clicks.empty()) {
        tkWaylandFrameClick(&toolkit.window, c->clicks.front());
        c->clicks.pop_front();
    }
    // The first configure's size too, where the compositor chose one.
    if (tkWaylandNewSize(&toolkit.told, WaylandSize{toolkit.window.width, toolkit.window.height})) {
        if (toolkit.reshape != nullptr) toolkit.reshape(toolkit.reshapeData, toolkit.told.width, toolkit.told.height);
        toolkit.redisplay = true;
    }
}

}  // namespace

WaylandToplevel* tkWaylandMainToplevel() { return toolkit.open ? &toolkit.window : nullptr; }

void tkWaylandInitDisplayMode(unsigned mode) { toolkit.displayMode = mode; }

void tkWaylandInitPosition(int, int, int width, int height) {
    // A Wayland window does not choose where it goes: the compositor does.
    toolkit.width = width;
    toolkit.height = height;
    toolkit.told = WaylandSize{width, height};
}

int tkWaylandInitWindow(const char* title) {
    if (toolkit.open) return 1;
    // A write to a compositor that has gone would end the process with
    // SIGPIPE; ignored, the write fails and the connection reports it.
    std::signal(SIGPIPE, SIG_IGN);
    std::string error;
    WaylandConnection* c = tkWaylandConnect(&error);
    // EGL window surfaces are always double-buffered and have no
    // accumulation buffer: the program's antialiasing sums its passes in its
    // stand-in for one there.
    if (c == nullptr ||
        !tkWaylandOpenToplevel(c, title, toolkit.width, toolkit.height, nullptr,
                               (toolkit.displayMode & TK_FIXED_SIZE) != 0, &toolkit.window, &error)) {
        std::fprintf(stderr, "RC:%s\n", error.c_str());
        std::fflush(stderr);
        return 0;
    }
    if (!tkWaylandMakeCurrent(&toolkit.window)) {
        std::fprintf(stderr, "RC:Cannot create the window's rendering context\n");
        std::fflush(stderr);
        tkWaylandCloseToplevel(&toolkit.window);
        return 0;
    }
    // A swap must not wait for the compositor's next frame: a window it does
    // not show (hidden behind another in full screen) would stop the loop.
    eglSwapInterval(c->egl, 0);
    toolkit.open = true;
    return 1;
}

void tkWaylandReshapeFunc(TkReshapeCallback callback, void* data) {
    toolkit.reshape = callback;
    toolkit.reshapeData = data;
}

void tkWaylandIdleFunc(TkCallback callback, void* data) {
    toolkit.idle = callback;
    toolkit.idleData = data;
}

int tkWaylandExec(TkCallback display, void* data) {
    toolkit.display = display;
    toolkit.displayData = data;
    if (!toolkit.open) return 1;
    toolkit.redisplay = true;
    while (!toolkit.window.closeRequested) {
        const bool busy = toolkit.idle != nullptr || toolkit.redisplay;
        tkWaylandPump(toolkit.window.connection, busy ? 0 : -1);
        deliverEvents();
        if (toolkit.window.closeRequested) break;
        if (toolkit.redisplay && toolkit.display != nullptr) {
            toolkit.redisplay = false;
            toolkit.display(toolkit.displayData);
        }
        if (toolkit.idle != nullptr) toolkit.idle(toolkit.idleData);
    }
    tkWaylandCloseToplevel(&toolkit.window);
    toolkit.open = false;
    return 0;
}

void tkWaylandSwapBuffers() {
    if (toolkit.open) eglSwapBuffers(toolkit.window.connection->egl, toolkit.window.eglSurface);
}

void tkWaylandProcessEvents() {
    if (!toolkit.open) return;
    tkWaylandPump(toolkit.window.connection, 0);
    deliverEvents();
    if (toolkit.redisplay && toolkit.display != nullptr) {
        toolkit.redisplay = false;
        toolkit.display(toolkit.displayData);
    }
}

unsigned long tkWaylandGetNativeWindow() {
    return toolkit.open ? reinterpret_cast<unsigned long>(toolkit.window.surface) : 0;
}

void* tkWaylandGetNativeDisplay() { return toolkit.open ? toolkit.window.connection->display : nullptr; }
