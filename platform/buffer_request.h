// The least the program takes of each buffer its display mode asks for. A
// window system may offer more; a window with less is refused, whichever
// toolkit chose it.
#pragma once

enum : int {
    TK_MIN_DEPTH_BITS = 16,  // TK_DEPTH16
    TK_MIN_ACCUM_BITS = 24,  // TK_ACCUM: red, green and blue together
};

// The buffers of one pixel format or visual, in bits.
struct BufferBits {
    bool doubleBuffer;
    int depth;
    int accum;  // red, green and blue accumulation bits together
    int alpha;
    int stencil;
};

// Whether the buffers hold everything the display mode (TK_* bits) asks for:
// double buffering, at least the least depth and accumulation bits, and some
// alpha and stencil bits. What the mode does not ask for may be there too.
bool tkBuffersFitMode(const BufferBits& bits, unsigned mode);
