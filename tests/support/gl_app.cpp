#include "tests/support/gl_app.h"

#include "app/app_context.h"
#include "app/frame_loop.h"
#include "app/keys.h"
#include "ride/coaster_state.h"
#include "tests/support/gl_test_support.h"

AppContext* glTestStartedApp() {
    static AppContext* app = [] {
        auto* a = new AppContext;
        rcResetContext(a);
        a->state.windowWidth = GL_TEST_WIDTH;
        a->state.windowHeight = GL_TEST_HEIGHT;
        rcInitTrack(&a->state);
        rcInit(a);
        rcRegisterKeys(a);
        return a;
    }();
    return app;
}
