// Full-screen letterbox presentation with the two logo bands.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

struct AppContext;

struct FullScreenState {
    int32_t fullScreen;      // the window is in full-screen mode
    int32_t layoutPending;   // redo the layout at the start of the next frame
    WindowRect savedWindowRect;  // window rectangle before entering
    WindowRect fullScreenRect;   // window rectangle right after maximising
    uint32_t lowerBandList;  // 0 until the band is first drawn
    uint32_t upperBandList;
    int32_t letterbox;       // the letterbox layout is in effect (not replaced by a resize)
    int32_t bandHeight;      // height of the lower band below the letterbox, in whole pixels
};

// The numbers of the letterbox layout for a window of width x height pixels.
struct FullScreenLayout {
    int32_t sceneHeight;     // 60 % of the height, truncated
    int32_t bandHeight;      // 20 % of the height, truncated
    float aspect;            // width / sceneHeight (1 when sceneHeight is 0)
    int32_t viewport[4];     // the scene's letterbox: x, y, width, height
    float lowerBand[4];      // x0, y0, x1, y1, not truncated
    float upperBand[4];      // x0, y0, x1, y1, not truncated
};

FullScreenLayout rcComputeFullScreenLayout(int width, int height);

// One textured vertex of a band picture.
struct BandVertex {
    float s, t;  // texture coordinates
    float x, y;  // window coordinates
};
// The lower band's two picture quads (four vertices each, left picture
// first) and the upper band's one quad for the band (x0, y0)-(x1, y1).
void rcLowerBandQuads(float x0, float y0, float x1, float y1, BandVertex vertices[8]);
void rcUpperBandQuad(float x0, float y0, float x1, float y1, BandVertex vertices[4]);

// What the F key does for a window in that state.
enum FullScreenAction { RC_FULL_SCREEN_ENTER, RC_FULL_SCREEN_LEAVE, RC_FULL_SCREEN_NOTHING };
FullScreenAction rcFullScreenActionFor(int32_t fullScreen, int32_t windowMaximised);

// The F key.
void rcToggleFullScreen(AppContext* app);
// Puts the letterbox layout for a window of that size into effect: draws
// both bands into both buffers, presenting between the two passes, then
// points the viewport and projection at the scene's letterbox and clears it.
void rcApplyFullScreenLayout(AppContext* app, int width, int height);

// The two logo bands, each drawn into the rectangle (x0, y0)-(x1, y1) in
// window coordinates with the origin at the lower left. Each band's
// picture list is built on first use and kept in the state.
void rcDrawLowerBand(FullScreenState* fullScreen, float x0, float y0, float x1, float y1);
void rcDrawUpperBand(FullScreenState* fullScreen, float x0, float y0, float x1, float y1);

// Redoes the letterbox layout when a window change has asked for it; the
// frame calls it first, before it works out where the scene goes.
void rcFullScreenBeginFrame(AppContext* app);
// True when a size report of the toolkit is full-screen mode's own, so it
// must not replace the letterbox with the normal layout: a report of the
// size full-screen mode asked for while the letterbox stands, or an old
// report of a size the window no longer has (windowNow, its present
// drawing area; nullptr when unknown). Any other report in full-screen mode
// is a resize by someone else and ends the letterbox.
bool rcFullScreenOwnsReshape(AppContext* app, int width, int height, const WindowRect* windowNow);
