// Three-component single-precision vectors and the few operations the ride,
// camera and geometry code share.
#pragma once

#include <cmath>

struct vec3 {
    float x, y, z;
};

inline vec3 rcVec(float x, float y, float z) { return vec3{x, y, z}; }
inline vec3 rcAdd(vec3 a, vec3 b) { return vec3{a.x + b.x, a.y + b.y, a.z + b.z}; }
inline vec3 rcSub(vec3 a, vec3 b) { return vec3{a.x - b.x, a.y - b.y, a.z - b.z}; }
inline vec3 rcScale(vec3 a, float s) { return vec3{a.x * s, a.y * s, a.z * s}; }
inline float rcDot(vec3 a, vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline vec3 rcCross(vec3 a, vec3 b) {
    return vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float rcLength(vec3 a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }

// Normalising a zero vector leaves it zero.
inline vec3 rcNormalise(vec3 a) {
    float length = rcLength(a);
    if (length != 0.0f) {
        float k = 1.0f / length;
        a.x *= k;
        a.y *= k;
        a.z *= k;
    }
    return a;
}

// The 4 x 4 identity, the same in row and in column order.
inline void rcIdentityMatrix(float m[16]) {
    for (int i = 0; i < 16; ++i) m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}
