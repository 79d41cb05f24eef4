/*
 * Decides whether a pixel format's buffers satisfy every TK_* buffer the display mode asks for.
 */
#include "platform/buffer_request.h"

#include "platform/toolkit.h"

bool tkBuffersFitMode(const BufferBits& bits, unsigned mode) {
    if ((mode & TK_DOUBLE) && !bits.doubleBuffer) return false;
    if ((mode & TK_DEPTH16) && bits.depth < TK_MIN_DEPTH_BITS) return false;
    if ((mode & TK_ACCUM) && bits.accum < TK_MIN_ACCUM_BITS) return false;
    // Alpha and stencil need only some bits; depth and accumulation need at least the minimums.
    if ((mode & TK_ALPHA) && bits.alpha <= 0) return false;
    if ((mode & TK_STENCIL) && bits.stencil <= 0) return false;
    return true;
}
