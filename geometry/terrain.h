// The seeded terrain grid and the pyramid sky.
#pragma once

#include <cstdint>

#include "geometry/object_record.h"

enum { RC_TERRAIN_SIZE = 21 };

struct TerrainGrid {
    float height[RC_TERRAIN_SIZE][RC_TERRAIN_SIZE];
    float colour[RC_TERRAIN_SIZE][RC_TERRAIN_SIZE][3];
};

// The linear congruential generator the terrain draws from:
// state = state * 214013 + 2531011 (mod 2^32), each draw (state >> 16) & 0x7FFF.
struct TerrainRandom {
    uint32_t state;
};

enum : uint32_t { RC_TERRAIN_SEED = 1311847u };

void rcSeedRandom(TerrainRandom* random, uint32_t seed);
int rcDrawRandom(TerrainRandom* random);

// The 32 shades of green and brown the terrain colours are drawn from.
enum { RC_TERRAIN_PALETTE_SIZE = 32 };
extern const float rcTerrainPalette[RC_TERRAIN_PALETTE_SIZE][3];

// The sky pyramid as it is drawn: one triangle fan, apex first, base corners
// going round and closing on the first one.
enum { RC_SKY_FAN_VERTICES = 6 };
struct SkyVertex {
    float colour[3];
    float position[3];
};
extern const SkyVertex rcSkyFan[RC_SKY_FAN_VERTICES];

// Seeds the generator and fills the heights (border and central square
// flattened to -0.1) and the colours. Needs no GL.
void rcMakeTerrain(TerrainGrid* grid);
ObjectRecord rcBuildSkyObject();
ObjectRecord rcBuildTerrainObject(const TerrainGrid* grid);
