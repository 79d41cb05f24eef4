#include "render/carriages.h"

#include <cstdint>

#include "base/display_options.h"
#include "platform/gl.h"
#include "ride/ride_physics.h"
#include "ride/track_curve.h"

namespace {

// Even rows 0xAA (pixels 0, 2, 4, ... of the row), odd rows 0x55 (pixels 1,
// 3, 5, ...): the pixels with x + y even.
struct StippleTable {
    uint8_t bytes[RC_SHADOW_STIPPLE_BYTES];
    constexpr StippleTable() : bytes{} {
        for (int row = 0; row < 32; ++row)
            for (int b = 0; b < 4; ++b) bytes[4 * row + b] = (row % 2 == 0) ? 0xAA : 0x55;
    }
};

constexpr StippleTable kShadowStipple{};

void vertex(vec3 p) { glVertex3f(p.x, p.y, p.z); }

}  // namespace

const uint8_t* rcShadowStipplePattern() { return kShadowStipple.bytes; }

void rcCarriageMatrix(const TrackFrame* frame, float out[16]) {
    const vec3 columns[3] = {frame->tangent, frame->side, frame->normal};
    for (int c = 0; c < 3; ++c) {
        out[4 * c + 0] = columns[c].x;
        out[4 * c + 1] = columns[c].y;
        out[4 * c + 2] = columns[c].z;
        out[4 * c + 3] = 0.0f;
    }
    out[12] = 0.0f;
    out[13] = 0.0f;
    out[14] = 0.0f;
    out[15] = 1.0f;
}

void rcSetShadowStipple() { glPolygonStipple(kShadowStipple.bytes); }

void rcShadowStippleOn(RenderStateCache* cache) {
    rcEnable(cache, GL_POLYGON_STIPPLE);
    glColor3f(0.0f, 0.0f, 0.0f);
}

void rcShadowStippleOff(RenderStateCache* cache) { rcDisable(cache, GL_POLYGON_STIPPLE); }

void rcDrawShadows(CoasterState* state, const DisplayOptions* options, RenderStateCache* cache) {
    rcLightingOff(cache);
    rcShadowStippleOn(cache);
    glColor3f(0.0f, 0.0f, 0.0f);
    rcPolygonMode(cache, GL_FRONT_AND_BACK, options->wireFrame ? GL_LINE : GL_FILL);

    // The ground-shadow level of every track section and support;
    // shadows are neither culled nor level-chosen.
    if (state->segmentObjects != nullptr) {
        const int groups = state->numSections + state->numSupports;
        for (int g = 0; g < groups; ++g) glCallList(state->segmentObjects[rcGroupRecord(g, RC_SHADOW_LEVEL)].list);
    }

    rcShadowStippleOff(cache);
}

void rcDrawCarriages(CoasterState* state, const DisplayOptions* options, RenderStateCache* cache,
                     const ObjectRecord* leadCarriage, const ObjectRecord* carriage) {
    rcLightingOn(cache);
    rcEnable(cache, GL_COLOR_MATERIAL);

    // A 64-bit counter so that a lastCarriage at the top of its range still
    // ends the loop. Each carriage's parameter wraps fully round the closed
    // track, so however many there are they all sit on it.
    const int64_t last = options->lastCarriage;
    for (int64_t i = 0; i <= last; ++i) {
        const float t = rcCarriageParam(state, static_cast<int>(i));
        TrackFrame frame;
        rcTrackFrame(state, t, &frame);
        float orientation[16];
        rcCarriageMatrix(&frame, orientation);

        glPushMatrix();
        glTranslatef(frame.position.x, frame.position.y, frame.position.z);
        glMultMatrixf(orientation);
        const ObjectRecord* object = (i == 0) ? leadCarriage : carriage;
        glCallList(options->texturedCarriages ? object->texturedList : object->list);
        glPopMatrix();
    }

    // Lighting stays on.
    rcDisable(cache, GL_COLOR_MATERIAL);
}

void rcDrawViewVolume(const ViewFrustum* frustum, const Camera* camera) {
    const vec3 eye = camera->eye;
    const vec3* c = frustum->corners;  // 0 top right, 1 bottom right, 2 top left, 3 bottom left

    glPushMatrix();
    glColor3f(1.0f, 0.4f, 0.0f);

    glBegin(GL_LINES);
    vertex(eye); vertex(c[0]);
    vertex(eye); vertex(c[1]);
    vertex(eye); vertex(c[3]);
    vertex(eye); vertex(c[2]);
    glEnd();

    glBegin(GL_LINE_LOOP);
    vertex(c[0]);
    vertex(c[1]);
    vertex(c[3]);
    vertex(c[2]);
    glEnd();

    glPointSize(4.0f);
    glBegin(GL_POINTS);
    vertex(rcAdd(eye, camera->forward));
    glEnd();
    glPointSize(1.0f);

    rcDrawCameraAxes(camera);
    glPopMatrix();
}

void rcDrawCameraAxes(const Camera* camera) {
    const vec3 eye = camera->eye;
    glBegin(GL_LINES);
    glColor3f(0.0f, 0.0f, 1.0f);
    vertex(eye);
    vertex(rcAdd(eye, rcScale(camera->forward, 0.3f)));
    glColor3f(0.0f, 1.0f, 0.0f);
    vertex(eye);
    vertex(rcAdd(eye, rcScale(camera->up, 0.3f)));
    glColor3f(1.0f, 0.0f, 0.0f);
    vertex(eye);
    vertex(rcAdd(eye, rcScale(camera->right, 0.3f)));
    glEnd();
}
