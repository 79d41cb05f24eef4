// The Wayland implementation of the toolkit, window-system, message-box and
// frame-timing calls (platform/toolkit.h, window_system.h, message_box.h,
// frame_timing.h): platform/unix/window_dispatch.cpp hands each call here
// when the process draws on Wayland (platform/platform_choice.h).
#pragma once

#include "platform/frame_timing.h"
#include "platform/toolkit.h"
#include "platform/window_system.h"

// Toolkit calls: the display mode and position are only recorded for tkWaylandInitWindow, which
// opens the single window, and tkWaylandExec runs the main loop until that window is closed.
void tkWaylandInitDisplayMode(unsigned mode);
void tkWaylandInitPosition(int x, int y, int width, int height);
int tkWaylandInitWindow(const char* title);
void tkWaylandReshapeFunc(TkReshapeCallback callback, void* data);
void tkWaylandIdleFunc(TkCallback callback, void* data);
int tkWaylandExec(TkCallback display, void* data);
void tkWaylandSwapBuffers();
void tkWaylandProcessEvents();
unsigned long tkWaylandGetNativeWindow();
void* tkWaylandGetNativeDisplay();

// Window-system calls act on the toolkit's main window; while it is not open they do nothing or
// report 0 or false.
NativeWindow tkWaylandMainWindow();
bool tkWaylandWindowManagerRunning(const NativeWindow* native);
int tkWaylandGetWindowStyle(const NativeWindow* native, WindowStyle* style);
void tkWaylandSetWindowStyle(const NativeWindow* native, const WindowStyle* style);
int tkWaylandGetWindowRect(const NativeWindow* native, WindowRect* rect);
void tkWaylandShowMaximised(const NativeWindow* native);
void tkWaylandSetWindowRect(const NativeWindow* native, const WindowRect* rect);
void tkWaylandPresentBuffers(const NativeWindow* native);

// The owner window argument is ignored: the box takes the main window as its parent, returns 1
// once dismissed, and returns 0 when it cannot open.
int tkWaylandMessageBox(unsigned long ownerWindow, const char* title, const char* text);

SwapInterval tkWaylandSetSwapInterval(int interval);
bool tkWaylandDisplayReachable();
bool tkWaylandHoldDisplay();
