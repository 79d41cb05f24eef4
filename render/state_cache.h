// The one gateway for the nine cached GL capabilities, the shade model and
// the polygon mode. A request that matches the shadow copy issues nothing.
// The shadow copy is primed from GL once at start-up (rcQueryRenderState).
#pragma once

#include <cstdint>

#include "platform/gl.h"

// The GL entry points the cache calls; tests replace them to count calls.
struct RenderStateGL {
    void (*enable)(GLenum cap);
    void (*disable)(GLenum cap);
    GLboolean (*isEnabled)(GLenum cap);
    void (*shadeModel)(GLenum mode);
    void (*polygonMode)(GLenum face, GLenum mode);
};

enum { RC_CACHED_CAPABILITIES = 9 };

struct RenderStateCache {
    // Last state set for GL_LINE_STIPPLE, GL_LIGHTING, GL_LIGHT0, GL_FOG,
    // GL_DEPTH_TEST, GL_DITHER, GL_CULL_FACE, GL_POLYGON_STIPPLE and
    // GL_COLOR_MATERIAL, in that order.
    uint8_t enabled[RC_CACHED_CAPABILITIES];
    int32_t shadeModel;        // -1 until the first call
    int32_t polygonModeFace;   // -1 until the first call
    int32_t polygonModeMode;   // -1 until the first call
    int32_t nearHalf;          // which depth-range half the next pass uses; starts 1
    const RenderStateGL* gl;   // nullptr: the real GL entry points
};

// The capabilities in cache order.
extern const GLenum rcCachedCapabilities[RC_CACHED_CAPABILITIES];

// A cache with nothing known yet (shade model and polygon mode -1, near half
// on) that calls the given entry points (nullptr for the real GL).
RenderStateCache rcMakeRenderStateCache(const RenderStateGL* gl);

// Fills the nine flags from glIsEnabled, in cache order.
void rcQueryRenderState(RenderStateCache* cache);

void rcEnable(RenderStateCache* cache, GLenum cap);
void rcDisable(RenderStateCache* cache, GLenum cap);
void rcShadeModel(RenderStateCache* cache, GLenum mode);
void rcPolygonMode(RenderStateCache* cache, GLenum face, GLenum mode);

// The lighting group: GL_LIGHTING, GL_LIGHT0 and GL_COLOR_MATERIAL switched
// together, always issued and never recorded in the cache. Callers that rely
// on colour material follow it with rcEnable or rcDisable of
// GL_COLOR_MATERIAL.
void rcLightingOn(RenderStateCache* cache);
void rcLightingOff(RenderStateCache* cache);

// The cached flag of one of the nine capabilities; -1 for any other.
int rcCachedState(const RenderStateCache* cache, GLenum cap);
