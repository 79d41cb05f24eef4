// The track sections and supports compiled into display lists: three drawing
// levels and a ground shadow for each group.
//
// Groups 0 ... numSections - 1 are the track sections in increasing
// parameter, then one group per support. Group g owns segmentObjects[4g + k]
// and list segmentListBase + 4g + k for level k: 0, 1, 2 draw (identical
// geometry), 3 is the shadow flattened onto the ground.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/object_record.h"
#include "ride/coaster_state.h"

struct TrackLists {
    uint32_t segmentListBase;     // first of the (numSections + numSupports) * 4 list ids
    uint32_t trackTextureList;    // 0 until first built
    uint32_t supportTextureList;  // 0 until first built
    int32_t polygonCounter;       // polygons emitted into the list being compiled
};

enum { RC_TRACK_LEVELS = 4, RC_SHADOW_LEVEL = 3 };

constexpr float RC_TRACK_HALF_WIDTH = 0.035f;
constexpr float RC_SUPPORT_HALF_WIDTH = 0.03f;
// Height of one repeat of the support texture.
constexpr float RC_SUPPORT_TEXTURE_HEIGHT = 0.025f;
// Subdivision levels the flatness sampler goes down at most; an interval at
// this depth is accepted as it is. The built-in track needs far fewer.
enum { RC_SAMPLE_DEPTH_LIMIT = 16 };

// Allocates segmentObjects, sets param = paramInitial and compiles every
// group. Returns 1 on success; 0 (with a message, the records and group lists
// released; a texture list already built stays) when the records, the sample
// storage or the list ids cannot be had.
int rcBuildTrackLists(CoasterState* state, TrackLists* lists);
// Deletes the group lists and frees segmentObjects (the texture lists stay).
void rcDeleteTrackLists(CoasterState* state, TrackLists* lists);

// --- Computing the geometry (no GL) ---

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

// --- Emitting into display lists (needs a current context) ---

// Emits one level of a section into the list being compiled, growing the
// record's box and counting one polygon per sample.
void rcDrawTrackRibbon(const CoasterState* state, const std::vector<float>& samples, ObjectRecord* record,
                       float halfWidth, int shadow, uint32_t textureList, TrackLists* lists);
void rcDrawSupportPanel(const CoasterState* state, float t, int shadow, uint32_t textureList);
void rcBuildSectionLists(CoasterState* state, TrackLists* lists, const std::vector<float>& samples, int group);
void rcBuildSupportLists(CoasterState* state, TrackLists* lists, float t, int group);
