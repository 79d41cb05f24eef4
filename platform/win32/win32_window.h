// What the Windows implementation's files share about the toolkit's window.
#pragma once

#include "platform/gl.h"

// The window handle the toolkit's callers carry as an unsigned long: window
// handles are 32-bit values on 64-bit Windows too, sign-extended when they
// become handles again.
inline HWND tkWindowHandle(unsigned long window) {
    return static_cast<HWND>(LongToHandle(static_cast<LONG>(window)));
}
inline unsigned long tkWindowNumber(HWND window) { return static_cast<unsigned long>(HandleToULong(window)); }

