// Full-screen mode's window-system calls over Xlib. Under a window manager
// the frame goes through the Motif hints and the maximised state through the
// EWMH _NET_WM_STATE messages; without one nobody draws a frame, so the
// program moves and sizes the window itself and records the maximised state
// in _NET_WM_STATE, where a later reader finds it.
#include "platform/window_system.h"
#include "platform/x11/x11_calls.h"

#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <thread>
#include <vector>

#include "platform/toolkit.h"

namespace {

// The Motif hints property: flags, functions, decorations, input mode, status.
const long kMotifHintsDecorations = 1L << 1;
const int kMotifHintsLength = 5;

// _NET_WM_STATE client message actions.
const long kNetWmStateRemove = 0;
const long kNetWmStateAdd = 1;

// How long a window manager is given to carry out a request.
const double kSettleTimeoutSeconds = 1.0;

Display* displayOf(const NativeWindow* native) { return static_cast<Display*>(native->display); }

Atom atom(Display* display, const char* name) { return XInternAtom(display, name, False); }

bool errorSeen = false;

int recordError(Display*, XErrorEvent*) {
    errorSeen = true;
    return 0;
}

// Runs calls that may name a window that no longer exists, with X errors
// caught instead of ending the process; true when none came.
template <typename Calls>
bool withErrorsCaught(Display* display, Calls calls) {
    XSync(display, False);
    errorSeen = false;
    XErrorHandler previous = XSetErrorHandler(recordError);
    calls();
    XSync(display, False);
    XSetErrorHandler(previous);
    return !errorSeen;
}

// One property as an array of 32-bit items (longs in Xlib); empty when absent.
std::vector<long> readProperty(Display* display, Window window, Atom property, Atom type) {
    std::vector<long> values;
    Atom actualType = None;
    int actualFormat = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, property, 0, 1024, False, type, &actualType, &actualFormat, &count,
                           &remaining, &data) == Success &&
        data != nullptr) {
        if (actualType == type && actualFormat == 32) {
            const long* items = reinterpret_cast<const long*>(data);
            values.assign(items, items + count);
        }
        XFree(data);
    }
    return values;
}

bool contains(const std::vector<long>& values, long value) {
    for (long v : values)
        if (v == value) return true;
    return false;
}

void writeMotifDecorations(Display* display, Window window, bool framed) {
    long hints[kMotifHintsLength] = {kMotifHintsDecorations, 0, framed ? 1 : 0, 0, 0};
    Atom motif = atom(display, "_MOTIF_WM_HINTS");
    XChangeProperty(display, window, motif, motif, 32, PropModeReplace, reinterpret_cast<unsigned char*>(hints),
                    kMotifHintsLength);
}

// Without a window manager the program keeps _NET_WM_STATE itself.
void writeMaximisedState(Display* display, Window window, bool maximised) {
    Atom state = atom(display, "_NET_WM_STATE");
    long vertical = static_cast<long>(atom(display, "_NET_WM_STATE_MAXIMIZED_VERT"));
    long horizontal = static_cast<long>(atom(display, "_NET_WM_STATE_MAXIMIZED_HORZ"));
    std::vector<long> kept;
    for (long value : readProperty(display, window, state, XA_ATOM))
        if (value != vertical && value != horizontal) kept.push_back(value);
    if (maximised) {
        kept.push_back(vertical);
        kept.push_back(horizontal);
    }
    XChangeProperty(display, window, state, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(kept.data()), static_cast<int>(kept.size()));
}

// Under a window manager a mapped window asks for a state change with a
// client message to the root.
void requestMaximisedState(Display* display, Window window, bool maximised) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = atom(display, "_NET_WM_STATE");
    event.xclient.format = 32;
    event.xclient.data.l[0] = maximised ? kNetWmStateAdd : kNetWmStateRemove;
    event.xclient.data.l[1] = static_cast<long>(atom(display, "_NET_WM_STATE_MAXIMIZED_VERT"));
    event.xclient.data.l[2] = static_cast<long>(atom(display, "_NET_WM_STATE_MAXIMIZED_HORZ"));
    event.xclient.data.l[3] = 1;  // a normal application
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

bool sameRect(const WindowRect& a, const WindowRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Waits until the window manager has moved the window away from `before`
// (or to `target` when given) and the rectangle holds still.
void waitForWindowManager(const NativeWindow* native, const WindowRect& before, const WindowRect* target) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kSettleTimeoutSeconds));
    WindowRect previous = before;
    while (Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        WindowRect now{};
        if (!tkX11GetWindowRect(native, &now)) return;
        bool arrived = target != nullptr ? sameRect(now, *target) : !sameRect(now, before);
        if (arrived && sameRect(now, previous)) return;
        previous = now;
    }
}

}  // namespace

NativeWindow tkX11MainWindow() { return NativeWindow{tkX11GetNativeDisplay(), tkX11GetNativeWindow()}; }

bool tkX11WindowManagerRunning(const NativeWindow* native) {
    Display* display = displayOf(native);
    if (display == nullptr) return false;
    Atom check = atom(display, "_NET_SUPPORTING_WM_CHECK");
    std::vector<long> named = readProperty(display, DefaultRootWindow(display), check, XA_WINDOW);
    if (named.empty()) return false;
    // A window manager that ended leaves the root's property behind; its own
    // check window, which names itself, is gone then.
    std::vector<long> self;
    bool alive = withErrorsCaught(display, [&] { self = readProperty(display, named[0], check, XA_WINDOW); });
    return alive && !self.empty() && self[0] == named[0];
}

int tkX11GetWindowStyle(const NativeWindow* native, WindowStyle* style) {
    style->framed = 1;
    style->maximised = 0;
    Display* display = displayOf(native);
    if (display == nullptr || native->window == 0) return 0;
    Atom motif = atom(display, "_MOTIF_WM_HINTS");
    std::vector<long> hints = readProperty(display, native->window, motif, motif);
    if (hints.size() >= 3 && (hints[0] & kMotifHintsDecorations) && hints[2] == 0) style->framed = 0;
    std::vector<long> states = readProperty(display, native->window, atom(display, "_NET_WM_STATE"), XA_ATOM);
    style->maximised = contains(states, static_cast<long>(atom(display, "_NET_WM_STATE_MAXIMIZED_VERT"))) &&
                       contains(states, static_cast<long>(atom(display, "_NET_WM_STATE_MAXIMIZED_HORZ")));
    return 1;
}

void tkX11SetWindowStyle(const NativeWindow* native, const WindowStyle* style) {
    Display* display = displayOf(native);
    if (display == nullptr || native->window == 0) return;
    writeMotifDecorations(display, native->window, style->framed != 0);
    if (tkX11WindowManagerRunning(native))
        requestMaximisedState(display, native->window, style->maximised != 0);
    else
        writeMaximisedState(display, native->window, style->maximised != 0);
    XSync(display, False);
}

int tkX11GetWindowRect(const NativeWindow* native, WindowRect* rect) {
    Display* display = displayOf(native);
    if (display == nullptr || native->window == 0) return 0;
    Window root = None, child = None;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    if (!XGetGeometry(display, native->window, &root, &x, &y, &width, &height, &border, &depth)) return 0;
    if (!XTranslateCoordinates(display, native->window, root, 0, 0, &x, &y, &child)) return 0;
    rect->left = x;
    rect->top = y;
    rect->right = x + static_cast<int>(width);
    rect->bottom = y + static_cast<int>(height);
    return 1;
}

void tkX11ShowMaximised(const NativeWindow* native) {
    Display* display = displayOf(native);
    if (display == nullptr || native->window == 0) return;
    WindowRect before{};
    tkX11GetWindowRect(native, &before);
    if (tkX11WindowManagerRunning(native)) {
        requestMaximisedState(display, native->window, true);
        XMapRaised(display, native->window);
        XSync(display, False);
        waitForWindowManager(native, before, nullptr);
        return;
    }
    // No window manager: the window takes the whole screen itself. The
    // server carries the request out before XSync returns.
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, native->window, &attributes)) return;
    XMoveResizeWindow(display, native->window, 0, 0, static_cast<unsigned>(WidthOfScreen(attributes.screen)),
                      static_cast<unsigned>(HeightOfScreen(attributes.screen)));
    writeMaximisedState(display, native->window, true);
    XMapRaised(display, native->window);
    XSync(display, False);
}

void tkX11SetWindowRect(const NativeWindow* native, const WindowRect* rect) {
    Display* display = displayOf(native);
    if (display == nullptr || native->window == 0) return;
    int width = rect->right - rect->left;
    int height = rect->bottom - rect->top;
    if (width <= 0 || height <= 0) return;
    bool managed = tkX11WindowManagerRunning(native);
    if (managed) {
        // Static gravity: the position is the drawing area's, not the frame's.
        XSizeHints* hints = XAllocSizeHints();
        if (hints != nullptr) {
            long supplied = 0;
            XGetWMNormalHints(display, native->window, hints, &supplied);
            hints->flags |= PWinGravity | USPosition | USSize;
            hints->win_gravity = StaticGravity;
            XSetWMNormalHints(display, native->window, hints);
            XFree(hints);
        }
    }
    WindowRect before{};
    tkX11GetWindowRect(native, &before);
    XMoveResizeWindow(display, native->window, rect->left, rect->top, static_cast<unsigned>(width),
                      static_cast<unsigned>(height));
    XMapRaised(display, native->window);
    XSync(display, False);
    if (managed) waitForWindowManager(native, before, rect);
}

void tkX11PresentBuffers(const NativeWindow* native) {
    Display* display = displayOf(native);
    if (display == nullptr || native->window == 0) return;
    glXSwapBuffers(display, native->window);
}
