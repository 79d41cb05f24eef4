// The window toolkit on Windows: a window class and one window with a pixel
// format the toolkit chooses itself, a WGL context, keys turned into the
// same key codes as on X11 (letters and digits as typed from WM_CHAR; Enter
// 13, Esc 27, Space 32 and arrows 37-40 from WM_KEYDOWN) and a message loop that runs the
// idle callback whenever no message waits and returns when the window is
// closed.
#include "platform/toolkit.h"

#include <cstdio>
#include <vector>

#include "platform/gl.h"
#include "platform/win32/pixel_format.h"
#include "platform/win32/win32_window.h"

namespace {

const char* const kWindowClassName = "Zarelloop";

struct Toolkit {
    unsigned displayMode = TK_RGB | TK_DOUBLE | TK_DEPTH16;
    int x = 0, y = 0, width = 320, height = 200;
    HWND window = nullptr;
    HDC dc = nullptr;
    HGLRC context = nullptr;
    bool closed = false;
    bool redisplay = false;
    // Size reports: Windows sends WM_SIZE from inside the calls that change
    // the window, so the toolkit keeps the latest size and reports it from
    // its loop, as freeglut does on X11, and only when it changed.
    bool sizePending = false;
    int pendingWidth = 0, pendingHeight = 0;
    int reportedWidth = -1, reportedHeight = -1;
    TkReshapeCallback reshape = nullptr;
    void* reshapeData = nullptr;
    TkCallback idle = nullptr;
    void* idleData = nullptr;
    TkCallback display = nullptr;
    void* displayData = nullptr;
};

Toolkit toolkit;

void fail(const char* message) {
    std::fputs(message, stderr);
    std::fflush(stderr);
}

// The key codes that arrive as WM_KEYDOWN; their WM_CHAR twins are dropped.
int codeForVirtualKey(WPARAM key) {
    switch (key) {
        case VK_LEFT: return TK_LEFT;
        case VK_UP: return TK_UP;
        case VK_RIGHT: return TK_RIGHT;
        case VK_DOWN: return TK_DOWN;
        case VK_RETURN: return TK_RETURN;
        case VK_ESCAPE: return TK_ESCAPE;
        case VK_SPACE: return TK_SPACE;
        default: return -1;
    }
}

void pressKey(int code) {
    if (code >= 0 && tkDispatchKey(code) > 0) toolkit.redisplay = true;
}

void releaseWindow() {
    if (toolkit.context != nullptr) {
        wglMakeCurrent(nullptr, nullptr);
        wglDeleteContext(toolkit.context);
    }
    if (toolkit.dc != nullptr) ReleaseDC(toolkit.window, toolkit.dc);
    toolkit.context = nullptr;
    toolkit.dc = nullptr;
}

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_KEYDOWN:
            pressKey(codeForVirtualKey(wParam));
            return 0;
        case WM_CHAR: {
            const unsigned char character = static_cast<unsigned char>(wParam);
            // Enter (and Ctrl+Enter's line feed), Esc and Space came as WM_KEYDOWN.
            if (character == '\r' || character == '\n' || character == 27 || character == ' ') return 0;
            pressKey(tkKeyCodeForCharacter(character));
            return 0;
        }
        case WM_SIZE:
            // A minimised window has no drawing area to report.
            if (wParam != SIZE_MINIMIZED) {
                toolkit.sizePending = true;
                toolkit.pendingWidth = LOWORD(lParam);
                toolkit.pendingHeight = HIWORD(lParam);
            }
            return 0;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            BeginPaint(window, &paint);
            EndPaint(window, &paint);
            toolkit.redisplay = true;
            return 0;
        }
        case WM_ERASEBKGND:
            // The frame paints every pixel; erasing would only flicker.
            return 1;
        case WM_CLOSE:
            releaseWindow();
            DestroyWindow(window);
            return 0;
        case WM_DESTROY:
            toolkit.closed = true;
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcA(window, message, wParam, lParam);
    }
}

void reportSize() {
    if (!toolkit.sizePending) return;
    toolkit.sizePending = false;
    if (toolkit.pendingWidth == toolkit.reportedWidth && toolkit.pendingHeight == toolkit.reportedHeight) return;
    toolkit.reportedWidth = toolkit.pendingWidth;
    toolkit.reportedHeight = toolkit.pendingHeight;
    if (toolkit.reshape != nullptr) toolkit.reshape(toolkit.reshapeData, toolkit.reportedWidth, toolkit.reportedHeight);
}

// Dispatches every waiting message; false once the loop should end.
bool dispatchMessages() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) return false;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return !toolkit.closed;
}

PixelFormatInfo describe(HDC dc, int index) {
    PIXELFORMATDESCRIPTOR descriptor{};
    PixelFormatInfo info{};
    info.index = index;
    if (!DescribePixelFormat(dc, index, sizeof(descriptor), &descriptor)) return info;
    info.window = (descriptor.dwFlags & PFD_DRAW_TO_WINDOW) != 0;
    info.openGL = (descriptor.dwFlags & PFD_SUPPORT_OPENGL) != 0;
    info.rgba = descriptor.iPixelType == PFD_TYPE_RGBA;
    info.doubleBuffer = (descriptor.dwFlags & PFD_DOUBLEBUFFER) != 0;
    info.generic = (descriptor.dwFlags & PFD_GENERIC_FORMAT) != 0 && !(descriptor.dwFlags & PFD_GENERIC_ACCELERATED);
    info.colourBits = descriptor.cColorBits;
    info.alphaBits = descriptor.cAlphaBits;
    info.depthBits = descriptor.cDepthBits;
    info.stencilBits = descriptor.cStencilBits;
    info.accumBits = descriptor.cAccumRedBits + descriptor.cAccumGreenBits + descriptor.cAccumBlueBits;
    info.accumAlphaBits = descriptor.cAccumAlphaBits;
    info.auxBuffers = descriptor.cAuxBuffers;
    return info;
}

// Sets the best listed format with the mode's buffers; false when there is none.
bool setPixelFormat(HDC dc, unsigned mode) {
    const int count = DescribePixelFormat(dc, 1, sizeof(PIXELFORMATDESCRIPTOR), nullptr);
    std::vector<PixelFormatInfo> formats;
    for (int index = 1; index <= count; ++index) formats.push_back(describe(dc, index));
    const int chosen = tkChoosePixelFormat(formats.data(), static_cast<int>(formats.size()), mode);
    if (chosen == 0) return false;
    PIXELFORMATDESCRIPTOR descriptor{};
    DescribePixelFormat(dc, chosen, sizeof(descriptor), &descriptor);
    return SetPixelFormat(dc, chosen, &descriptor) != FALSE;
}

bool registerWindowClass(HINSTANCE instance) {
    WNDCLASSA windowClass{};
    if (GetClassInfoA(instance, kWindowClassName, &windowClass)) return true;
    windowClass.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = windowProcedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIcon(nullptr, IDI_APPLICATION);
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kWindowClassName;
    return RegisterClassA(&windowClass) != 0;
}

}  // namespace

void tkInitDisplayMode(unsigned mode) { toolkit.displayMode = mode; }

void tkInitPosition(int x, int y, int width, int height) {
    toolkit.x = x;
    toolkit.y = y;
    toolkit.width = width;
    toolkit.height = height;
}

int tkInitWindow(const char* title) {
    if (toolkit.window != nullptr) return 1;
    HINSTANCE instance = GetModuleHandleA(nullptr);
    if (!registerWindowClass(instance)) {
        fail("RC:Cannot register the window class\n");
        return 0;
    }
    // The window's outer rectangle starts at the position; its drawing area
    // has the size asked for.
    const DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
    RECT rect{toolkit.x, toolkit.y, toolkit.x + toolkit.width, toolkit.y + toolkit.height};
    AdjustWindowRect(&rect, style, FALSE);
    toolkit.closed = false;
    toolkit.window = CreateWindowA(kWindowClassName, title, style, toolkit.x, toolkit.y, rect.right - rect.left,
                                   rect.bottom - rect.top, nullptr, nullptr, instance, nullptr);
    if (toolkit.window == nullptr) {
        fail("RC:Cannot create the window\n");
        return 0;
    }
    toolkit.dc = GetDC(toolkit.window);
    if (toolkit.dc == nullptr || !setPixelFormat(toolkit.dc, toolkit.displayMode)) {
        fail("RC:Cannot create an OpenGL window with the required buffers\n");
        releaseWindow();
        DestroyWindow(toolkit.window);
        toolkit.window = nullptr;
        return 0;
    }
    toolkit.context = wglCreateContext(toolkit.dc);
    if (toolkit.context == nullptr || !wglMakeCurrent(toolkit.dc, toolkit.context)) {
        fail("RC:Cannot create the window's rendering context\n");
        releaseWindow();
        DestroyWindow(toolkit.window);
        toolkit.window = nullptr;
        return 0;
    }
    ShowWindow(toolkit.window, SW_SHOWNORMAL);
    UpdateWindow(toolkit.window);
    return 1;
}

void tkReshapeFunc(TkReshapeCallback callback, void* data) {
    toolkit.reshape = callback;
    toolkit.reshapeData = data;
}

void tkIdleFunc(TkCallback callback, void* data) {
    toolkit.idle = callback;
    toolkit.idleData = data;
}

int tkExec(TkCallback display, void* data) {
    toolkit.display = display;
    toolkit.displayData = data;
    if (toolkit.window == nullptr) return 1;
    while (dispatchMessages()) {
        reportSize();
        if (toolkit.redisplay) {
            toolkit.redisplay = false;
            if (toolkit.display != nullptr) toolkit.display(toolkit.displayData);
        }
        if (toolkit.idle != nullptr)
            toolkit.idle(toolkit.idleData);
        else if (!toolkit.redisplay)
            WaitMessage();
    }
    toolkit.window = nullptr;
    return 0;
}

void tkSwapBuffers() {
    if (toolkit.dc != nullptr) SwapBuffers(toolkit.dc);
}

void tkProcessEvents() {
    if (toolkit.window == nullptr) return;
    dispatchMessages();
    reportSize();
}

unsigned long tkGetNativeWindow() { return tkWindowNumber(toolkit.window); }

void* tkGetNativeDisplay() { return toolkit.dc; }
