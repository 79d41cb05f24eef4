// The seeded terrain grid and the pyramid sky.
#pragma once

#include <cstdint>

#include "geometry/object_record.h"

enum { RC_TERRAIN_SIZE = 21 };

struct TerrainGrid {
    float height[RC_TERRAIN_SIZE][RC_TERRAIN_SIZE];
    float colour[RC_TERRAIN_SIZE][RC_TERRAIN_SIZE][3];
};

void rcMakeTerrain(TerrainGrid* grid);
ObjectRecord rcBuildSkyObject();
ObjectRecord rcBuildTerrainObject(const TerrainGrid* grid);
