#include "app/full_screen.h"

#include "app/app_context.h"
#include "platform/gl.h"

// Full-screen mode is not written yet.
void rcToggleFullScreen(AppContext*) {}

void rcFullScreenLayout(AppContext*, int, int) {}

void rcClearSceneColour(const AppContext*) { glClear(GL_COLOR_BUFFER_BIT); }

void rcSceneOrigin(const AppContext*, int* x, int* y) {
    *x = 0;
    *y = 0;
}

bool rcFullScreenOwnsReshape(AppContext*, int, int) { return false; }
