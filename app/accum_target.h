// Where the antialiasing passes are summed: the surface's accumulation
// buffer, or, on a surface that has none (an offscreen surface of the
// benchmark), a framebuffer object with a colour texture of 16 bits per
// channel (half floats) that stands in for it. The frame chooses by the
// record's flag; the program's window always has the buffer.
#pragma once

#include <cstdint>

struct SceneRect;

struct AccumTarget {
    int32_t emulated;  // 1: sum in the framebuffer object below; 0: glAccum
    uint32_t framebuffer;
    uint32_t sum;   // the texture the passes are added into
    uint32_t pass;  // the texture a pass is copied into from the read buffer
    int32_t width, height;  // the textures' size; 0 until first used
};

// Whether the current surface has an accumulation buffer.
bool rcSurfaceHasAccumBuffer();

// Makes (or remakes for a new size) the framebuffer object and textures for
// a scene of that size. False where the GL offers no framebuffer objects or
// no complete one with a 16-bit float colour texture; nothing is left bound.
bool rcPrepareAccumTarget(AccumTarget* target, int width, int height);

// The three steps of the sum, each the counterpart of a glAccum call:
// empties the sum (GL_ACCUM_BUFFER_BIT cleared), adds the scene's rectangle
// of the read buffer times weight (GL_ACCUM), and writes the sum into the
// scene's rectangle of the draw buffer (GL_RETURN with 1). Each leaves the
// GL state as it found it.
void rcAccumTargetClear(const AccumTarget* target);
void rcAccumTargetAdd(const AccumTarget* target, const SceneRect* scene, float weight);
void rcAccumTargetReturn(const AccumTarget* target, const SceneRect* scene);

void rcDeleteAccumTarget(AccumTarget* target);
