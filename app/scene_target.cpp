#include "app/scene_target.h"

#include "app/app_context.h"

SceneRect rcSceneRect(const AppContext* app) {
    const FullScreenState* fs = &app->fullScreen;
    // A resize by someone else brings the normal layout back while full-screen
    // mode stays on: the letterbox alone decides.
    const int32_t letterbox = (fs->fullScreen && fs->letterbox) ? 1 : 0;
    return SceneRect{0, letterbox ? fs->bandHeight : 0, app->state.windowWidth, app->state.windowHeight, letterbox};
}

GLenum rcSceneBuffer(const DisplayOptions* options) { return options->doubleBuffer ? GL_BACK : GL_FRONT; }

void rcSelectSceneBuffer(const DisplayOptions* options) { glDrawBuffer(rcSceneBuffer(options)); }

void rcClearScene(const SceneRect* scene, GLbitfield mask) {
    if (!scene->betweenBands) {
        glClear(mask);
        return;
    }
    glScissor(scene->x, scene->y, scene->width, scene->height);
    glEnable(GL_SCISSOR_TEST);
    glClear(mask);
    glDisable(GL_SCISSOR_TEST);
}
