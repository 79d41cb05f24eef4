// The switches that steer every frame. In the program the key commands write
// them; besides, the frame clears the one-shot requests (captureRequest,
// stepRequest) once it has carried them out. The benchmark sets each
// configuration's options before its run, and its child switches
// doubleBuffer off to draw a frame again for its picture and feedbackMode on
// to count a frame's load, each back again right after.
#pragma once

#include <cstdint>

struct DisplayOptions {
    int32_t smoothShading;
    int32_t dither;
    int32_t appCulling;
    int32_t fog;
    int32_t backfaceRemoval;
    int32_t shadows;
    int32_t texturedCarriages;
    int32_t showCarriages;
    int32_t doubleBuffer;
    int32_t onBoardView;
    int32_t showViewVolume;
    int32_t paused;
    int32_t wireFrame;
    int32_t showFrameRate;
    int32_t showHelp;
    int32_t captureRequest;
    int32_t antialias;
    int32_t lodColours;
    int32_t feedbackMode;
    int32_t stepRequest;
    int32_t lastCarriage;  // carriages 0 .. lastCarriage are drawn
    int32_t rideCarriage;  // seat of the on-board view: 0..3, never above lastCarriage
    float lookYaw;         // degrees
    float lookPitch;       // degrees
};

// The options every run starts with.
DisplayOptions rcDefaultOptions();

// A toggle sets 1 when the flag was 0 and 0 otherwise.
inline void rcToggle(int32_t* flag) { *flag = (*flag == 0) ? 1 : 0; }
