// One drawable object: its bounds (for culling), its display lists and the
// polygons counted while the list was compiled.
#pragma once

#include <cstdint>

#include "ride/vector_math.h"

struct ObjectRecord {
    vec3 boxMin;
    vec3 boxMax;
    // Rewritten on every extension: (min x, min y, min z), (max, min, min),
    // (max, max, min), (min, max, min), then the same four at max z.
    vec3 corners[8];
    vec3 centre;
    float radius;
    uint32_t list;
    uint32_t texturedList;  // only the carriage objects use it
    int32_t polygonCount;
};

// The empty box: boxMin (100000, ...) and boxMax (-100000, ...); corners,
// centre and radius are left as they were.
void rcResetBounds(ObjectRecord* record);
// Grows the box to hold the point and rewrites all eight corners.
void rcExtendBounds(ObjectRecord* record, vec3 point);
void rcComputeCentre(ObjectRecord* record);
void rcComputeRadius(ObjectRecord* record);

// The records of the track: each group (a track section or a support) owns
// RC_LEVELS records in a row, and the same run of display lists. Levels 0,
// 1 and 2 draw the same geometry; level RC_SHADOW_LEVEL is its shadow on the
// ground.
enum { RC_LEVELS = 4, RC_SHADOW_LEVEL = 3 };
// The index of a group's record at a level (and of its list, counted from
// the first group list).
constexpr int rcGroupRecord(int group, int level) { return RC_LEVELS * group + level; }
