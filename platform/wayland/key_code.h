// The toolkit's key code for a key as xkbcommon reads it on Wayland: the
// same codes as on X11 (platform/toolkit.h): letters and digits as typed,
// Enter 13, Esc 27, Space 32, the arrows (the keypad's too) 37-40; -1 for a
// key the program binds nothing to.
#pragma once

#include <xkbcommon/xkbcommon.h>

#include <cstdint>

// symbol and character are the key's after the modifiers held (Shift, Caps
// Lock, Num Lock) are applied; character is 0 where the key types none.
int tkWaylandKeyCode(xkb_keysym_t symbol, uint32_t character);
