// Full-screen letterbox presentation with the two logo bands.
#pragma once

#include <cstdint>

struct AppContext;

struct ScreenRect {
    int32_t left, top, right, bottom;
};

struct FullScreenState {
    int32_t fullScreen;      // the window is in full-screen mode
    int32_t layoutPending;   // redo the layout at the start of the next frame
    ScreenRect savedWindowRect;  // outer rectangle before entering
    ScreenRect fullScreenRect;   // outer rectangle right after maximising
    uint32_t lowerBandList;  // 0 until the band is first drawn
    uint32_t upperBandList;
};

// The F key.
void rcToggleFullScreen(AppContext* app);
// The letterbox layout for a window of that outer size, with both bands.
void rcFullScreenLayout(AppContext* app, int width, int height);

// Clears the colour buffer where the scene is drawn: the whole window, or in
// full-screen mode only the letterbox, so that the logo bands stay.
void rcClearSceneColour(const AppContext* app);
// The lower-left corner of the scene's picture in the window: (0, 0), or in
// full-screen mode the letterbox's corner.
void rcSceneOrigin(const AppContext* app, int* x, int* y);
// True when a size report of the toolkit answers the window change that
// full-screen mode itself asked for, so it must not replace the letterbox
// with the normal layout.
bool rcFullScreenOwnsReshape(AppContext* app, int width, int height);
