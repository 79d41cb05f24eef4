/*
 * Builds a carriage model's display lists by replaying its static strip tables through
 * immediate-mode OpenGL. rcDrawStripTable walks one table and issues each strip as a triangle
 * strip with its colour, normals, optional texture coordinates and positions.
 * rcBuildCarriageObject compiles a plain list, then a textured list that draws the untextured
 * strips, loads the keyed picture and draws the picture panels with texturing switched on.
 */
#include "geometry/carriage_model.h"

#include "geometry/carriage_tables.h"
#include "geometry/texture_files.h"
#include "platform/gl.h"

// withTextureCoordinates must match the table's layout, because it sets 8 floats per vertex
// instead of 6; the wrong flag misreads every vertex after the first.
void rcDrawStripTable(const float* table, int withTextureCoordinates) {
    rcWalkStripTable(table, withTextureCoordinates, [&](const TableStrip& strip) {
        glBegin(GL_TRIANGLE_STRIP);
        glColor3f(strip.colour[0], strip.colour[1], strip.colour[2]);
        for (int v = 0; v < strip.vertexCount; ++v) {
            const float* p = strip.vertices + v * strip.floatsPerVertex;
            glNormal3f(p[RC_STRIP_NORMAL], p[RC_STRIP_NORMAL + 1], p[RC_STRIP_NORMAL + 2]);
            if (withTextureCoordinates) glTexCoord2f(p[RC_STRIP_TEXTURE], p[RC_STRIP_TEXTURE + 1]);
            // The position is always the last three floats of a vertex's run, so this lookup
            // serves both layouts.
            const float* position = rcStripPosition(strip, v);
            glVertex3f(position[0], position[1], position[2]);
        }
        glEnd();
    });
}

ObjectRecord rcBuildCarriageObject(CarriageModel model) {
    const CarriageTables tables = rcCarriageTables(model);
    ObjectRecord record = {};

    record.list = glGenLists(1);
    glNewList(record.list, GL_COMPILE);
    rcDrawStripTable(tables.plain, 0);
    glEndList();

    // The textured list carries its own picture: the keyed image is
    // specified again every time the list runs, with white texels see-through
    // so the body colour shows round the decal.
    record.texturedList = glGenLists(1);
    glNewList(record.texturedList, GL_COMPILE);
    rcDrawStripTable(tables.untextured, 0);
    rcLoadTextureKeyed(tables.picture, GL_RGB, tables.pictureWidth, tables.pictureHeight, 255, 255,
                       255);
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    glEnable(GL_TEXTURE_2D);
    rcDrawStripTable(tables.panels, 1);
    // Texturing is switched off again inside the list, so drawing after the list runs is not
    // textured.
    glDisable(GL_TEXTURE_2D);
    glEndList();

    // Bounds, centre, radius and polygonCount stay zero from the empty initialiser.
    return record;
}
