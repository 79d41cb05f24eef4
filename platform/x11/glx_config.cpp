/*
 * Predicts which GLX frame-buffer configuration freeglut will pick for a display mode, before
 * freeglut asks. freeglutAttributes turns the mode bits into a None-terminated attribute list, and
 * tkFreeglutConfig hands it to glXChooseFBConfig and reads the buffer sizes of the first
 * configuration returned. That result carries an id of 0 and zero bits when no configuration
 * matches.
 */
#include "platform/x11/glx_config.h"

#include <GL/glx.h>

#include <vector>

#include "platform/toolkit.h"

namespace {

// freeglut's attribute list for the mode: RGBA with at least one bit of red,
// green and blue, and at least one bit of every buffer the mode names. A
// single-buffered mode leaves double buffering open.
std::vector<int> freeglutAttributes(unsigned mode) {
    // Example: TK_DOUBLE | TK_DEPTH16 gives RGBA with red, green and blue of at least 1,
    // GLX_DOUBLEBUFFER True, GLX_DEPTH_SIZE 1, then None.
    std::vector<int> attributes = {GLX_RENDER_TYPE, GLX_RGBA_BIT, GLX_RED_SIZE, 1, GLX_GREEN_SIZE, 1, GLX_BLUE_SIZE, 1};
    if (mode & TK_ALPHA) attributes.insert(attributes.end(), {GLX_ALPHA_SIZE, 1});
    if (mode & TK_DOUBLE) attributes.insert(attributes.end(), {GLX_DOUBLEBUFFER, True});
    if (mode & TK_DEPTH16) attributes.insert(attributes.end(), {GLX_DEPTH_SIZE, 1});
    if (mode & TK_STENCIL) attributes.insert(attributes.end(), {GLX_STENCIL_SIZE, 1});
    if (mode & TK_ACCUM) {
        attributes.insert(attributes.end(), {GLX_ACCUM_RED_SIZE, 1, GLX_ACCUM_GREEN_SIZE, 1, GLX_ACCUM_BLUE_SIZE, 1});
        // Accumulation alpha is asked for only when the mode names both accumulation and alpha.
        if (mode & TK_ALPHA) attributes.insert(attributes.end(), {GLX_ACCUM_ALPHA_SIZE, 1});
    }
    attributes.push_back(None);
    return attributes;
}

int attribute(Display* display, GLXFBConfig config, int name) {
    // Starts at 0, so an attribute the query cannot read counts as absent.
    int value = 0;
    glXGetFBConfigAttrib(display, config, name, &value);
    return value;
}

}  // namespace

GlxConfigChoice tkFreeglutConfig(Display* display, int screen, unsigned mode) {
    GlxConfigChoice choice{};
    const std::vector<int> attributes = freeglutAttributes(mode);
    int count = 0;
    GLXFBConfig* configs = glXChooseFBConfig(display, screen, attributes.data(), &count);
    if (configs == nullptr) return choice;
    if (count > 0) {
        const GLXFBConfig first = configs[0];
        choice.id = attribute(display, first, GLX_FBCONFIG_ID);
        choice.bits.doubleBuffer = attribute(display, first, GLX_DOUBLEBUFFER) != 0;
        choice.bits.depth = attribute(display, first, GLX_DEPTH_SIZE);
        // The red, green and blue accumulation sizes are summed, with accumulation alpha left out.
        choice.bits.accum = attribute(display, first, GLX_ACCUM_RED_SIZE) +
                            attribute(display, first, GLX_ACCUM_GREEN_SIZE) +
                            attribute(display, first, GLX_ACCUM_BLUE_SIZE);
        choice.bits.alpha = attribute(display, first, GLX_ALPHA_SIZE);
        choice.bits.stencil = attribute(display, first, GLX_STENCIL_SIZE);
    }
    // The array from glXChooseFBConfig is freed once the first entry has been read, also when the
    // list is empty.
    XFree(configs);
    return choice;
}
