// The message box is a plain X11 dialog: transient for the owner window,
// marked modal for window managers that honour it, the text drawn with the
// server's default font, and one OK button.
#include "platform/message_box.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<std::string> splitLines(const char* text) {
    std::vector<std::string> lines;
    std::string line;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line.push_back(*p);
        }
    }
    lines.push_back(line);
    return lines;
}

struct BoxLayout {
    int width, height;
    int lineHeight, ascent;
    int buttonX, buttonY, buttonWidth, buttonHeight;
};

BoxLayout layoutFor(XFontStruct* font, const std::vector<std::string>& lines) {
    BoxLayout layout{};
    layout.ascent = font->ascent;
    layout.lineHeight = font->ascent + font->descent + 2;
    int textWidth = 0;
    for (const std::string& line : lines)
        textWidth = std::max(textWidth, XTextWidth(font, line.c_str(), static_cast<int>(line.size())));
    layout.width = textWidth + 40;
    layout.buttonWidth = 80;
    layout.buttonHeight = layout.lineHeight + 10;
    layout.buttonX = (layout.width - layout.buttonWidth) / 2;
    layout.buttonY = 20 + layout.lineHeight * static_cast<int>(lines.size()) + 15;
    layout.height = layout.buttonY + layout.buttonHeight + 15;
    return layout;
}

void paint(Display* display, Window box, GC gc, XFontStruct* font, const BoxLayout& layout,
           const std::vector<std::string>& lines, bool pressed) {
    int screen = DefaultScreen(display);
    XSetForeground(display, gc, WhitePixel(display, screen));
    XFillRectangle(display, box, gc, 0, 0, layout.width, layout.height);
    XSetForeground(display, gc, BlackPixel(display, screen));
    for (size_t i = 0; i < lines.size(); ++i)
        XDrawString(display, box, gc, 20, 20 + layout.ascent + layout.lineHeight * static_cast<int>(i),
                    lines[i].c_str(), static_cast<int>(lines[i].size()));
    if (pressed)
        XFillRectangle(display, box, gc, layout.buttonX, layout.buttonY, layout.buttonWidth, layout.buttonHeight);
    else
        XDrawRectangle(display, box, gc, layout.buttonX, layout.buttonY, layout.buttonWidth, layout.buttonHeight);
    const char* ok = "OK";
    int okWidth = XTextWidth(font, ok, 2);
    if (pressed) XSetForeground(display, gc, WhitePixel(display, screen));
    XDrawString(display, box, gc, layout.buttonX + (layout.buttonWidth - okWidth) / 2,
                layout.buttonY + (layout.buttonHeight + layout.ascent) / 2 - 1, ok, 2);
    XFlush(display);
}

bool insideButton(const BoxLayout& layout, int x, int y) {
    return x >= layout.buttonX && x <= layout.buttonX + layout.buttonWidth && y >= layout.buttonY &&
           y <= layout.buttonY + layout.buttonHeight;
}

void setAtomProperty(Display* display, Window window, const char* property, const char* value) {
    Atom propertyAtom = XInternAtom(display, property, False);
    Atom valueAtom = XInternAtom(display, value, False);
    XChangeProperty(display, window, propertyAtom, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&valueAtom), 1);
}

}  // namespace

int tkMessageBox(unsigned long ownerWindow, const char* title, const char* text) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return 0;
    int screen = DefaultScreen(display);
    // "fixed" is the server's own font; any font will do where it is missing.
    XFontStruct* font = XLoadQueryFont(display, "fixed");
    if (font == nullptr) font = XLoadQueryFont(display, "*");
    if (font == nullptr) {
        XCloseDisplay(display);
        return 0;
    }
    std::vector<std::string> lines = splitLines(text);
    BoxLayout layout = layoutFor(font, lines);

    // Centred on the owner when it can be found, otherwise on the screen.
    int x = (DisplayWidth(display, screen) - layout.width) / 2;
    int y = (DisplayHeight(display, screen) - layout.height) / 2;
    XWindowAttributes owner;
    if (ownerWindow != 0 && XGetWindowAttributes(display, ownerWindow, &owner)) {
        Window child;
        int ownerX = 0, ownerY = 0;
        XTranslateCoordinates(display, ownerWindow, RootWindow(display, screen), 0, 0, &ownerX, &ownerY, &child);
        x = std::max(0, ownerX + (owner.width - layout.width) / 2);
        y = std::max(0, ownerY + (owner.height - layout.height) / 2);
    }

    Window box = XCreateSimpleWindow(display, RootWindow(display, screen), x, y, layout.width, layout.height, 1,
                                     BlackPixel(display, screen), WhitePixel(display, screen));
    XStoreName(display, box, title);
    XSizeHints hints{};
    hints.flags = PPosition | PMinSize | PMaxSize;
    hints.x = x;
    hints.y = y;
    hints.min_width = hints.max_width = layout.width;
    hints.min_height = hints.max_height = layout.height;
    XSetWMNormalHints(display, box, &hints);
    if (ownerWindow != 0) XSetTransientForHint(display, box, ownerWindow);
    setAtomProperty(display, box, "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DIALOG");
    setAtomProperty(display, box, "_NET_WM_STATE", "_NET_WM_STATE_MODAL");
    Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, box, &deleteWindow, 1);
    XSelectInput(display, box, ExposureMask | KeyPressMask | ButtonPressMask | ButtonReleaseMask | StructureNotifyMask);
    XMapRaised(display, box);

    GC gc = XCreateGC(display, box, 0, nullptr);
    XSetFont(display, gc, font->fid);

    bool pressed = false;
    bool done = false;
    bool destroyed = false;
    while (!done) {
        XEvent event;
        XNextEvent(display, &event);
        switch (event.type) {
            case MapNotify:
                // Without a window manager nobody gives the box the focus.
                XSetInputFocus(display, box, RevertToParent, CurrentTime);
                break;
            case Expose:
                if (event.xexpose.count == 0) paint(display, box, gc, font, layout, lines, pressed);
                break;
            case KeyPress: {
                KeySym key = XLookupKeysym(&event.xkey, 0);
                if (key == XK_Return || key == XK_KP_Enter || key == XK_Escape || key == XK_space) done = true;
                break;
            }
            case ButtonPress:
                if (event.xbutton.button == Button1 && insideButton(layout, event.xbutton.x, event.xbutton.y)) {
                    pressed = true;
                    paint(display, box, gc, font, layout, lines, pressed);
                }
                break;
            case ButtonRelease:
                if (pressed && insideButton(layout, event.xbutton.x, event.xbutton.y)) done = true;
                pressed = false;
                if (!done) paint(display, box, gc, font, layout, lines, pressed);
                break;
            case ClientMessage:
                if (static_cast<Atom>(event.xclient.data.l[0]) == deleteWindow) done = true;
                break;
            case DestroyNotify:
                done = true;
                destroyed = true;
                break;
            default:
                break;
        }
    }
    XFreeGC(display, gc);
    if (!destroyed) XDestroyWindow(display, box);
    XFreeFont(display, font);
    XCloseDisplay(display);
    return 1;
}
