/*
 * Checks the terrain generator. rcMakeTerrain fills a 21 by 21 grid of heights and colours from a
 * linear congruential generator seeded with RC_TERRAIN_SEED. It takes all height draws row by row
 * first, then three colour draws per cell. The helpers replay that sequence so single cells can be
 * matched to their draws.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "geometry/terrain.h"

namespace {

std::unique_ptr<TerrainGrid> MakeGrid() {
    auto grid = std::make_unique<TerrainGrid>();
    rcMakeTerrain(grid.get());
    return grid;
}

// The first draws of the terrain's sequence, counted from 1.
std::vector<int> TerrainDraws(int count) {
    TerrainRandom random;
    rcSeedRandom(&random, RC_TERRAIN_SEED);
    // Index 0 is padding, so draws[n] is the n-th draw.
    std::vector<int> draws(1, 0);
    for (int i = 0; i < count; ++i) draws.push_back(rcDrawRandom(&random));
    return draws;
}

// The low 12 bits map linearly onto heights: 0 gives -0.1 and 4095 gives 0.2.
float HeightOf(int draw) { return static_cast<float>((draw & 0xFFF) / 4095.0 * 0.3 - 0.1); }

TEST(GeometryTerrain, GeneratorFollowsTheClassicSequence) {
    // Seeded with 1 this generator gives the well-known C runtime sequence.
    TerrainRandom random;
    rcSeedRandom(&random, 1);
    const int expected[] = {41, 18467, 6334, 26500, 19169};
    for (int value : expected) EXPECT_EQ(rcDrawRandom(&random), value);
    // The state wraps modulo 2^32 and draws stay within 15 bits.
    rcSeedRandom(&random, 0xFFFFFFFFu);
    // The state steps as state * 214013 + 2531011 modulo 2^32, and the draw is bits 16 to 30 of
    // the new state.
    EXPECT_EQ(rcDrawRandom(&random), static_cast<int>(((0xFFFFFFFFu * 214013u + 2531011u) >> 16) & 0x7FFF));
}

TEST(GeometryTerrain, HeightsFollowTheDrawsRowByRow) {
    auto grid = MakeGrid();
    // Cell [i][j] takes draw i * 21 + j + 1, so [1][1] takes draw 23.
    std::vector<int> draws = TerrainDraws(21 * 21);
    // i is the outer loop: [1][1] takes the 23rd draw, [1][2] the 24th,
    // [19][19] the 419th.
    EXPECT_EQ(grid->height[1][1], HeightOf(draws[23]));
    EXPECT_EQ(grid->height[1][2], HeightOf(draws[24]));
    EXPECT_EQ(grid->height[19][19], HeightOf(draws[19 * 21 + 19 + 1]));
    EXPECT_EQ(grid->height[6][13], HeightOf(draws[6 * 21 + 13 + 1]));
}

TEST(GeometryTerrain, FirstColourMixesThreePaletteEntries) {
    auto grid = MakeGrid();
    EXPECT_NEAR(grid->colour[0][0][0], 0.188235f, 1e-6);
    EXPECT_NEAR(grid->colour[0][0][1], 0.34902f, 1e-6);
    EXPECT_NEAR(grid->colour[0][0][2], 0.058824f, 1e-6);
    // Every colour draw comes after all 441 height draws.
    std::vector<int> draws = TerrainDraws(21 * 21 + 3 * 21 * 21);
    // Cell [20][20]'s colour draws follow the 441 height draws and 3 * 440 earlier colour draws.
    // Each channel's draw picks a palette entry by its low 5 bits, and only that channel of the
    // entry is used.
    const int base = 21 * 21 + 3 * (20 * 21 + 20);
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(grid->colour[20][20][c], rcTerrainPalette[draws[base + 1 + c] & 31][c]);
    }
}

TEST(GeometryTerrain, BorderAndCentreAreFlatAndHeightsStayInRange) {
    auto grid = MakeGrid();
    int flat = 0;
    for (int i = 0; i < RC_TERRAIN_SIZE; ++i) {
        for (int j = 0; j < RC_TERRAIN_SIZE; ++j) {
            const float h = grid->height[i][j];
            const bool border = i == 0 || j == 0 || i == 20 || j == 20;
            const bool centre = i >= 7 && i <= 13 && j >= 7 && j <= 13;
            if (border || centre) {
                // The 80 border cells (4 * 21 - 4) and the 49 cells of the 7 by 7 centre must be
                // exactly -0.1, the lowest height.
                EXPECT_EQ(h, -0.1f) << i << "," << j;
                ++flat;
            }
            EXPECT_GE(h, -0.1f);
            EXPECT_LE(h, 0.2f);
        }
    }
    EXPECT_EQ(flat, 80 + 49);
}

TEST(GeometryTerrain, TwoRunsAreIdenticalToTheBit) {
    auto a = MakeGrid();
    auto b = std::make_unique<TerrainGrid>();
    // b is pre-filled with 0xAB bytes, so a byte that rcMakeTerrain leaves unwritten would make
    // the two grids differ.
    std::memset(b.get(), 0xAB, sizeof(TerrainGrid));
    rcMakeTerrain(b.get());
    EXPECT_EQ(std::memcmp(a.get(), b.get(), sizeof(TerrainGrid)), 0);
}

}  // namespace
