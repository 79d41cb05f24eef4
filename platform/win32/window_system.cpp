// Full-screen mode's window-system calls on Windows: the window style for
// the frame, the system's maximise and restore, and SwapBuffers. Windows
// carries every request out before the call returns.
#include "platform/window_system.h"

#include "platform/toolkit.h"
#include "platform/win32/win32_window.h"

namespace {

// The frame's parts: caption, sizing border, system menu and the boxes.
const LONG kFramedStyle = WS_OVERLAPPEDWINDOW;

HWND handleOf(const NativeWindow* native) { return tkWindowHandle(native->window); }

bool usable(const NativeWindow* native) { return native->window != 0 && IsWindow(handleOf(native)); }

}  // namespace

NativeWindow tkMainWindow() { return NativeWindow{tkGetNativeDisplay(), tkGetNativeWindow()}; }

// Windows is its own window manager.
bool tkWindowManagerRunning(const NativeWindow* native) { return usable(native); }

int tkGetWindowStyle(const NativeWindow* native, WindowStyle* style) {
    style->framed = 1;
    style->maximised = 0;
    if (!usable(native)) return 0;
    const LONG current = GetWindowLongA(handleOf(native), GWL_STYLE);
    style->framed = (current & WS_CAPTION) == WS_CAPTION ? 1 : 0;
    style->maximised = IsZoomed(handleOf(native)) ? 1 : 0;
    return 1;
}

void tkSetWindowStyle(const NativeWindow* native, const WindowStyle* style) {
    if (!usable(native)) return;
    HWND window = handleOf(native);
    const LONG current = GetWindowLongA(window, GWL_STYLE);
    const LONG wanted = style->framed ? (current | kFramedStyle) : (current & ~kFramedStyle);
    if (wanted != current) {
        SetWindowLongA(window, GWL_STYLE, wanted);
        // The outer rectangle stays; the frame is drawn again or taken away.
        SetWindowPos(window, nullptr, 0, 0, 0, 0,
                     SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    const bool maximised = IsZoomed(window) != FALSE;
    if (maximised != (style->maximised != 0)) ShowWindow(window, style->maximised ? SW_MAXIMIZE : SW_RESTORE);
}

int tkGetWindowRect(const NativeWindow* native, WindowRect* rect) {
    if (!usable(native)) return 0;
    HWND window = handleOf(native);
    RECT client{};
    POINT origin{0, 0};
    if (!GetClientRect(window, &client) || !ClientToScreen(window, &origin)) return 0;
    rect->left = origin.x;
    rect->top = origin.y;
    rect->right = origin.x + (client.right - client.left);
    rect->bottom = origin.y + (client.bottom - client.top);
    return 1;
}

void tkShowMaximised(const NativeWindow* native) {
    if (!usable(native)) return;
    ShowWindow(handleOf(native), SW_MAXIMIZE);
    SetForegroundWindow(handleOf(native));
}

void tkSetWindowRect(const NativeWindow* native, const WindowRect* rect) {
    if (!usable(native)) return;
    if (rect->right <= rect->left || rect->bottom <= rect->top) return;
    HWND window = handleOf(native);
    // The outer rectangle whose drawing area is the one asked for, with the
    // frame the window has now.
    RECT outer{rect->left, rect->top, rect->right, rect->bottom};
    AdjustWindowRectEx(&outer, static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongA(window, GWL_EXSTYLE)));
    SetWindowPos(window, HWND_TOP, outer.left, outer.top, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_SHOWWINDOW | SWP_FRAMECHANGED);
}

void tkPresentBuffers(const NativeWindow* native) {
    if (native->display != nullptr) SwapBuffers(static_cast<HDC>(native->display));
}
