/*
 * Turns track parameters into plain geometry for the ribbon, the supports and their shadows. A
 * section is cut by bisection into sample parameters, and each sample becomes one ribbon
 * cross-section built from the track frame at that parameter. A support becomes one upright quad
 * from the track down to the ground. Shadows reuse the same vertices, slid onto z = 0 along one
 * fixed light direction.
 */
#include "geometry/track_geometry.h"

#include <cmath>

#include "ride/track_curve.h"

// Normalising the light does not change the result, because only the ratios light.x / light.z and
// light.y / light.z matter. For example, a point at z = 0.4 moves by x - 0.3 and y - 0.4 and lands
// at z = 0.
void rcProjectToGround(vec3* point) {
    const vec3 light = rcNormalise(vec3{3.0f, 4.0f, 4.0f});
    const float s = -point->z / light.z;
    point->x = point->x + s * light.x;
    point->y = point->y + s * light.y;
    point->z = 0.0f;
}

namespace {

// Left halves are handled before right halves, so the accepted left ends come out in increasing
// order. The depth is passed on so that rcIntervalFlat can take it into account.
void sampleInterval(const CoasterState* state, std::vector<float>* samples, float ta, float tb, int depth) {
    float chord = 0.0f;
    if (rcIntervalFlat(state, ta, tb, depth, &chord)) {
        samples->push_back(ta);
        return;
    }
    const float tm = (ta + tb) / 2.0f;
    sampleInterval(state, samples, ta, tm, depth + 1);
    sampleInterval(state, samples, tm, tb, depth + 1);
}

}  // namespace

void rcSampleSection(const CoasterState* state, std::vector<float>* samples, float ta, float tb) {
    sampleInterval(state, samples, ta, tb, 0);
}

RibbonVertex rcComputeRibbonVertex(const CoasterState* state, float t, int n, float halfWidth, int shadow) {
    TrackFrame frame;
    rcTrackFrame(state, t, &frame);
    const vec3 d = rcScale(frame.side, halfWidth);
    RibbonVertex vertex;
    vertex.a = rcAdd(frame.position, d);
    vertex.b = rcSub(frame.position, d);
    vertex.normal = rcNormalise(frame.normal);
    // Three texture repeats per sample, counted from the section's start.
    vertex.t = 3.0f * static_cast<float>(n);
    if (shadow) {
        // Only the edges are projected; the normal stays the one of the upright ribbon.
        rcProjectToGround(&vertex.b);
        rcProjectToGround(&vertex.a);
    }
    return vertex;
}

std::vector<RibbonVertex> rcComputeRibbon(const CoasterState* state, const std::vector<float>& samples,
                                          float halfWidth, int shadow) {
    std::vector<RibbonVertex> ribbon;
    ribbon.reserve(samples.size());
    int n = 0;
    // The pre-increment makes the first sample n = 1, which matches rcComputeRibbonVertex.
    for (float t : samples) ribbon.push_back(rcComputeRibbonVertex(state, t, ++n, halfWidth, shadow));
    return ribbon;
}

SupportPanel rcComputeSupportPanel(const CoasterState* state, float t, int shadow) {
    TrackFrame frame;
    rcTrackFrame(state, t, &frame);
    const vec3 d = rcScale(frame.side, RC_SUPPORT_HALF_WIDTH);
    const vec3 topPlus = rcAdd(frame.position, d);
    const vec3 topMinus = rcSub(frame.position, d);
    // The feet lie straight below the tops, so a shadow leaves them where they are and moves only
    // the tops.
    const vec3 footPlus = vec3{topPlus.x, topPlus.y, 0.0f};
    const vec3 footMinus = vec3{topMinus.x, topMinus.y, 0.0f};
    // The texture repeats every RC_SUPPORT_TEXTURE_HEIGHT of the panel's
    // height; the shadow keeps the upright panel's coordinates.
    const float repeats = topPlus.z / RC_SUPPORT_TEXTURE_HEIGHT;
    // Worked example: a top at z = 0.5 gives 0.5 / 0.025 = 20 texture repeats up the panel.
    SupportPanel panel = {{footPlus, topPlus, topMinus, footMinus},
                          {{0.0f, 0.0f}, {0.0f, repeats}, {1.0f, repeats}, {1.0f, 0.0f}}};
    if (shadow) {
        for (vec3& vertex : panel.vertices) rcProjectToGround(&vertex);
    }
    return panel;
}
