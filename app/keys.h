// The keyboard commands: a table of key codes and the small actions they run.
#pragma once

struct AppContext;

typedef void (*RcKeyAction)(AppContext* app);

struct KeyBinding {
    int code;
    RcKeyAction action;
};

// Every binding in registration order.
extern const KeyBinding rcKeyTable[];
extern const int rcKeyTableSize;

// Registers every binding with the window toolkit.
void rcRegisterKeys(AppContext* app);
// Runs the actions bound to a code as a key press would; returns how many ran.
int rcPressKey(AppContext* app, int code);

// The three actions that do more than set a value: Esc ends the program, F
// switches full-screen mode, n and N switch single and double buffering and
// redirect drawing at once.
[[noreturn]] void rcKeyQuit(AppContext* app);
void rcKeyToggleFullScreen(AppContext* app);
void rcKeyToggleDoubleBuffer(AppContext* app);
