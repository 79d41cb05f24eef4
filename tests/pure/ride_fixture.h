// A ride started as the program starts it: the built-in track, a 320 x 200
// window, the camera, then the ride set-up.
#pragma once

#include "base/display_options.h"
#include "ride/camera.h"
#include "ride/coaster_state.h"
#include "ride/ride_physics.h"
#include "ride/track_curve.h"

struct RideFixture {
    CoasterState state{};
    DisplayOptions options = rcDefaultOptions();

    RideFixture() {
        rcInitTrack(&state);
        state.windowWidth = 320;
        state.windowHeight = 200;
        rcInitCamera(&state);
        state.param = state.paramInitial;
        rcInitRide(&state, &options);
    }
    void update() { rcUpdateCamera(&state, state.param, &state.camera, &options); }
    // Puts the lead carriage at t with speed s, as if it had been there a while.
    void placeAt(float t, float s) {
        state.param = t;
        rcTrackFrame(&state, t, &state.frame);
        state.height = state.prevHeight = state.frame.position.z;
        state.speed = s;
    }
};
