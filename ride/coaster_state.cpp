// The built-in track: sixteen control points of a closed cubic B-spline and
// the bank angles that ride along it as a second spline channel.
#include "ride/coaster_state.h"

namespace {

// x, y, z of each control point; the fourth column is padding and never read.
const float kControlPoints[16][4] = {
    {-2.0f, -1.0f, 0.4f, 0.0f},   {-1.7f, -0.3f, 0.9f, 0.0f},  {-1.3f, 0.3f, 2.5f, 0.0f},
    {1.5f, -0.5f, 0.5f, 0.0f},    {2.0f, 0.2f, 0.5f, 0.0f},    {1.75f, 1.1f, 1.2f, 0.0f},
    {-0.2f, 1.9f, 1.6f, 0.0f},    {-1.2f, 1.0f, 2.0f, 0.0f},   {-1.2f, -0.75f, 0.3f, 0.0f},
    {-0.4f, -0.9f, 0.3f, 0.0f},   {1.4f, 0.9f, 0.3f, 0.0f},    {1.1f, 2.0f, 1.3f, 0.0f},
    {0.0f, 1.5f, 2.0f, 0.0f},     {-0.5f, 0.5f, 0.6f, 0.0f},   {-0.6f, -1.2f, 0.4f, 0.0f},
    {-1.5f, -1.9f, 0.1f, 0.0f},
};

// Roll, yaw, pitch in degrees per control point; only the track's roll
// varies. A positive roll tilts the track's up towards the right of travel.
const float kBankAngles[16][4] = {
    {20.0f, 0.0f, 0.0f, 0.0f},  {10.0f, 0.0f, 0.0f, 0.0f},  {-10.0f, 0.0f, 0.0f, 0.0f},
    {-45.0f, 0.0f, 0.0f, 0.0f}, {-45.0f, 0.0f, 0.0f, 0.0f}, {-45.0f, 0.0f, 0.0f, 0.0f},
    {-20.0f, 0.0f, 0.0f, 0.0f}, {-20.0f, 0.0f, 0.0f, 0.0f}, {-20.0f, 0.0f, 0.0f, 0.0f},
    {-40.0f, 0.0f, 0.0f, 0.0f}, {-20.0f, 0.0f, 0.0f, 0.0f}, {-10.0f, 0.0f, 0.0f, 0.0f},
    {0.0f, 0.0f, 0.0f, 0.0f},   {0.0f, 0.0f, 0.0f, 0.0f},   {45.0f, 0.0f, 0.0f, 0.0f},
    {45.0f, 0.0f, 0.0f, 0.0f},
};

}  // namespace

int rcInitTrack(CoasterState* state) {
    state->controlPoints = kControlPoints;
    state->bankAngles = kBankAngles;
    state->numControlPoints = 16;
    state->paramStart = 3.0f;
    // The float just below 19: floor(paramEnd) - 3 must still name segment 15.
    state->paramEnd = 18.999998f;
    state->paramInitial = 3.0f;
    state->curveTolerance = 0.00005f;
    state->numSections = 65;
    state->numSupports = 14;
    return 1;
}
