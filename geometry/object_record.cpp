#include "geometry/object_record.h"

#include <cmath>

namespace {

// The eight corners of the box in the fixed order the culling code expects:
// the four at min z counter-clockwise from (min x, min y), then the four
// above them at max z.
void rewriteCorners(ObjectRecord* record) {
    const vec3 lo = record->boxMin;
    const vec3 hi = record->boxMax;
    record->corners[0] = vec3{lo.x, lo.y, lo.z};
    record->corners[1] = vec3{hi.x, lo.y, lo.z};
    record->corners[2] = vec3{hi.x, hi.y, lo.z};
    record->corners[3] = vec3{lo.x, hi.y, lo.z};
    record->corners[4] = vec3{lo.x, lo.y, hi.z};
    record->corners[5] = vec3{hi.x, lo.y, hi.z};
    record->corners[6] = vec3{hi.x, hi.y, hi.z};
    record->corners[7] = vec3{lo.x, hi.y, hi.z};
}

}  // namespace

void rcResetBounds(ObjectRecord* record) {
    record->boxMin = vec3{100000.0f, 100000.0f, 100000.0f};
    record->boxMax = vec3{-100000.0f, -100000.0f, -100000.0f};
}

void rcExtendBounds(ObjectRecord* record, vec3 point) {
    // Strict comparisons: a coordinate equal to the current bound changes nothing.
    if (point.x > record->boxMax.x) record->boxMax.x = point.x;
    if (point.x < record->boxMin.x) record->boxMin.x = point.x;
    if (point.y > record->boxMax.y) record->boxMax.y = point.y;
    if (point.y < record->boxMin.y) record->boxMin.y = point.y;
    if (point.z > record->boxMax.z) record->boxMax.z = point.z;
    if (point.z < record->boxMin.z) record->boxMin.z = point.z;
    rewriteCorners(record);
}

void rcComputeCentre(ObjectRecord* record) {
    record->centre = rcScale(rcAdd(record->boxMin, record->boxMax), 0.5f);
}

void rcComputeRadius(ObjectRecord* record) {
    record->radius = rcLength(rcSub(record->boxMax, record->centre));
}
