// The track sections and supports compiled into display lists: three drawing
// levels and a ground shadow for each group.
//
// Groups 0 ... numSections - 1 are the track sections in increasing
// parameter, then one group per support. Group g owns the records and lists
// at rcGroupRecord(g, k) (object_record.h) for level k: 0, 1, 2 draw
// (identical geometry), RC_SHADOW_LEVEL is the shadow flattened onto the
// ground.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/object_record.h"
#include "geometry/track_geometry.h"
#include "ride/coaster_state.h"

struct TrackLists {
    uint32_t segmentListBase;     // first of the (numSections + numSupports) * RC_LEVELS list ids
    uint32_t trackTextureList;    // 0 until first built
    uint32_t supportTextureList;  // 0 until first built
    int32_t polygonCounter;       // polygons emitted into the list being compiled
};

// Allocates segmentObjects, sets param = paramInitial and compiles every
// group. Returns 1 on success; 0 (with a message, the records and group lists
// released; a texture list already built stays) when the records, the sample
// storage or the list ids cannot be had.
int rcBuildTrackLists(CoasterState* state, TrackLists* lists);
// Deletes the group lists and frees segmentObjects (the texture lists stay).
void rcDeleteTrackLists(CoasterState* state, TrackLists* lists);

// Emitting into display lists (needs a current context); the numbers come
// from track_geometry.h.

// Emits one level of a section into the list being compiled, growing the
// record's box and counting one polygon per sample.
void rcDrawTrackRibbon(const CoasterState* state, const std::vector<float>& samples, ObjectRecord* record,
                       float halfWidth, int shadow, uint32_t textureList, TrackLists* lists);
void rcDrawSupportPanel(const CoasterState* state, float t, int shadow, uint32_t textureList);
void rcBuildSectionLists(CoasterState* state, TrackLists* lists, const std::vector<float>& samples, int group);
void rcBuildSupportLists(CoasterState* state, TrackLists* lists, float t, int group);
