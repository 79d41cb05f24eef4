// The X11 implementation of the toolkit, window-system, message-box and
// frame-timing calls (platform/toolkit.h, window_system.h, message_box.h,
// frame_timing.h): platform/unix/window_dispatch.cpp hands each call here
// when the process draws on X11 (platform/platform_choice.h).
#pragma once

#include "platform/frame_timing.h"
#include "platform/toolkit.h"
#include "platform/window_system.h"

void tkX11InitDisplayMode(unsigned mode);
void tkX11InitPosition(int x, int y, int width, int height);
int tkX11InitWindow(const char* title);
void tkX11ReshapeFunc(TkReshapeCallback callback, void* data);
void tkX11IdleFunc(TkCallback callback, void* data);
int tkX11Exec(TkCallback display, void* data);
void tkX11SwapBuffers();
void tkX11ProcessEvents();
unsigned long tkX11GetNativeWindow();
void* tkX11GetNativeDisplay();

NativeWindow tkX11MainWindow();
bool tkX11WindowManagerRunning(const NativeWindow* native);
int tkX11GetWindowStyle(const NativeWindow* native, WindowStyle* style);
void tkX11SetWindowStyle(const NativeWindow* native, const WindowStyle* style);
int tkX11GetWindowRect(const NativeWindow* native, WindowRect* rect);
void tkX11ShowMaximised(const NativeWindow* native);
void tkX11SetWindowRect(const NativeWindow* native, const WindowRect* rect);
void tkX11PresentBuffers(const NativeWindow* native);

int tkX11MessageBox(unsigned long ownerWindow, const char* title, const char* text);

SwapInterval tkX11SetSwapInterval(int interval);
bool tkX11DisplayReachable();
bool tkX11HoldDisplay();
