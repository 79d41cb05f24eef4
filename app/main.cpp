// Kelvards' Zarelloop: a roller-coaster ride for OpenGL.
#include "app/app_context.h"
#include "app/frame_loop.h"

int main() {
    // Lives for the whole process: callbacks reach it through the pointer
    // they were registered with.
    static AppContext app;
    rcResetContext(&app);
    return rcMain(&app);
}
