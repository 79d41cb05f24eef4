#include "render/scene.h"

#include "base/display_options.h"
#include "platform/gl.h"
#include "render/carriages.h"
#include "render/feedback_stats.h"

namespace {

// Level-of-detail thresholds on the squared distance from the eye: 0.75 and
// 1.5 world units.
constexpr float kNearLevelSquared = 0.5625f;
constexpr float kMiddleLevelSquared = 2.25f;

// Colour of the track ribbons and of the supports.
void trackColour() { glColor3f(0.5f, 0.1f, 0.1f); }

// The colour of a level when level colouring is on: near red, middle green,
// far blue.
void levelColour(int level) {
    switch (level) {
    case 0: glColor3f(1.0f, 0.0f, 0.0f); break;
    case 1: glColor3f(0.0f, 1.0f, 0.0f); break;
    default: glColor3f(0.0f, 0.0f, 1.0f); break;
    }
}

// The track sections as rcChooseSection decides and then the supports,
// always at their first level.
void drawTrackAndSupports(const CoasterState* state, const DisplayOptions* options,
                          RenderStateCache* cache) {
    if (options->wireFrame) {
        rcDisable(cache, GL_COLOR_MATERIAL);
        rcLightingOff(cache);
    } else {
        rcLightingOn(cache);
        rcEnable(cache, GL_COLOR_MATERIAL);
    }
    trackColour();

    const ObjectRecord* records = state->segmentObjects;
    if (records == nullptr) return;

    for (int g = 0; g < state->numSections; ++g) {
        const SectionChoice choice = rcChooseSection(state, options, g);
        if (!choice.drawn) continue;
        const GLuint list = records[rcGroupRecord(g, choice.level)].list;
        if (choice.levelColour) {
            levelColour(choice.level);
            glCallList(list);
            trackColour();
        } else {
            glCallList(list);
        }
    }

    glColor3f(0.6f, 0.6f, 0.0f);
    for (int s = 0; s < state->numSupports; ++s)
        glCallList(records[rcGroupRecord(state->numSections + s, 0)].list);
}

}  // namespace

void rcSetupLights() {
    const GLfloat ambient[4] = {0.4f, 0.4f, 0.4f, 0.0f};
    const GLfloat diffuse[4] = {1.0f, 1.0f, 1.0f, 0.0f};
    // w = 0: a directional light, given while the model-view matrix is the
    // identity, so it stays fixed relative to the viewer.
    const GLfloat position[4] = {1.0f, 3.0f, 9.0f, 0.0f};
    const GLfloat modelAmbient[4] = {0.4f, 0.4f, 0.4f, 0.0f};
    glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, modelAmbient);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, 0);
}

void rcSetupMaterial() {
    const GLfloat black[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    const GLfloat specular[4] = {0.626959f, 0.626959f, 0.626959f, 0.0f};
    glMaterialfv(GL_FRONT, GL_AMBIENT, black);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, black);
    glMaterialfv(GL_FRONT, GL_SPECULAR, specular);
    glMaterialf(GL_FRONT, GL_SHININESS, 84.0f);
}

void rcSetupFog() {
    const GLfloat white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    glFogi(GL_FOG_MODE, GL_LINEAR);
    glFogf(GL_FOG_START, 2.0f);
    glFogf(GL_FOG_END, 12.0f);
    glFogfv(GL_FOG_COLOR, white);
}

void rcSwapDepthHalf(RenderStateCache* cache) {
    if (cache->nearHalf) {
        glDepthRange(0.0, 0.5);
        glDepthFunc(GL_LESS);
    } else {
        // Reversed range: near maps to 1.0, so the test flips as well.
        glDepthRange(1.0, 0.5);
        glDepthFunc(GL_GREATER);
    }
    cache->nearHalf = cache->nearHalf ? 0 : 1;
}

void rcDrawScene(CoasterState* state, const DisplayOptions* options, RenderStateCache* cache,
                 FeedbackCapture* feedback, float frameRate, const SceneObjects* objects) {
    // 1. Feedback capture: everything up to its end goes to the buffer.
    if (options->feedbackMode) rcBeginFeedback(feedback);

    // 2-5. Per-frame switches.
    if (options->dither)
        rcEnable(cache, GL_DITHER);
    else
        rcDisable(cache, GL_DITHER);
    if (options->fog)
        rcEnable(cache, GL_FOG);
    else
        rcDisable(cache, GL_FOG);
    if (options->wireFrame) {
        rcPolygonMode(cache, GL_FRONT_AND_BACK, GL_LINE);
        rcDisable(cache, GL_DEPTH_TEST);
    } else {
        rcPolygonMode(cache, GL_FRONT_AND_BACK, GL_FILL);
        rcEnable(cache, GL_DEPTH_TEST);
    }
    if (options->backfaceRemoval)
        rcEnable(cache, GL_CULL_FACE);
    else
        rcDisable(cache, GL_CULL_FACE);

    // 6-9. Sky and terrain overwrite every pixel they cover, colour and depth
    // alike, whatever the buffers held: this replaces both clears.
    GLint savedDepthFunc = GL_LESS;
    glGetIntegerv(GL_DEPTH_FUNC, &savedDepthFunc);
    glDepthFunc(GL_ALWAYS);
    rcShadeModel(cache, GL_FLAT);

    rcLightingOff(cache);
    glColor3f(0.0f, 0.0f, 1.0f);
    glCallList(objects->sky.list);

    rcLightingOff(cache);
    rcDisable(cache, GL_COLOR_MATERIAL);
    glCallList(objects->terrain.list);

    glDepthFunc(static_cast<GLenum>(savedDepthFunc));
    glFlush();

    // 10. Shadows, flat-shaded from step 6.
    if (options->shadows) {
        rcDrawShadows(state, options, cache);
        glFlush();
    }

    // 11-13.
    rcShadeModel(cache, options->smoothShading ? GL_SMOOTH : GL_FLAT);
    drawTrackAndSupports(state, options, cache);
    if (options->showCarriages)
        rcDrawCarriages(state, options, cache, &objects->leadCarriage, &objects->carriage);

    // 14. Text drawn later in the frame is never fogged.
    glFlush();
    rcDisable(cache, GL_FOG);

    // 15.
    if (options->feedbackMode) rcEndFeedback(feedback, state, frameRate);

    // 16. Drawn after the capture, so always rasterised. Lighting goes off
    // first: the steps above leave it on (and colour material off after the
    // carriages), which would hide the display's orange and axis colours.
    if (options->showViewVolume) {
        rcLightingOff(cache);
        rcDisable(cache, GL_COLOR_MATERIAL);
        glColor3f(1.0f, 0.4f, 0.0f);
        rcDrawViewVolume(&state->camera.frustum, &state->camera);
    }
}

SectionChoice rcChooseSection(const CoasterState* state, const DisplayOptions* options, int section) {
    const ObjectRecord* base = &state->segmentObjects[rcGroupRecord(section, 0)];
    if (!options->appCulling || options->antialias) return SectionChoice{1, 0, 0};
    if (!rcSectionVisible(base, &state->camera)) return SectionChoice{0, 0, 0};
    return SectionChoice{1, rcSelectLevel(base, &state->camera), options->lodColours ? 1 : 0};
}

bool rcSectionVisible(const ObjectRecord* record, const Camera* camera) {
    const vec3 planes[5] = {
        camera->forward,
        camera->frustum.planeNormals[0],
        camera->frustum.planeNormals[1],
        camera->frustum.planeNormals[2],
        camera->frustum.planeNormals[3],
    };
    const vec3 eye = camera->eye;

    // Sphere stage: cheap, rejects most sections out of view.
    const vec3 toCentre = rcSub(record->centre, eye);
    for (const vec3& n : planes)
        if (!(rcDot(toCentre, n) > -record->radius)) return false;

    // Box stage: some corner must lie strictly in front of every plane.
    for (const vec3& n : planes) {
        bool anyInFront = false;
        for (const vec3& corner : record->corners) {
            if (rcDot(rcSub(corner, eye), n) > 0.0f) {
                anyInFront = true;
                break;
            }
        }
        if (!anyInFront) return false;
    }
    return true;
}

int rcSelectLevel(const ObjectRecord* record, const Camera* camera) {
    const vec3 d = rcSub(record->centre, camera->eye);
    const float distanceSquared = rcDot(d, d);
    if (distanceSquared < kNearLevelSquared) return 0;
    if (distanceSquared < kMiddleLevelSquared) return 1;
    return 2;
}
