// The warning box on Windows: the system's own message box, owned by the
// program's window.
#include "platform/message_box.h"

#include "platform/win32/win32_window.h"

int tkMessageBox(unsigned long ownerWindow, const char* title, const char* text) {
    return MessageBoxA(tkWindowHandle(ownerWindow), text, title, MB_OK) != 0 ? 1 : 0;
}
