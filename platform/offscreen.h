// A GL context with no window system: an offscreen surface of a chosen size
// on the machine's GL devices, for a program that draws and reads pictures
// but shows none (the benchmark on a machine without an X server). A frame
// ends when the GL has finished it (glFinish): a swap shows nothing there,
// and is made only where a tracer needs it to count frames
// (tkMarkOffscreenFrame). Implemented over EGL (platform/egl/).
#pragma once

#include <string>
#include <vector>

// One device the GL can draw on.
struct OffscreenDevice {
    std::string file;    // the DRM device file (a render node where there is one); empty for a software device
    std::string driver;  // the kernel driver behind the file, or "software" for Mesa's software renderers
};

// The devices in the order they are numbered. False with the reason when
// the GL cannot enumerate them.
bool tkListOffscreenDevices(std::vector<OffscreenDevice>* devices, std::string* error);

// What tkOpenOffscreen made; released by tkCloseOffscreen.
struct OffscreenSurface {
    void* display = nullptr;
    void* surface = nullptr;
    void* context = nullptr;
    std::string device;  // "surfaceless", or "device N (FILE)" / "device N (software)"
};

// The buffers of one configuration the GL offers for an offscreen surface.
struct OffscreenConfigBits {
    int red, green, blue, alpha;
    int depth, stencil;
    int samples;  // 0: one sample a pixel
};

// Which of the configurations offered draws the pictures the benchmark's
// window draws, or -1 when none can: exactly 8 bits of red, green and blue
// (a 10-bit colour buffer rounds to other bytes: on llvmpipe a fifth of the
// pixels came out one level off), one sample a pixel, and at least
// TK_MIN_DEPTH_BITS of depth, the deepest first, as the window gets it
// (freeglut asks GLX for at least one bit and GLX lists the deepest first;
// with 16 bits instead of the window's 32 a few pixels where the carriages'
// faces nearly meet came out in the other face's colour). Then no alpha and
// the fewest stencil bits, then the first offered.
int tkChooseOffscreenConfig(const std::vector<OffscreenConfigBits>& configs);

// Makes an RGB surface of the configuration tkChooseOffscreenConfig chooses
// and a compatibility-profile GL context current on it. device -1 is the
// surfaceless platform (the system's own choice of renderer, which the
// usual driver variables steer); otherwise the device of that number.
// False with the reason when no surface or context can be made.
bool tkOpenOffscreen(int device, int width, int height, OffscreenSurface* surface, std::string* error);
void tkCloseOffscreen(OffscreenSurface* surface);

// Ends a frame on the surface with eglSwapBuffers. On a pbuffer the swap
// changes nothing (EGL swaps window surfaces only), but it is where a
// tracer (apitrace) counts a frame, and so where a replay can take the
// frame's picture.
void tkMarkOffscreenFrame(const OffscreenSurface* surface);
