#include "geometry/terrain.h"

#include "platform/gl.h"

const float rcTerrainPalette[RC_TERRAIN_PALETTE_SIZE][3] = {
    {0.254902f, 0.294118f, 0.062745f}, {0.192157f, 0.290196f, 0.090196f},
    {0.192157f, 0.321569f, 0.031373f}, {0.196078f, 0.321569f, 0.031373f},
    {0.196078f, 0.290196f, 0.090196f}, {0.160784f, 0.290196f, 0.062745f},
    {0.192157f, 0.317647f, 0.031373f}, {0.223529f, 0.352941f, 0.062745f},
    {0.192157f, 0.321569f, 0.062745f}, {0.192157f, 0.227451f, 0.0f},
    {0.160784f, 0.290196f, 0.062745f}, {0.223529f, 0.254902f, 0.0f},
    {0.223529f, 0.290196f, 0.031373f}, {0.223529f, 0.290196f, 0.031373f},
    {0.192157f, 0.223529f, 0.0f},      {0.160784f, 0.290196f, 0.003922f},
    {0.25098f, 0.286275f, 0.121569f},  {0.254902f, 0.290196f, 0.121569f},
    {0.223529f, 0.352941f, 0.062745f}, {0.188235f, 0.321569f, 0.031373f},
    {0.192157f, 0.223529f, 0.027451f}, {0.12549f, 0.254902f, 0.027451f},
    {0.160784f, 0.254902f, 0.058824f}, {0.188235f, 0.321569f, 0.031373f},
    {0.219608f, 0.34902f, 0.058824f},  {0.192157f, 0.321569f, 0.062745f},
    {0.223529f, 0.290196f, 0.031373f}, {0.219608f, 0.290196f, 0.031373f},
    {0.254902f, 0.290196f, 0.058824f}, {0.160784f, 0.290196f, 0.062745f},
    {0.192157f, 0.321569f, 0.062745f}, {0.219608f, 0.34902f, 0.062745f},
};

// Base corners at the terrain's border height; the fan winds so that its
// triangles face a viewer inside the pyramid.
const SkyVertex rcSkyFan[RC_SKY_FAN_VERTICES] = {
    {{0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 10.0f}},
    {{0.1f, 0.2f, 1.0f}, {-10.0f, 10.0f, -0.1f}},
    {{0.3f, 0.2f, 1.0f}, {10.0f, 10.0f, -0.1f}},
    {{0.2f, 0.2f, 1.0f}, {10.0f, -10.0f, -0.1f}},
    {{0.3f, 0.3f, 1.0f}, {-10.0f, -10.0f, -0.1f}},
    {{0.1f, 0.2f, 1.0f}, {-10.0f, 10.0f, -0.1f}},
};

void rcSeedRandom(TerrainRandom* random, uint32_t seed) { random->state = seed; }

int rcDrawRandom(TerrainRandom* random) {
    random->state = random->state * 214013u + 2531011u;
    return static_cast<int>((random->state >> 16) & 0x7FFFu);
}

void rcMakeTerrain(TerrainGrid* grid) {
    const int last = RC_TERRAIN_SIZE - 1;
    TerrainRandom random;
    rcSeedRandom(&random, RC_TERRAIN_SEED);

    // Every vertex takes its draw, even those flattened below, so the colour
    // draws that follow always start at the same point of the sequence.
    for (int i = 0; i < RC_TERRAIN_SIZE; ++i) {
        for (int j = 0; j < RC_TERRAIN_SIZE; ++j) {
            int r = rcDrawRandom(&random);
            grid->height[i][j] = static_cast<float>((r & 0xFFF) / 4095.0 * 0.3 - 0.1);
        }
    }
    // The central square, where the track runs low, and the border, which
    // meets the foot of the sky.
    for (int i = 7; i <= 13; ++i) {
        for (int j = 7; j <= 13; ++j) grid->height[i][j] = -0.1f;
    }
    for (int k = 0; k < RC_TERRAIN_SIZE; ++k) {
        grid->height[0][k] = -0.1f;
        grid->height[last][k] = -0.1f;
        grid->height[k][0] = -0.1f;
        grid->height[k][last] = -0.1f;
    }
    // Each component comes from its own draw, so a colour mixes up to three
    // palette entries.
    for (int i = 0; i < RC_TERRAIN_SIZE; ++i) {
        for (int j = 0; j < RC_TERRAIN_SIZE; ++j) {
            for (int c = 0; c < 3; ++c) {
                grid->colour[i][j][c] = rcTerrainPalette[rcDrawRandom(&random) & 31][c];
            }
        }
    }
}

ObjectRecord rcBuildSkyObject() {
    ObjectRecord record = {};
    record.list = glGenLists(1);
    glNewList(record.list, GL_COMPILE);
    glBegin(GL_TRIANGLE_FAN);
    for (const SkyVertex& vertex : rcSkyFan) {
        glColor3fv(vertex.colour);
        glVertex3fv(vertex.position);
    }
    glEnd();
    glEndList();
    return record;
}

ObjectRecord rcBuildTerrainObject(const TerrainGrid* grid) {
    ObjectRecord record = {};
    record.list = glGenLists(1);
    glNewList(record.list, GL_COMPILE);
    glNormal3d(0.0, 0.0, 1.0);
    // One quad strip per row of cells; seen from above each quad winds
    // counter-clockwise.
    for (int i = 0; i < RC_TERRAIN_SIZE - 1; ++i) {
        glBegin(GL_QUAD_STRIP);
        for (int j = 0; j < RC_TERRAIN_SIZE; ++j) {
            for (int row = i; row <= i + 1; ++row) {
                const float vertex[3] = {static_cast<float>(row - 10), static_cast<float>(j - 10),
                                         grid->height[row][j]};
                glColor3fv(grid->colour[row][j]);
                glVertex3fv(vertex);
            }
        }
        glEnd();
    }
    glEndList();
    return record;
}
