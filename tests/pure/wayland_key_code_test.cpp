// The Wayland toolkit's key codes: the same contract as the X11 toolkit's,
// from the symbol and character xkbcommon gives after the modifiers held.
#include <gtest/gtest.h>

#include "platform/toolkit.h"
#include "platform/wayland/key_code.h"

TEST(WaylandKeyCode, SymbolsAndCharactersBecomeTheToolkitsCodes) {
    struct Case {
        const char* what;
        xkb_keysym_t symbol;
        uint32_t character;
        int code;
    };
    const Case cases[] = {
        {"t", XKB_KEY_t, 't', 't'},
        {"Shift+t", XKB_KEY_T, 'T', 'T'},
        {"Caps Lock+t", XKB_KEY_T, 'T', 'T'},
        {"Shift+1 types !, bound to nothing", XKB_KEY_exclam, '!', -1},
        {"digit", XKB_KEY_1, '1', '1'},
        {"Enter", XKB_KEY_Return, '\r', TK_RETURN},
        {"keypad Enter", XKB_KEY_KP_Enter, '\r', TK_RETURN},
        {"Esc", XKB_KEY_Escape, 27, TK_ESCAPE},
        {"Space", XKB_KEY_space, ' ', TK_SPACE},
        {"Left", XKB_KEY_Left, 0, TK_LEFT},
        {"Up", XKB_KEY_Up, 0, TK_UP},
        {"Right", XKB_KEY_Right, 0, TK_RIGHT},
        {"Down", XKB_KEY_Down, 0, TK_DOWN},
        {"keypad 4, Num Lock off", XKB_KEY_KP_Left, 0, TK_LEFT},
        {"keypad 8, Num Lock off", XKB_KEY_KP_Up, 0, TK_UP},
        {"keypad 6, Num Lock off", XKB_KEY_KP_Right, 0, TK_RIGHT},
        {"keypad 2, Num Lock off", XKB_KEY_KP_Down, 0, TK_DOWN},
        {"keypad 4, Num Lock on", XKB_KEY_KP_4, '4', '4'},
        {"keypad 5, Num Lock off", XKB_KEY_KP_Begin, 0, -1},
        // Characters whose codes equal the arrows' must not pass as arrows.
        {"%", XKB_KEY_percent, '%', -1},
        {"(", XKB_KEY_parenleft, '(', -1},
        {"Tab", XKB_KEY_Tab, '\t', -1},
        {"F5", XKB_KEY_F5, 0, -1},
        {"Shift alone", XKB_KEY_Shift_L, 0, -1},
        {"e acute", XKB_KEY_eacute, 0xe9, -1},
        {"a character past Latin-1", XKB_KEY_EuroSign, 0x20ac, -1},
        // 't' + 256 must not wrap round to 't'.
        {"a character whose low byte is t", 0x1000174, 0x174, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(tkWaylandKeyCode(c.symbol, c.character), c.code) << c.what;
}
