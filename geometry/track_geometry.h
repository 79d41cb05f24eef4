// The track and support geometry as numbers: the adaptive sampling of a
// section, the ribbon's cross-sections and the support panel's corners.
// Nothing here touches GL; track_lists emits the results into display lists.
#pragma once

#include <vector>

#include "ride/coaster_state.h"

constexpr float RC_TRACK_HALF_WIDTH = 0.035f;
constexpr float RC_SUPPORT_HALF_WIDTH = 0.03f;
// Height of one repeat of the support texture.
constexpr float RC_SUPPORT_TEXTURE_HEIGHT = 0.025f;

// Moves a point onto the ground plane z = 0 along the fixed light direction
// (3, 4, 4); a point already on the ground stays where it is.
void rcProjectToGround(vec3* point);

// Appends to samples the left ends of the intervals of [ta, tb) that the
// flatness test accepts, in increasing order (the caller appends tb).
// Throws std::bad_alloc when the samples cannot be stored.
void rcSampleSection(const CoasterState* state, std::vector<float>* samples, float ta, float tb);

// One cross-section of the ribbon: left edge a (s = 0), right edge b (s = 1),
// the unit normal and the texture t coordinate of both edges.
struct RibbonVertex {
    vec3 a;
    vec3 b;
    vec3 normal;
    float t;
};
// The cross-section at sample parameter t, the n-th sample of its section
// (counted from 1); with shadow both edges are projected onto the ground.
RibbonVertex rcComputeRibbonVertex(const CoasterState* state, float t, int n, float halfWidth, int shadow);
// The cross-sections of all of a section's samples.
std::vector<RibbonVertex> rcComputeRibbon(const CoasterState* state, const std::vector<float>& samples,
                                          float halfWidth, int shadow);

// A support panel as one quad: foot plus, top plus, top minus, foot minus,
// each with its texture coordinate (s, t).
struct SupportPanel {
    vec3 vertices[4];
    float texCoords[4][2];
};
SupportPanel rcComputeSupportPanel(const CoasterState* state, float t, int shadow);
