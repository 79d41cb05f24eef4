// Where the antialiasing passes are summed: the surface's accumulation
// buffer, or, on a surface that has none (EGL's window and offscreen
// surfaces), a stand-in made of textures and a shader. The frame chooses by
// the record's flag; the program's X11 and Win32 windows have the buffer.
//
// Mesa's accumulation buffer adds the colour buffer's values decoded from
// sRGB (its window buffers are sRGB-encoded) and encodes the sum again on
// return: the passes are averaged in linear light, which makes an edge
// brighter than the plain mean of its bytes. The stand-in does the same,
// so its pictures match the ones drawn with the buffer: each pass is copied
// byte for byte into an sRGB texture of its own, and the return draws them
// in one go, sampling decodes them, the shader adds them with their weights
// in floating point, and an sRGB target encodes the sum. One copy a pass
// and one draw a frame: adding each pass into a sum as it comes cost a
// draw and two framebuffer switches a pass.
#pragma once

#include <cstdint>

struct SceneRect;

enum { RC_ACCUM_TARGET_PASSES = 8 };  // the passes one sum can hold

struct AccumTarget {
    int32_t emulated;  // 1: sum with the stand-in below; 0: glAccum
    uint32_t passes[RC_ACCUM_TARGET_PASSES];  // sRGB: the passes, copied from the read buffer
    float weights[RC_ACCUM_TARGET_PASSES];    // what each pass is multiplied by; 0 past count
    int32_t count;                            // passes added since the clear
    uint32_t sum;                             // sRGB: the weighted sum, encoded
    uint32_t sumFramebuffer;                  // draws into sum
    uint32_t program;                         // adds the passes
    int32_t weightsUniform;                   // where the program takes the weights
    int32_t width, height;  // the textures' size; 0 until first used
    // 1 once a frame has said that neither the buffer nor the stand-in can
    // be had on this surface.
    int32_t unavailableSaid;
};

// Whether the current surface has an accumulation buffer.
bool rcSurfaceHasAccumBuffer();

// Makes (or remakes for a new size) the textures, framebuffer object and
// shader for a scene of that size. False where the GL offers no
// framebuffer objects, no complete one with an sRGB colour texture, or no
// shaders; nothing is left bound.
bool rcPrepareAccumTarget(AccumTarget* target, int width, int height);

// The three steps of the sum, each the counterpart of a glAccum call:
// empties the sum (GL_ACCUM_BUFFER_BIT cleared), adds the scene's rectangle
// of the read buffer times weight (GL_ACCUM), and writes the sum into the
// scene's rectangle of the draw buffer (GL_RETURN with 1). An add past the
// passes the target holds adds nothing. Each leaves the GL state as it
// found it.
void rcAccumTargetClear(AccumTarget* target);
void rcAccumTargetAdd(AccumTarget* target, const SceneRect* scene, float weight);
void rcAccumTargetReturn(const AccumTarget* target, const SceneRect* scene);

void rcDeleteAccumTarget(AccumTarget* target);
