// The toolkit, window-system, message-box and frame-timing calls of a Unix
// build, each handed to the X11 or the Wayland implementation: the one the
// environment chooses (platform/platform_choice.h) or the one the program
// named. A ZARELLOOP_PLATFORM that names neither makes opening the window
// fail with a message; every other call then goes to X11, which has no
// window to act on.
#include "platform/frame_timing.h"
#include "platform/message_box.h"
#include "platform/platform_choice.h"
#include "platform/toolkit.h"
#include "platform/wayland/wayland_calls.h"
#include "platform/window_system.h"
#include "platform/x11/x11_calls.h"

#include <cstdio>
#include <cstdlib>

namespace {

// made records whether the platform has been fixed; until then platform holds X11 only as its
// initial value.
struct Choice {
    bool made = false;
    TkPlatform platform = TK_PLATFORM_X11;
};

Choice choice;

// Every dispatching call goes through tkChosenPlatform, so whichever toolkit call comes first
// fixes the choice from the environment. TK_PLATFORM_UNKNOWN is not Wayland, so those calls go to
// X11.
bool wayland() { return tkChosenPlatform() == TK_PLATFORM_WAYLAND; }

}  // namespace

// The environment is read once; later changes to it are not seen.
TkPlatform tkChosenPlatform() {
    if (!choice.made) {
        choice.platform = tkPlatformFromEnvironment();
        choice.made = true;
    }
    return choice.platform;
}

// Overrides any earlier choice and marks it made. Calls made before it went to the platform chosen
// then, and calls after it go to this one.
void tkUsePlatform(TkPlatform platform) {
    choice.platform = platform;
    choice.made = true;
}

void tkInitDisplayMode(unsigned mode) { wayland() ? tkWaylandInitDisplayMode(mode) : tkX11InitDisplayMode(mode); }

void tkInitPosition(int x, int y, int width, int height) {
    wayland() ? tkWaylandInitPosition(x, y, width, height) : tkX11InitPosition(x, y, width, height);
}

int tkInitWindow(const char* title) {
    // tkInitWindow is the only call that tests for the unknown platform; all the others fall
    // through to X11.
    if (tkChosenPlatform() == TK_PLATFORM_UNKNOWN) {
        // The name is read again from the environment for the message, which goes out with its
        // prefix and a line end and is flushed at once, before the caller acts on the 0.
        std::fprintf(stderr, "RC:%s\n", tkUnknownPlatformMessage(std::getenv("ZARELLOOP_PLATFORM")).c_str());
        std::fflush(stderr);
        return 0;
    }
    // Each dispatching function forwards its arguments unchanged and returns the chosen
    // implementation's result.
    return wayland() ? tkWaylandInitWindow(title) : tkX11InitWindow(title);
}

void tkReshapeFunc(TkReshapeCallback callback, void* data) {
    wayland() ? tkWaylandReshapeFunc(callback, data) : tkX11ReshapeFunc(callback, data);
}

void tkIdleFunc(TkCallback callback, void* data) {
    wayland() ? tkWaylandIdleFunc(callback, data) : tkX11IdleFunc(callback, data);
}

int tkExec(TkCallback display, void* data) { return wayland() ? tkWaylandExec(display, data) : tkX11Exec(display, data); }

void tkSwapBuffers() { wayland() ? tkWaylandSwapBuffers() : tkX11SwapBuffers(); }

void tkProcessEvents() { wayland() ? tkWaylandProcessEvents() : tkX11ProcessEvents(); }

unsigned long tkGetNativeWindow() { return wayland() ? tkWaylandGetNativeWindow() : tkX11GetNativeWindow(); }

void* tkGetNativeDisplay() { return wayland() ? tkWaylandGetNativeDisplay() : tkX11GetNativeDisplay(); }

NativeWindow tkMainWindow() { return wayland() ? tkWaylandMainWindow() : tkX11MainWindow(); }

bool tkWindowManagerRunning(const NativeWindow* native) {
    return wayland() ? tkWaylandWindowManagerRunning(native) : tkX11WindowManagerRunning(native);
}

int tkGetWindowStyle(const NativeWindow* native, WindowStyle* style) {
    return wayland() ? tkWaylandGetWindowStyle(native, style) : tkX11GetWindowStyle(native, style);
}

void tkSetWindowStyle(const NativeWindow* native, const WindowStyle* style) {
    wayland() ? tkWaylandSetWindowStyle(native, style) : tkX11SetWindowStyle(native, style);
}

int tkGetWindowRect(const NativeWindow* native, WindowRect* rect) {
    return wayland() ? tkWaylandGetWindowRect(native, rect) : tkX11GetWindowRect(native, rect);
}

void tkShowMaximised(const NativeWindow* native) {
    wayland() ? tkWaylandShowMaximised(native) : tkX11ShowMaximised(native);
}

void tkSetWindowRect(const NativeWindow* native, const WindowRect* rect) {
    wayland() ? tkWaylandSetWindowRect(native, rect) : tkX11SetWindowRect(native, rect);
}

void tkPresentBuffers(const NativeWindow* native) {
    wayland() ? tkWaylandPresentBuffers(native) : tkX11PresentBuffers(native);
}

// The box goes to the same platform as the window, so ownerWindow is read as that platform's
// window id.
int tkMessageBox(unsigned long ownerWindow, const char* title, const char* text) {
    return wayland() ? tkWaylandMessageBox(ownerWindow, title, text) : tkX11MessageBox(ownerWindow, title, text);
}

SwapInterval tkSetSwapInterval(int interval) {
    return wayland() ? tkWaylandSetSwapInterval(interval) : tkX11SetSwapInterval(interval);
}

bool tkDisplayReachable() { return wayland() ? tkWaylandDisplayReachable() : tkX11DisplayReachable(); }

// The display that is held, like the one tkDisplayReachable tests, belongs to whichever platform
// is chosen when it is called.
bool tkHoldDisplay() { return wayland() ? tkWaylandHoldDisplay() : tkX11HoldDisplay(); }
