// The framebuffer-object and shader entry points are declared by glext.h
// only on request.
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
// This build never prepares the texture path, so the add, clear and return below do nothing and
// callers keep to glAccum.
bool rcPrepareAccumTarget(AccumTarget*, int, int) { return false; }
void rcAccumTargetClear(AccumTarget*) {}
void rcAccumTargetAdd(AccumTarget*, const SceneRect*, float) {}
void rcAccumTargetReturn(const AccumTarget*, const SceneRect*) {}
// Zeroes every field, emulated and unavailableSaid included.
void rcDeleteAccumTarget(AccumTarget* target) { *target = AccumTarget{}; }

#else

namespace {

// The corners come as glVertex2f in clip coordinates; every pixel of the
// sum reads the same texel of each pass.
const char kVertexShader[] =
    "#version 130\n"
    "void main() { gl_Position = gl_Vertex; }\n";
// texelFetch at the integer part of gl_FragCoord reads each pass unfiltered at the same pixel. The
// sum's viewport starts at 0,0 and has the scene's size, so fragment (x, y) reads texel (x, y) of
// every pass. Weights past count are 0, so stale passes add nothing.
const char kFragmentShader[] =
    "#version 130\n"
    "uniform sampler2D passes[8];\n"
    "uniform float weights[8];\n"
    "void main() {\n"
    "    ivec2 texel = ivec2(gl_FragCoord.xy);\n"
    "    vec4 sum = vec4(0.0);\n"
    // GLSL 1.30 indexes an array of samplers only with constants.
    "    sum += weights[0] * texelFetch(passes[0], texel, 0);\n"
    "    sum += weights[1] * texelFetch(passes[1], texel, 0);\n"
    "    sum += weights[2] * texelFetch(passes[2], texel, 0);\n"
    "    sum += weights[3] * texelFetch(passes[3], texel, 0);\n"
    "    sum += weights[4] * texelFetch(passes[4], texel, 0);\n"
    "    sum += weights[5] * texelFetch(passes[5], texel, 0);\n"
    "    sum += weights[6] * texelFetch(passes[6], texel, 0);\n"
    "    sum += weights[7] * texelFetch(passes[7], texel, 0);\n"
    "    gl_FragColor = sum;\n"
    "}\n";
// A different pass count needs the shader's array sizes and its summing lines changed to match.
static_assert(RC_ACCUM_TARGET_PASSES == 8, "the shader sums eight passes");

// Framebuffer objects and GLSL 1.30 both come with GL 3.0, so the major version decides: atoi
// reads the leading digits, giving 4 for "4.6". A null string, as with no current context, answers
// false.
bool shadersAndFramebuffers() {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return version != nullptr && std::atoi(version) >= 3;
}

// Nearest filtering, clamping and a single level make the texture complete without mipmaps, so it
// can be sampled. sRGB storage decodes on sampling and encodes on rendering. Null data allocates
// storage with no content. The texture stays bound, so callers restore the binding.
uint32_t makeTexture(int width, int height) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    return texture;
}

// On a failed compile the shader is deleted and 0 is returned, so callers only test for 0.
uint32_t compileShader(GLenum kind, const char* source) {
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled == GL_TRUE) return shader;
    glDeleteShader(shader);
    return 0;
}

// The program that adds the passes, its samplers set to units 0 to 7; 0
// where the GL cannot compile or link it.
uint32_t makeProgram() {
    GLuint vertex = compileShader(GL_VERTEX_SHADER, kVertexShader);
    GLuint fragment = compileShader(GL_FRAGMENT_SHADER, kFragmentShader);
    GLuint program = 0;
    // Both stages must compile. Otherwise program stays 0, and only the shader objects that did
    // compile are deleted below.
    if (vertex != 0 && fragment != 0) {
        program = glCreateProgram();
        glAttachShader(program, vertex);
        glAttachShader(program, fragment);
        glLinkProgram(program);
        GLint linked = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        if (linked != GL_TRUE) {
            glDeleteProgram(program);
            program = 0;
        }
    }
    // Attached shaders live until their program goes.
    if (vertex != 0) glDeleteShader(vertex);
    if (fragment != 0) glDeleteShader(fragment);
    if (program == 0) return 0;
    // Uniforms are set on the program in use, so the current program is saved and put back.
    // Sampler units stay set for the program's life, so this is done once.
    GLint savedProgram = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &savedProgram);
    glUseProgram(program);
    const GLint units[RC_ACCUM_TARGET_PASSES] = {0, 1, 2, 3, 4, 5, 6, 7};
    // passes[i] reads unit i, the unit drawSum binds pass i to.
    glUniform1iv(glGetUniformLocation(program, "passes"), RC_ACCUM_TARGET_PASSES, units);
    glUseProgram(static_cast<GLuint>(savedProgram));
    return program;
}

// Copies a rectangle between framebuffers byte for byte: with sRGB
// conversion off a blit neither decodes nor encodes.
void copyPixels(uint32_t from, uint32_t to, int fromX, int fromY, int toX, int toY, int width, int height) {
    // A scissor box or colour mask would clip or mask the blit's writes. Both are reset inside the
    // pushed attributes and restored by the pop. Framebuffer bindings are not attribute state, so
    // the caller restores them.
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_SCISSOR_BIT);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_FRAMEBUFFER_SRGB);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
    // Source and destination rectangles have the same size and use GL_NEAREST, so nothing is
    // scaled.
    glBlitFramebuffer(fromX, fromY, fromX + width, fromY + height, toX, toY, toX + width, toY + height,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glPopAttrib();
}

// Draws the weighted sum of the passes into the sum texture, encoded. Every
// state it sets is put back by the attribute stack (the render-state
// cache's capabilities among them, so the cache and the GL still agree
// afterwards) or by hand (the program).
void drawSum(const AccumTarget* target, int width, int height) {
    // The current program is not attribute state, so it is saved and restored by hand.
    GLint savedProgram = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &savedProgram);
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    // The pop does not undo this binding; rcAccumTargetReturn restores both framebuffer bindings.
    glBindFramebuffer(GL_FRAMEBUFFER, target->sumFramebuffer);
    // With sRGB writes on, the shader's linear floating-point sum is encoded as it is stored.
    glEnable(GL_FRAMEBUFFER_SRGB);
    // Pass texel (x, y) holds scene pixel (scene.x + x, scene.y + y), so a viewport at the origin
    // with the scene's size lines each fragment up with its texels.
    glViewport(0, 0, width, height);
    // This and the steps up to the colour mask turn off every test, blend and mask that could drop
    // or alter a fragment, so each pixel receives the plain sum.
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_POLYGON_STIPPLE);
    glDisable(GL_COLOR_LOGIC_OP);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    for (int i = 0; i < RC_ACCUM_TARGET_PASSES; ++i) {
        glActiveTexture(GL_TEXTURE0 + i);
        glBindTexture(GL_TEXTURE_2D, target->passes[i]);
    }
    glUseProgram(target->program);
    // The weights are uploaded on every draw, at the location rcPrepareAccumTarget looked up.
    glUniform1fv(target->weightsUniform, RC_ACCUM_TARGET_PASSES, target->weights);
    // The vertex shader passes gl_Vertex through as clip coordinates, so this quad from -1 to 1
    // covers the whole viewport.
    glBegin(GL_QUADS);
    glVertex2f(-1, -1);
    glVertex2f(1, -1);
    glVertex2f(1, 1);
    glVertex2f(-1, 1);
    glEnd();
    glUseProgram(static_cast<GLuint>(savedProgram));
    glPopAttrib();
}

}  // namespace

bool rcSurfaceHasAccumBuffer() {
    GLint bits = 0;
    glGetIntegerv(GL_ACCUM_RED_BITS, &bits);
    return bits > 0;
}

// With a framebuffer already made at this size, the call returns at once. Any other call deletes
// the target and builds it again. For example, a 640x480 target asked for 800x600 drops its nine
// textures, framebuffer and program before making new ones.
bool rcPrepareAccumTarget(AccumTarget* target, int width, int height) {
    if (target->sumFramebuffer != 0 && target->width == width && target->height == height) return true;
    rcDeleteAccumTarget(target);
    // This is checked after the delete, so a failure leaves an emptied record that still keeps
    // emulated and unavailableSaid.
    if (!shadersAndFramebuffers() || width <= 0 || height <= 0) return false;
    // makeTexture and the attachment step bind objects of their own, so both bindings are saved
    // here and restored before the program is made.
    GLint savedTexture = 0, savedFramebuffer = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &savedTexture);
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &savedFramebuffer);
    for (uint32_t& pass : target->passes) pass = makeTexture(width, height);
    target->sum = makeTexture(width, height);
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target->sum, 0);
    target->sumFramebuffer = framebuffer;
    // Completeness is read while the new framebuffer is still bound. An incomplete one gets no
    // program, which sends it down the delete path below.
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(savedFramebuffer));
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(savedTexture));
    target->program = complete ? makeProgram() : 0;
    if (target->program != 0) target->weightsUniform = glGetUniformLocation(target->program, "weights");
    target->width = width;
    target->height = height;
    // The whole target is deleted, so sumFramebuffer is 0 again and the next call tries the full
    // build anew.
    if (target->program == 0) {
        rcDeleteAccumTarget(target);
        return false;
    }
    return true;
}

// No GL work is needed: count 0 and all weights 0 make the shader's sum zero, even though the old
// pass textures keep their contents.
void rcAccumTargetClear(AccumTarget* target) {
    target->count = 0;
    for (float& weight : target->weights) weight = 0.0f;
}

void rcAccumTargetAdd(AccumTarget* target, const SceneRect* scene, float weight) {
    // Once all eight pass textures are used, further adds are dropped.
    if (target->count >= RC_ACCUM_TARGET_PASSES) return;
    // The read buffer's bytes, as they are: a copy into a texture neither
    // decodes nor encodes sRGB.
    GLint savedTexture = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &savedTexture);
    glBindTexture(GL_TEXTURE_2D, target->passes[target->count]);
    // The scene rectangle lands at texel 0,0. The texture has the scene's size only if
    // rcPrepareAccumTarget was called with this scene's width and height.
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, scene->x, scene->y, scene->width, scene->height);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(savedTexture));
    target->weights[target->count] = weight;
    ++target->count;
}

void rcAccumTargetReturn(const AccumTarget* target, const SceneRect* scene) {
    // drawSum and copyPixels rebind both framebuffers, so the original bindings are read first and
    // put back at the end.
    GLint drawFramebuffer = 0, readFramebuffer = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFramebuffer);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer);
    drawSum(target, scene->width, scene->height);
    // The sum goes from 0,0 to (scene.x, scene.y) of the framebuffer that was bound for drawing.
    // This undoes the offset the add took off, and replaces what that rectangle held.
    copyPixels(target->sumFramebuffer, static_cast<uint32_t>(drawFramebuffer), 0, 0, scene->x, scene->y,
               scene->width, scene->height);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawFramebuffer));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readFramebuffer));
}

// Only non-zero names are deleted, so deleting an empty or already deleted record does no GL work.
// The reset keeps emulated and unavailableSaid, which describe the surface and the one-time
// message rather than the objects.
void rcDeleteAccumTarget(AccumTarget* target) {
    if (target->sumFramebuffer != 0) glDeleteFramebuffers(1, &target->sumFramebuffer);
    for (uint32_t texture : target->passes)
        if (texture != 0) glDeleteTextures(1, &texture);
    if (target->sum != 0) glDeleteTextures(1, &target->sum);
    if (target->program != 0) glDeleteProgram(target->program);
    const int32_t emulated = target->emulated, unavailableSaid = target->unavailableSaid;
    *target = AccumTarget{};
    target->emulated = emulated;
    target->unavailableSaid = unavailableSaid;
}

#endif
