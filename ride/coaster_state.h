// The records of the ride: the banked track frame, the camera and the one
// CoasterState that every subsystem reads. Each field has one owning module
// that writes it (named beside the field).
#pragma once

#include <cstdint>

#include "ride/vector_math.h"

struct ObjectRecord;

// The track at one curve parameter. tangent, side and normal are unit length
// and right-handed (tangent x side = normal) except where the tangent is zero
// or vertical.
struct TrackFrame {
    vec3 position;  // curve point C(t)
    vec3 tangent;   // unit dC/dt, the direction of travel
    vec3 normal;    // unit "up" of the banked track
    vec3 side;      // unit, to the left of travel
    float bank[3];  // roll, yaw, pitch in degrees at t
};

struct ViewFrustum {
    // At unit distance along forward: 0 top right, 1 bottom right, 2 top left, 3 bottom left.
    vec3 corners[4];
    // Inward unit normals of the top, bottom, right and left planes, all through the eye.
    vec3 planeNormals[4];
};

// Matrices are stored in the column order glLoadMatrixf takes (index 4 * column + row).
struct Camera {
    vec3 eye;             // rcUpdateCamera
    vec3 forward;         // rcUpdateCamera; unit view direction
    vec3 up;              // rcUpdateCamera
    vec3 right;           // rcUpdateCamera
    vec3 chaseDirection;  // rcInitCamera; unit, from the lead carriage to the chase eye
    float chaseDistance;  // rcInitCamera; the z and Z keys change it without bounds
    float zNear;
    float zFar;
    float halfFov;     // radians
    float fovDegrees;  // full vertical field of view, for the antialiasing passes
    float tanHalfFov;
    ViewFrustum frustum;  // rcViewFrustum
    float aspect;         // rcInitCamera, then the window layout code
    float projection[16];  // rcProjectionMatrix
    float modelview[16];   // rcViewMatrix
};

struct CoasterState {
    const float (*controlPoints)[4];  // 16 rows x, y, z, unused
    const float (*bankAngles)[4];     // 16 rows roll, yaw, pitch, unused (degrees)
    int32_t numControlPoints;
    float paramStart;
    float paramEnd;
    float paramInitial;
    float trackLength;     // rcInitRide
    float paramPerLength;  // rcInitRide
    float curveTolerance;
    float height;      // ride step
    float prevHeight;  // ride step
    float speed;       // ride step; the speed keys scale it
    float timeStep;    // frame loop; rcInitRide sets 0
    float param;       // lead carriage; track builder sets paramInitial, ride step advances it
    TrackFrame frame;  // the lead carriage's frame at param
    int32_t numSections;
    int32_t numSupports;
    ObjectRecord* segmentObjects;  // (numSections + numSupports) * RC_LEVELS records, track builder
    Camera camera;
    int32_t windowWidth;   // size of the 3-D viewport in pixels
    int32_t windowHeight;
};

// Installs the built-in track into a state record. Returns 1; it cannot fail.
int rcInitTrack(CoasterState* state);
