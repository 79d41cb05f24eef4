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

// Registers every binding with the window toolkit, for the context given.
// From then on a key code reaches the context only through the toolkit: a
// real key press, or tkDispatchKey(code), which runs the same callbacks the
// same way (tests press keys with it). Registration lasts for the process,
// so register once per context.
//
// Three actions do more than set a value: Esc ends the program (rcQuit), F
// switches full-screen mode (rcToggleFullScreen), n and N switch single and
// double buffering and redirect drawing at once.
void rcRegisterKeys(AppContext* app);
