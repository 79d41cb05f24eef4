// Where the antialiasing passes are summed: the surface's accumulation
// buffer, or, on a surface that has none (an offscreen surface of the
// benchmark), a framebuffer object with a colour texture of 16 bits per
// channel (half floats) that stands in for it. The frame chooses by the
// record's flag; the program's window always has the buffer.
//
// Mesa's accumulation buffer adds the colour buffer's values decoded from
// sRGB (its window buffers are sRGB-encoded) and encodes the sum again on
// return: the passes are averaged in linear light, which makes an edge
// brighter than the plain mean of its bytes. The stand-in does the same,
// so its pictures match the ones drawn with the buffer: the passes are
// copied byte for byte into an sRGB texture, which sampling decodes, and
// the sum is written back through an sRGB target that encodes it.
#pragma once

#include <cstdint>

struct SceneRect;

struct AccumTarget {
    int32_t emulated;  // 1: sum in the framebuffer object below; 0: glAccum
    uint32_t framebuffer;      // draws into sum
    uint32_t sum;              // half floats: the passes added in linear light
    uint32_t passFramebuffer;  // draws into pass
    uint32_t pass;             // sRGB: a pass copied from the read buffer, later the encoded sum
    int32_t width, height;  // the textures' size; 0 until first used
};

// Whether the current surface has an accumulation buffer.
bool rcSurfaceHasAccumBuffer();

// Makes (or remakes for a new size) the framebuffer object and textures for
// a scene of that size. False where the GL offers no framebuffer objects or
// no complete ones with a 16-bit float and an sRGB colour texture; nothing
// is left bound.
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
