// Kelvards' Zarelloop: a roller-coaster ride for OpenGL.
#include <cstdio>

#include "app/app_context.h"
#include "app/command_line.h"
#include "app/frame_loop.h"

int main(int argc, char** argv) {
    switch (rcReadDemoArguments(argc, argv)) {
        case RC_DEMO_HELP: std::fputs(rcDemoHelpText().c_str(), stdout); return 0;
        case RC_DEMO_VERSION: std::fputs(rcDemoVersionText().c_str(), stdout); return 0;
        case RC_DEMO_RUN: break;
    }
    // Lives for the whole process: callbacks reach it through the pointer
    // they were registered with.
    static AppContext app;
    rcResetContext(&app);
    return rcMain(&app);
}
