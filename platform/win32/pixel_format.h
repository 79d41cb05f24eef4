// Choosing the window's pixel format from the formats the driver lists. The
// Windows choice call may drop buffers the program asks for (under Wine it
// ignores the accumulation request), so the toolkit looks at every format
// itself. Kept apart from the Windows headers so that it can be tested
// anywhere.
#pragma once

// What the toolkit needs to know of one listed format.
struct PixelFormatInfo {
    int index;         // the driver's format number, 1 and up
    bool window;       // can draw to a window
    bool openGL;       // supports OpenGL
    bool rgba;         // RGBA, not colour index
    bool doubleBuffer;
    bool generic;      // the system's software renderer rather than the driver's
    int colourBits, alphaBits, depthBits, stencilBits;
    int accumBits;     // red, green and blue accumulation bits together
    int accumAlphaBits;
    int auxBuffers;    // auxiliary colour buffers, which the program never asks for
};

// The best format that has every buffer the display mode (TK_* bits) asks
// for: RGBA, double buffered exactly when asked, and the buffers
// tkBuffersFitMode (platform/buffer_request.h) asks of any window.
// Among those: the driver's own before the generic one, more colour bits,
// then the fewest unasked-for bits, then the lowest number.
// Returns the format's index, or 0 when none fits.
int tkChoosePixelFormat(const PixelFormatInfo* formats, int count, unsigned mode);
