#include "platform/wayland/key_code.h"

#include "platform/toolkit.h"

int tkWaylandKeyCode(xkb_keysym_t symbol, uint32_t character) {
    // The arrows type no character; the keypad's, with Num Lock off, are
    // arrows too.
    switch (symbol) {
        case XKB_KEY_Left: case XKB_KEY_KP_Left: return TK_LEFT;
        case XKB_KEY_Up: case XKB_KEY_KP_Up: return TK_UP;
        case XKB_KEY_Right: case XKB_KEY_KP_Right: return TK_RIGHT;
        case XKB_KEY_Down: case XKB_KEY_KP_Down: return TK_DOWN;
        case XKB_KEY_KP_Enter: return TK_RETURN;
        default: break;
    }
    // Everything else by what it types, as the X11 toolkit does.
    if (character == 0 || character >= 128) return -1;
    return tkKeyCodeForCharacter(static_cast<unsigned char>(character));
}
