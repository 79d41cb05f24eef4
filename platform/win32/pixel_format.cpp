#include "platform/win32/pixel_format.h"

#include "platform/buffer_request.h"
#include "platform/toolkit.h"

namespace {

bool fits(const PixelFormatInfo& format, unsigned mode) {
    if (!format.window || !format.openGL || !format.rgba) return false;
    if (format.doubleBuffer != ((mode & TK_DOUBLE) != 0)) return false;
    const BufferBits bits{format.doubleBuffer, format.depthBits, format.accumBits, format.alphaBits,
                          format.stencilBits};
    return tkBuffersFitMode(bits, mode);
}

// Bits of buffers the mode did not ask for: memory and bandwidth for nothing.
// An auxiliary buffer is a colour buffer of the format's depth; the
// accumulation buffer's alpha is asked for only with both alpha and
// accumulation.
int unaskedBits(const PixelFormatInfo& format, unsigned mode) {
    int bits = format.auxBuffers * format.colourBits;
    if (!(mode & TK_DEPTH16)) bits += format.depthBits;
    if (!(mode & TK_ACCUM)) bits += format.accumBits;
    if (!(mode & TK_ALPHA)) bits += format.alphaBits;
    if (!(mode & TK_STENCIL)) bits += format.stencilBits;
    if (!((mode & TK_ACCUM) && (mode & TK_ALPHA))) bits += format.accumAlphaBits;
    return bits;
}

bool better(const PixelFormatInfo& a, const PixelFormatInfo& b, unsigned mode) {
    if (a.generic != b.generic) return !a.generic;
    if (a.colourBits != b.colourBits) return a.colourBits > b.colourBits;
    const int unaskedA = unaskedBits(a, mode), unaskedB = unaskedBits(b, mode);
    if (unaskedA != unaskedB) return unaskedA < unaskedB;
    return a.index < b.index;
}

}  // namespace

int tkChoosePixelFormat(const PixelFormatInfo* formats, int count, unsigned mode) {
    const PixelFormatInfo* best = nullptr;
    for (int i = 0; i < count; ++i) {
        if (!fits(formats[i], mode)) continue;
        if (best == nullptr || better(formats[i], *best, mode)) best = &formats[i];
    }
    return best != nullptr ? best->index : 0;
}
