// The message box on Wayland: a dialog window of fixed size (an xdg-shell
// toplevel whose parent is the program's window, which compositors keep
// above it and usually centre over it), drawn by the program with GL in the
// main window's context and with the program's own font (tkSetTextPainter):
// the lines black on white, one under the other, and an OK button. Enter,
// Esc, Space, a click on OK or the compositor's close dismiss it; keys
// meant for the main window meanwhile are dropped, as the box is modal.
#include "platform/message_box.h"
#include "platform/wayland/wayland_calls.h"

#include <EGL/egl.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/gl.h"
#include "platform/wayland/toolkit_window.h"

namespace {

std::vector<std::string> splitLines(const char* text) {
    std::vector<std::string> lines(1);
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p == '\n')
            lines.emplace_back();
        else
            lines.back().push_back(*p);
    }
    return lines;
}

// In pixels, y down from the box's top.
struct BoxLayout {
    int width, height;
    int margin, lineHeight;
    int buttonX, buttonY, buttonWidth, buttonHeight;
};

BoxLayout layoutFor(const TkTextPainter* painter, const std::vector<std::string>& lines) {
    BoxLayout layout{};
    layout.margin = 20;
    const int cell = painter != nullptr ? static_cast<int>(std::ceil(painter->cellHeight)) : 16;
    layout.lineHeight = cell + 4;
    float textWidth = 0.0f;
    for (const std::string& line : lines)
        textWidth = std::max(textWidth, painter != nullptr ? painter->width(painter->data, line.c_str())
                                                           : 8.0f * static_cast<float>(line.size()));
    layout.width = static_cast<int>(std::ceil(textWidth)) + 2 * layout.margin;
    layout.buttonWidth = 80;
    layout.buttonHeight = layout.lineHeight + 10;
    layout.buttonX = (layout.width - layout.buttonWidth) / 2;
    layout.buttonY = layout.margin + layout.lineHeight * static_cast<int>(lines.size()) + 15;
    layout.height = layout.buttonY + layout.buttonHeight + 15;
    return layout;
}

bool insideButton(const BoxLayout& layout, int x, int y) {
    return x >= layout.buttonX && x <= layout.buttonX + layout.buttonWidth && y >= layout.buttonY &&
           y <= layout.buttonY + layout.buttonHeight;
}

void drawLine(const TkTextPainter* painter, const BoxLayout& layout, const char* text, float x, float top) {
    if (painter == nullptr) return;
    glPushMatrix();
    glTranslatef(x, static_cast<float>(layout.height) - top - painter->cellHeight, 0.0f);
    painter->draw(painter->data, text);
    glPopMatrix();
}

// The box's picture, in the context's state saved and put back whole (the
// depth test and lighting switched off here belong to the program's render
// state cache, which must find them as it left them).
void paint(const WaylandToplevel* box, const BoxLayout& layout, const std::vector<std::string>& lines, bool pressed) {
    const TkTextPainter* painter = tkTextPainter();
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, layout.width, 0.0, layout.height, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glDrawBuffer(GL_BACK);
    glViewport(0, 0, layout.width, layout.height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_FOG);
    glDisable(GL_CULL_FACE);
    glDisable(GL_LINE_STIPPLE);
    glDisable(GL_POLYGON_STIPPLE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3f(0.0f, 0.0f, 0.0f);
    for (size_t i = 0; i < lines.size(); ++i)
        drawLine(painter, layout, lines[i].c_str(), static_cast<float>(layout.margin),
                 static_cast<float>(layout.margin + layout.lineHeight * static_cast<int>(i)));
    // The button: a frame, filled while pressed, with OK in its middle.
    const float left = static_cast<float>(layout.buttonX) + 0.5f;
    const float right = left + static_cast<float>(layout.buttonWidth);
    const float top = static_cast<float>(layout.height - layout.buttonY) - 0.5f;
    const float bottom = top - static_cast<float>(layout.buttonHeight);
    glBegin(pressed ? GL_QUADS : GL_LINE_LOOP);
    glVertex2f(left, bottom);
    glVertex2f(right, bottom);
    glVertex2f(right, top);
    glVertex2f(left, top);
    glEnd();
    if (pressed) glColor3f(1.0f, 1.0f, 1.0f);
    const char* ok = "OK";
    const float okWidth = painter != nullptr ? painter->width(painter->data, ok) : 0.0f;
    const float cell = painter != nullptr ? painter->cellHeight : 0.0f;
    drawLine(painter, layout, ok, static_cast<float>(layout.buttonX) + (layout.buttonWidth - okWidth) / 2.0f,
             static_cast<float>(layout.buttonY) + (layout.buttonHeight - cell) / 2.0f);
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopAttrib();
    eglSwapBuffers(box->connection->egl, box->eglSurface);
}

bool dismissingKey(xkb_keysym_t symbol) {
    return symbol == XKB_KEY_Return || symbol == XKB_KEY_KP_Enter || symbol == XKB_KEY_Escape ||
           symbol == XKB_KEY_space;
}

}  // namespace

int tkWaylandMessageBox(unsigned long, const char* title, const char* text) {
    std::string error;
    WaylandConnection* c = tkWaylandConnect(&error);
    if (c == nullptr) return 0;
    WaylandToplevel* owner = tkWaylandMainToplevel();
    const std::vector<std::string> lines = splitLines(text);
    const BoxLayout layout = layoutFor(tkTextPainter(), lines);
    WaylandToplevel box;
    if (!tkWaylandOpenToplevel(c, title, layout.width, layout.height, owner, true, &box, &error)) return 0;
    if (!tkWaylandMakeCurrent(&box)) {
        tkWaylandCloseToplevel(&box);
        return 0;
    }
    // Keys pressed before the box appeared were meant for the main window.
    c->typing.keys.clear();
    c->clicks.clear();
    bool pressed = false, done = false, dirty = true;
    while (!done && !box.closeRequested) {
        if (dirty) {
            paint(&box, layout, lines, pressed);
            dirty = false;
        }
        tkWaylandPump(c, -1);
        while (!c->typing.keys.empty()) {
            const WaylandKeyPress key = c->typing.keys.front();
            c->typing.keys.pop_front();
            if (key.surface == box.surface && dismissingKey(key.symbol)) done = true;
        }
        while (!c->clicks.empty()) {
            const WaylandClick click = c->clicks.front();
            c->clicks.pop_front();
            if (tkWaylandFrameClick(&box, click) || click.surface != box.surface) continue;
            const bool inside = insideButton(layout, click.x, click.y);
            if (click.pressed && inside) {
                pressed = true;
                dirty = true;
            } else if (!click.pressed) {
                if (pressed && inside) done = true;
                pressed = false;
                dirty = true;
            }
        }
        // The compositor may ask for another size; the box keeps its own.
        if (box.resized) {
            box.resized = false;
            dirty = true;
        }
    }
    tkWaylandCloseToplevel(&box);
    tkWaylandRepeatStop(&c->typing.repeat);
    if (owner != nullptr) tkWaylandMakeCurrent(owner);
    return 1;
}
