// Compiles the track sections and supports into display lists; the numbers
// come from track_geometry.cpp.
#include "geometry/track_lists.h"

#include <cstdlib>
#include <new>

#include "base/diagnostics.h"
#include "geometry/coaster_stats.h"
#include "geometry/texture_files.h"
#include "platform/gl.h"

namespace {

// The track texture: the plain picture laid over the ribbon, repeating.
void buildTrackTextureList(TrackLists* lists) {
    lists->trackTextureList = glGenLists(1);
    glNewList(lists->trackTextureList, GL_COMPILE);
    rcLoadTexture("track.raw", GL_RGB, GL_UNSIGNED_BYTE, 128, 128);
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glEndList();
    if (glGetError() != GL_NO_ERROR) rcMessage("Error");
}

// The support texture: white texels keyed out, so with the alpha test the
// panel shows as an open lattice; modulated by the panel's colour.
void buildSupportTextureList(TrackLists* lists) {
    lists->supportTextureList = glGenLists(1);
    glNewList(lists->supportTextureList, GL_COMPILE);
    rcLoadTextureKeyed("support.raw", GL_RGB, 128, 128, 255, 255, 255);
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glEndList();
    if (glGetError() != GL_NO_ERROR) rcMessage("Error");
    // Set once, outside any list: only the alpha-tested support panels use it.
    glAlphaFunc(GL_NOTEQUAL, 0.0f);
}

void freeTrackRecords(CoasterState* state) {
    std::free(state->segmentObjects);
    state->segmentObjects = nullptr;
}

}  // namespace

void rcDrawTrackRibbon(const CoasterState* state, const std::vector<float>& samples, ObjectRecord* record,
                       float halfWidth, int shadow, uint32_t textureList, TrackLists* lists) {
    if (!shadow) {
        glCallList(textureList);
        glEnable(GL_TEXTURE_2D);
    }
    glBegin(GL_QUAD_STRIP);
    // Computed vertex by vertex: nothing is allocated while the list is open.
    int n = 0;
    for (float t : samples) {
        const RibbonVertex vertex = rcComputeRibbonVertex(state, t, ++n, halfWidth, shadow);
        glNormal3f(vertex.normal.x, vertex.normal.y, vertex.normal.z);
        rcExtendBounds(record, vertex.a);
        glTexCoord2f(0.0f, vertex.t);
        glVertex3f(vertex.a.x, vertex.a.y, vertex.a.z);
        rcExtendBounds(record, vertex.b);
        glTexCoord2f(1.0f, vertex.t);
        glVertex3f(vertex.b.x, vertex.b.y, vertex.b.z);
        // One per sample, so a section of m samples counts m for its m - 1 quads.
        lists->polygonCounter = lists->polygonCounter + 1;
    }
    glEnd();
    if (!shadow) glDisable(GL_TEXTURE_2D);
}

void rcDrawSupportPanel(const CoasterState* state, float t, int shadow, uint32_t textureList) {
    const SupportPanel panel = rcComputeSupportPanel(state, t, shadow);
    glCallList(textureList);
    // The panel is seen from both sides, so the list switches face culling
    // off itself, outside the render-state cache. The enable bits are saved
    // and restored around the panel so that after the list GL's culling,
    // texturing and alpha test are what they were before it, and the cache's
    // GL_CULL_FACE flag stays true.
    glPushAttrib(GL_ENABLE_BIT);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_ALPHA_TEST);
    glDisable(GL_CULL_FACE);
    glBegin(GL_QUADS);
    if (shadow) {
        glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
    } else {
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    }
    for (int i = 0; i < 4; ++i) {
        glTexCoord2f(panel.texCoords[i][0], panel.texCoords[i][1]);
        glVertex3f(panel.vertices[i].x, panel.vertices[i].y, panel.vertices[i].z);
    }
    glEnd();
    glPopAttrib();
}

void rcBuildSectionLists(CoasterState* state, TrackLists* lists, const std::vector<float>& samples, int group) {
    for (int k = 0; k < RC_LEVELS; ++k) {
        const int shadow = k == RC_SHADOW_LEVEL;
        if (lists->trackTextureList == 0) buildTrackTextureList(lists);
        lists->polygonCounter = 0;
        ObjectRecord* record = &state->segmentObjects[rcGroupRecord(group, k)];
        rcResetBounds(record);
        record->list = lists->segmentListBase + rcGroupRecord(group, k);
        glNewList(record->list, GL_COMPILE);
        rcDrawTrackRibbon(state, samples, record, RC_TRACK_HALF_WIDTH, shadow, lists->trackTextureList,
                          lists);
        glEndList();
        record->polygonCount = lists->polygonCounter;
        rcComputeCentre(record);
        rcComputeRadius(record);
    }
}

void rcBuildSupportLists(CoasterState* state, TrackLists* lists, float t, int group) {
    for (int k = 0; k < RC_LEVELS; ++k) {
        const int shadow = k == RC_SHADOW_LEVEL;
        if (lists->supportTextureList == 0) buildSupportTextureList(lists);
        lists->polygonCounter = 0;
        ObjectRecord* record = &state->segmentObjects[rcGroupRecord(group, k)];
        record->list = lists->segmentListBase + rcGroupRecord(group, k);
        rcResetBounds(record);
        glNewList(record->list, GL_COMPILE);
        rcDrawSupportPanel(state, t, shadow, lists->supportTextureList);
        glEndList();
        // The panel neither grows the box nor counts: supports keep the empty
        // box and a count of 0 (nothing culls them).
        record->polygonCount = lists->polygonCounter;
        rcComputeCentre(record);
        rcComputeRadius(record);
    }
}

int rcBuildTrackLists(CoasterState* state, TrackLists* lists) {
    const int sections = state->numSections;
    const int supports = state->numSupports;
    if (sections < 0 || supports < 0) {
        rcMessage("RC:(rcBuildTrackLists) Memory Error\n");
        return 0;
    }
    const size_t groups = static_cast<size_t>(sections) + static_cast<size_t>(supports);
    const size_t records = groups * RC_LEVELS;

    state->segmentObjects = nullptr;
    if (records > 0) {
        state->segmentObjects = static_cast<ObjectRecord*>(std::calloc(records, sizeof(ObjectRecord)));
        if (state->segmentObjects == nullptr) {
            rcMessage("RC:(rcBuildTrackLists) Memory Error\n");
            return 0;
        }
    }
    state->param = state->paramInitial;

    const float t0 = state->paramStart;
    const float t1 = state->paramEnd;
    lists->segmentListBase = 0;
    if (records > 0) {
        lists->segmentListBase = glGenLists(static_cast<GLsizei>(records));
        if (lists->segmentListBase == 0) {
            rcMessage("RC:(rcBuildTrackLists) No Display Lists\n");
            freeTrackRecords(state);
            return 0;
        }
    }

    if (sections > 0) {
        const float h = (t1 - t0) / static_cast<float>(sections);
        std::vector<float> samples;
        for (int k = 0; k < sections; ++k) {
            const float ta = static_cast<float>(k) * h + t0;
            const float tb = ta + h;
            samples.clear();
            try {
                rcSampleSection(state, &samples, ta, tb);
                samples.push_back(tb);
            } catch (const std::bad_alloc&) {
                rcMessage("RC:(rcBuildTrackLists) Memory Error\n");
                rcDeleteTrackLists(state, lists);
                return 0;
            }
            rcBuildSectionLists(state, lists, samples, k);
        }
    }
    if (supports > 0) {
        // Equal parameter steps from the start, not equal distances.
        const float hs = (t1 - t0) / static_cast<float>(supports);
        for (int j = 0; j < supports; ++j) {
            rcBuildSupportLists(state, lists, static_cast<float>(j) * hs + t0, sections + j);
        }
    }

    if (rcDebugMessages()) rcPrintCoasterStats(state);
    return 1;
}

void rcDeleteTrackLists(CoasterState* state, TrackLists* lists) {
    if (lists->segmentListBase != 0) {
        const GLsizei count =
            static_cast<GLsizei>((state->numSections + state->numSupports) * RC_LEVELS);
        glDeleteLists(lists->segmentListBase, count);
        lists->segmentListBase = 0;
    }
    freeTrackRecords(state);
}
