// The framebuffer-object entry points are declared by glext.h only on request.
#define GL_GLEXT_PROTOTYPES 1

#include "app/accum_target.h"

#include <cstdlib>

#include "app/scene_target.h"
#include "platform/gl.h"

#ifdef _WIN32

// The system's OpenGL library exports GL 1.1 alone, and the program's
// windows there always have an accumulation buffer: no stand-in.
bool rcSurfaceHasAccumBuffer() {
    GLint bits = 0;
    glGetIntegerv(GL_ACCUM_RED_BITS, &bits);
    return bits > 0;
}
bool rcPrepareAccumTarget(AccumTarget*, int, int) { return false; }
void rcAccumTargetClear(const AccumTarget*) {}
void rcAccumTargetAdd(const AccumTarget*, const SceneRect*, float) {}
void rcAccumTargetReturn(const AccumTarget*, const SceneRect*) {}
void rcDeleteAccumTarget(AccumTarget* target) { *target = AccumTarget{}; }

#else

namespace {

bool framebufferObjects() {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return version != nullptr && std::atoi(version) >= 3;
}

uint32_t makeTexture(GLint format, GLenum type, int width, int height) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, format, width, height, 0, GL_RGBA, type, nullptr);
    return texture;
}

uint32_t makeFramebuffer(uint32_t texture) {
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    return framebuffer;
}

// Copies a rectangle between framebuffers byte for byte: with sRGB
// conversion off a blit neither decodes nor encodes.
void copyPixels(uint32_t from, uint32_t to, int fromX, int fromY, int toX, int toY, int width, int height) {
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_SCISSOR_BIT);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_FRAMEBUFFER_SRGB);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
    glBlitFramebuffer(fromX, fromY, fromX + width, fromY + height, toX, toY, toX + width, toY + height,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glPopAttrib();
}

// Draws a texture over the whole viewport, texel for pixel, modulated by
// weight, into the framebuffer bound. Every state it sets is put back by the
// attribute stack: the render-state cache's capabilities among them, so the
// cache and the GL still agree afterwards.
void drawTexture(uint32_t texture, int x, int y, int width, int height, float weight, bool add, bool encode) {
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    if (encode)
        glEnable(GL_FRAMEBUFFER_SRGB);
    else
        glDisable(GL_FRAMEBUFFER_SRGB);
    glViewport(x, y, width, height);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    glDisable(GL_CULL_FACE);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_POLYGON_STIPPLE);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glDisable(GL_TEXTURE_GEN_R);
    glDisable(GL_TEXTURE_GEN_Q);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (add) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE);
    } else {
        glDisable(GL_BLEND);
    }
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glColor4f(weight, weight, weight, weight);
    const GLenum stacks[] = {GL_PROJECTION, GL_MODELVIEW, GL_TEXTURE};
    for (GLenum stack : stacks) {
        glMatrixMode(stack);
        glPushMatrix();
        glLoadIdentity();
    }
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2f(-1, -1);
    glTexCoord2f(1, 0);
    glVertex2f(1, -1);
    glTexCoord2f(1, 1);
    glVertex2f(1, 1);
    glTexCoord2f(0, 1);
    glVertex2f(-1, 1);
    glEnd();
    for (GLenum stack : stacks) {
        glMatrixMode(stack);
        glPopMatrix();
    }
    glPopAttrib();
}

}  // namespace

bool rcSurfaceHasAccumBuffer() {
    GLint bits = 0;
    glGetIntegerv(GL_ACCUM_RED_BITS, &bits);
    return bits > 0;
}

bool rcPrepareAccumTarget(AccumTarget* target, int width, int height) {
    if (target->framebuffer != 0 && target->width == width && target->height == height) return true;
    rcDeleteAccumTarget(target);
    if (!framebufferObjects() || width <= 0 || height <= 0) return false;
    GLint savedTexture = 0, savedFramebuffer = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &savedTexture);
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &savedFramebuffer);
    target->sum = makeTexture(GL_RGBA16F, GL_FLOAT, width, height);
    target->pass = makeTexture(GL_SRGB8_ALPHA8, GL_UNSIGNED_BYTE, width, height);
    target->framebuffer = makeFramebuffer(target->sum);
    target->passFramebuffer = makeFramebuffer(target->pass);
    glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, target->passFramebuffer);
    complete = complete && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(savedFramebuffer));
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(savedTexture));
    target->width = width;
    target->height = height;
    if (!complete) rcDeleteAccumTarget(target);
    return complete;
}

void rcAccumTargetClear(const AccumTarget* target) {
    GLint savedFramebuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &savedFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer);
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_SCISSOR_BIT);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glPopAttrib();
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(savedFramebuffer));
}

void rcAccumTargetAdd(const AccumTarget* target, const SceneRect* scene, float weight) {
    GLint drawFramebuffer = 0, readFramebuffer = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFramebuffer);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer);
    copyPixels(static_cast<uint32_t>(readFramebuffer), target->passFramebuffer, scene->x, scene->y, 0, 0,
               scene->width, scene->height);
    glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer);
    drawTexture(target->pass, 0, 0, scene->width, scene->height, weight, true, false);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawFramebuffer));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readFramebuffer));
}

void rcAccumTargetReturn(const AccumTarget* target, const SceneRect* scene) {
    GLint drawFramebuffer = 0, readFramebuffer = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFramebuffer);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, target->passFramebuffer);
    drawTexture(target->sum, 0, 0, scene->width, scene->height, 1.0f, false, true);
    copyPixels(target->passFramebuffer, static_cast<uint32_t>(drawFramebuffer), 0, 0, scene->x, scene->y,
               scene->width, scene->height);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawFramebuffer));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readFramebuffer));
}

void rcDeleteAccumTarget(AccumTarget* target) {
    const GLuint framebuffers[] = {target->framebuffer, target->passFramebuffer};
    if (target->framebuffer != 0 || target->passFramebuffer != 0) glDeleteFramebuffers(2, framebuffers);
    const GLuint textures[] = {target->sum, target->pass};
    if (target->sum != 0 || target->pass != 0) glDeleteTextures(2, textures);
    target->framebuffer = target->passFramebuffer = target->sum = target->pass = 0;
    target->width = target->height = 0;
}

#endif
