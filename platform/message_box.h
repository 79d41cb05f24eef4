// A modal message box with an OK button, owned by the program's window.
#pragma once

// Shows the box and returns when the user dismisses it (OK, Enter, Esc or
// the window manager's close). The text's '\n' are line breaks. Returns 0
// when no box could be shown.
int tkMessageBox(unsigned long ownerWindow, const char* title, const char* text);
