// The static strip tables of the two carriage models and a pure reader that
// walks one. A table is a flat array of floats: the strip count, then per
// strip the vertex count and the colour (r, g, b), then per vertex the
// normal, the texture coordinate (s, t; textured tables only) and the
// position. Counts are stored as floats and read by truncation.
#pragma once

#include "geometry/carriage_model.h"

extern const float rcLeadPlainTable[];
extern const float rcLeadUntexturedTable[];
extern const float rcLeadPanelTable[];
extern const float rcCarriagePlainTable[];
extern const float rcCarriageUntexturedTable[];
extern const float rcCarriagePanelTable[];

// Number of floats in each table.
extern const int rcLeadPlainTableLength;
extern const int rcLeadUntexturedTableLength;
extern const int rcLeadPanelTableLength;
extern const int rcCarriagePlainTableLength;
extern const int rcCarriageUntexturedTableLength;
extern const int rcCarriagePanelTableLength;

// What one model is built from: the plain table, the part of the textured
// list drawn without the picture, the three panels that carry it, and the
// picture file with its size.
struct CarriageTables {
    const float* plain;
    const float* untextured;
    const float* panels;
    const char* picture;
    int pictureWidth;
    int pictureHeight;
};

CarriageTables rcCarriageTables(CarriageModel model);

// One strip of a table as the walk hands it on.
struct TableStrip {
    int vertexCount;
    const float* colour;    // r, g, b
    const float* vertices;  // vertexCount runs of floatsPerVertex floats
    int floatsPerVertex;    // 6, or 8 with texture coordinates
};
// Where the parts of a vertex sit in its run of floats.
enum { RC_STRIP_NORMAL = 0, RC_STRIP_TEXTURE = 3 };
inline const float* rcStripPosition(const TableStrip& strip, int vertex) {
    return strip.vertices + vertex * strip.floatsPerVertex + strip.floatsPerVertex - 3;
}

// The one walk over a table: hands each strip to visit in order and returns
// the number of floats read.
template <typename Visit>
int rcWalkStripTable(const float* table, int withTextureCoordinates, Visit visit) {
    const int perVertex = withTextureCoordinates ? 8 : 6;
    int read = 0;
    const int stripCount = static_cast<int>(table[read++]);
    for (int s = 0; s < stripCount; ++s) {
        TableStrip strip;
        strip.vertexCount = static_cast<int>(table[read]);
        strip.colour = table + read + 1;
        strip.vertices = table + read + 4;
        strip.floatsPerVertex = perVertex;
        visit(strip);
        read += 4 + strip.vertexCount * perVertex;  // vertex count, colour, then the vertices
    }
    return read;
}

// Walks a table without drawing it: stores the number of strips and of
// vertices and returns the number of floats read.
int rcStripTableCounts(const float* table, int withTextureCoordinates, int* strips, int* vertices);
