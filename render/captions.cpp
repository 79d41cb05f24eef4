// The two overlays drawn over the finished scene with the stroke font: the
// frame-rate caption in the lower left corner and the help screen.
#include "render/captions.h"

#include <cstdio>
#include <cstring>

#include "platform/gl.h"
#include "render/stroke_font.h"

// Drawn top down by rcDrawHelpScreen, one line per entry, with empty strings left as blank rows.
const char* const rcHelpLines[RC_HELP_LINES] = {
    "Kelvards' Zarelloop - a roller coaster for OpenGL",
    "A train on a banked, looping track over the hills",
    "",
    " Key       Description",
    " S/s       Stop",
    " G/g       Go",
    " J/j       Show Carriage(s) (Toggle)",
    " Q/q       Shade Model (Toggle)",
    " D/d       Dither (Toggle)",
    " O/o       Fog (Toggle)",
    " K/k       Shadows (Toggle)",
    " W/w       Wire Frame (Toggle)",
    " T/t       Add/Remove Carriages (Count)",
    " R/r       Backface Removal (Toggle)",
    " U/u       Antialiase [Accumulation Buffer] (Toggle)",
    " P/p       Change View",
    " H/h       Display Help (Toggle)",
    " Y/y       Enter Feedback Mode (Toggle)",
    " Z/z       Increase/Decreas Viewing Distance",
    " C/c       Application Culling (Toggle)",
    " F         Full Screen Mode (Toggle)(WIN32)",
    "<ENTER>    Single Step (when stationary)",
    "<ESC>      Quit",
    "<SPACE>    Display Frame Rate",
    "<ARROW>    Change View Direction",
};

// The trailing blank keeps this caption apart from the renderer string drawn right after it.
const char rcVersionCaption[] = "v1.1 Free ";

int rcFormatFrameRate(char* buf, size_t size, float instant, float average) {
    // Each rate is rounded and padded to at least three digits (7.4 gives "007", 1234.0 gives
    // "1234"); the return is snprintf's count, which can exceed size when the text is cut.
    return std::snprintf(buf, size, "%03.0f %03.0f", static_cast<double>(instant), static_cast<double>(average));
}

void rcFormatRendererString(char* buf, size_t size, const char* vendor, const char* renderer) {
    static const char kPrefix[] = "(OpenGL:";
    if (size == 0) return;
    if (vendor == nullptr) vendor = "";
    if (renderer == nullptr) renderer = "";
    // Room for the two names once the prefix, the blank, ")" and the terminator are in.
    size_t fixed = sizeof kPrefix - 1 + 2 + 1;
    // With the 8-character prefix, fixed is 11: a 20-byte buffer leaves room for 9 name
    // characters, and a buffer of 11 or less leaves none, so snprintf then cuts the prefix itself.
    size_t room = size > fixed ? size - fixed : 0;
    size_t vendorLength = std::strlen(vendor);
    size_t rendererLength = std::strlen(renderer);
    if (vendorLength > room) vendorLength = room;
    // The vendor is clipped first and the renderer gets what is left: with room 9 and an
    // 11-character vendor, 9 vendor characters and no renderer fill all 20 bytes.
    if (rendererLength > room - vendorLength) rendererLength = room - vendorLength;
    std::snprintf(buf, size, "%s%.*s %.*s)", kPrefix, static_cast<int>(vendorLength), vendor,
                  static_cast<int>(rendererLength), renderer);
}

void rcDrawFrameRate(const CoasterState* state, RenderStateCache* cache, const FrameClock* clock,
                     uint32_t fontListBase) {
    // With depth testing off the caption is never hidden by scene geometry.
    rcLightingOff(cache);
    rcDisable(cache, GL_DEPTH_TEST);

    // One unit per pixel, so the caption keeps its size whatever the window.
    glMatrixMode(GL_PROJECTION);
    // The projection is pushed here and popped at the end; the modelview is left as identity plus
    // this offset.
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, state->windowWidth, 0.0, state->windowHeight, 0.0, 100.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Five pixels in and three up from the lower left corner.
    glTranslatef(5.0f, 3.0f, 0.0f);
    glColor3f(1.0f, 1.0f, 1.0f);

    char text[96];
    rcFormatFrameRate(text, sizeof text, clock->instantRate, clock->averageRate);
    rcDrawString(fontListBase, text);

    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

void rcDrawHelpScreen(const CoasterState* state, RenderStateCache* cache, uint32_t fontListBase) {
    char renderer[RC_RENDERER_STRING_SIZE];
    rcFormatRendererString(renderer, sizeof renderer, reinterpret_cast<const char*>(glGetString(GL_VENDOR)),
                           reinterpret_cast<const char*>(glGetString(GL_RENDERER)));

    rcLightingOff(cache);
    rcDisable(cache, GL_DEPTH_TEST);

    // A fixed 650 x 450 screen stretched over the viewport.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The projection is not pushed here; it is restored from the camera's matrix once the text is
    // drawn.
    glOrtho(0.0, 650.0, 0.0, 450.0, 0.0, 100.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor3f(1.0f, 1.0f, 1.0f);

    glPushMatrix();
    glTranslatef(110.0f, 430.0f, 0.0f);
    for (int i = 0; i < RC_HELP_LINES; ++i) {
        // Each line gets its own push and pop so the 16-unit steps count from 430 and do not add
        // up.
        glPushMatrix();
        glTranslatef(0.0f, -16.0f * static_cast<float>(i), 0.0f);
        rcDrawString(fontListBase, rcHelpLines[i]);
        glPopMatrix();
    }
    // Back to identity here, so the caption's offset counts from the screen's lower left corner.
    glPopMatrix();

    // The renderer string follows the version caption on the same line.
    glTranslatef(5.0f, 5.0f, 0.0f);
    rcDrawString(fontListBase, rcVersionCaption);
    rcDrawString(fontListBase, renderer);

    glMatrixMode(GL_PROJECTION);
    // The camera's stored projection replaces the overlay's, and the modelview is left as this
    // function set it.
    glLoadMatrixf(state->camera.projection);
    glMatrixMode(GL_MODELVIEW);
}
