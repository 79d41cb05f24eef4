/*
 * Keeps a shadow copy of nine GL capabilities, the shade model and the polygon mode, and passes a
 * request on to the GL only when it differs from that copy. Every call goes through entryPoints,
 * which picks the injected RenderStateGL or the real GL wrappers. Capabilities outside the table
 * are always issued and never recorded. The lighting group bypasses the copy, so its three cached
 * flags are left as they were.
 */
#include "render/state_cache.h"

// The order must match the slots of RenderStateCache::enabled, because slotOf's index is the slot.
const GLenum rcCachedCapabilities[RC_CACHED_CAPABILITIES] = {
    GL_LINE_STIPPLE, GL_LIGHTING,  GL_LIGHT0,     GL_FOG,           GL_DEPTH_TEST,
    GL_DITHER,       GL_CULL_FACE, GL_POLYGON_STIPPLE, GL_COLOR_MATERIAL,
};

namespace {

void realEnable(GLenum cap) { glEnable(cap); }
void realDisable(GLenum cap) { glDisable(cap); }
GLboolean realIsEnabled(GLenum cap) { return glIsEnabled(cap); }
void realShadeModel(GLenum mode) { glShadeModel(mode); }
void realPolygonMode(GLenum face, GLenum mode) { glPolygonMode(face, mode); }

const RenderStateGL kRealGL = {realEnable, realDisable, realIsEnabled, realShadeModel, realPolygonMode};

const RenderStateGL* entryPoints(const RenderStateCache* cache) {
    return cache->gl != nullptr ? cache->gl : &kRealGL;
}

// A linear search over nine entries; -1 marks a capability the cache does not track.
int slotOf(GLenum cap) {
    for (int i = 0; i < RC_CACHED_CAPABILITIES; ++i)
        if (rcCachedCapabilities[i] == cap) return i;
    return -1;
}

void setCapability(RenderStateCache* cache, GLenum cap, bool on) {
    const RenderStateGL* gl = entryPoints(cache);
    int slot = slotOf(cap);
    // Skips only a tracked capability already in the requested state: enabling GL_FOG while
    // enabled[3] is 1 issues nothing.
    if (slot >= 0 && cache->enabled[slot] == (on ? 1 : 0)) return;
    if (on)
        gl->enable(cap);
    else
        gl->disable(cap);
    // Recorded after the call, so the copy matches what was issued.
    if (slot >= 0) cache->enabled[slot] = on ? 1 : 0;
}

}  // namespace

RenderStateCache rcMakeRenderStateCache(const RenderStateGL* gl) {
    RenderStateCache cache{};
    // No GLenum value converts to -1, so the first rcShadeModel or rcPolygonMode call always
    // reaches the GL.
    cache.shadeModel = -1;
    cache.polygonModeFace = -1;
    cache.polygonModeMode = -1;
    cache.nearHalf = 1;
    cache.gl = gl;
    return cache;
}

// The flags start at zero, so skips only reflect the GL's real state after this has run.
void rcQueryRenderState(RenderStateCache* cache) {
    const RenderStateGL* gl = entryPoints(cache);
    for (int i = 0; i < RC_CACHED_CAPABILITIES; ++i)
        cache->enabled[i] = gl->isEnabled(rcCachedCapabilities[i]) ? 1 : 0;
}

void rcEnable(RenderStateCache* cache, GLenum cap) { setCapability(cache, cap, true); }

void rcDisable(RenderStateCache* cache, GLenum cap) { setCapability(cache, cap, false); }

void rcShadeModel(RenderStateCache* cache, GLenum mode) {
    if (cache->shadeModel == static_cast<int32_t>(mode)) return;
    entryPoints(cache)->shadeModel(mode);
    cache->shadeModel = static_cast<int32_t>(mode);
}

void rcPolygonMode(RenderStateCache* cache, GLenum face, GLenum mode) {
    // Face and mode must both match; the same mode on a different face is issued again.
    if (cache->polygonModeFace == static_cast<int32_t>(face) &&
        cache->polygonModeMode == static_cast<int32_t>(mode))
        return;
    entryPoints(cache)->polygonMode(face, mode);
    cache->polygonModeFace = static_cast<int32_t>(face);
    cache->polygonModeMode = static_cast<int32_t>(mode);
}

void rcLightingOn(RenderStateCache* cache) {
    const RenderStateGL* gl = entryPoints(cache);
    gl->enable(GL_LIGHTING);
    gl->enable(GL_LIGHT0);
    gl->enable(GL_COLOR_MATERIAL);
}

void rcLightingOff(RenderStateCache* cache) {
    const RenderStateGL* gl = entryPoints(cache);
    gl->disable(GL_LIGHTING);
    gl->disable(GL_LIGHT0);
    gl->disable(GL_COLOR_MATERIAL);
}

int rcCachedState(const RenderStateCache* cache, GLenum cap) {
    int slot = slotOf(cap);
    return slot >= 0 ? cache->enabled[slot] : -1;
}
