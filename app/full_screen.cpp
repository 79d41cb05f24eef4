#include "app/full_screen.h"

#include "app/app_context.h"

// Full-screen mode is not written yet.
void rcToggleFullScreen(AppContext*) {}

void rcFullScreenLayout(AppContext*, int, int) {}
